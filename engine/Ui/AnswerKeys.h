#pragma once
// The keys of a question: Enter (where the question takes it) and Space answer
// as its yes button would, Escape as its no button would. A key answers only a
// question the player sees: one shown and enabled. Where the question heeds its
// yes button, a yes button disabled or locked (a price the player cannot pay,
// a count still running) takes no key either; a yes/no dialog's keys answer
// through its hold after showing, as its rules have it. A notice whose no
// button is hidden still closes on Escape through that button's handler.

#include "engine/Ui/cButtonPrototype.h"

namespace Engine {
namespace UI {

// Without a no button Escape is left to the question's own way of closing.
void bindAnswerKeys(cButtonPrototype* _yes, cButtonPrototype* _no, Bool _enter, Bool _heedYesButton = true);
// Drops every binding that `bindAnswerKeys` can have made for the two buttons.
void unbindAnswerKeys(cButtonPrototype* _yes, cButtonPrototype* _no);

} // namespace UI
} // namespace Engine
