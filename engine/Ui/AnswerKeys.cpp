/*
 * Lets the keyboard answer a question by registering callbacks with cInput, each tied to one
 * button. When a key fires, press looks at the button's parent as the question and then runs the
 * button's own unclick handler, so no separate answer code is needed. Binding first drops the
 * pair's earlier bindings, so it can be repeated without doubling them.
 */
#include "engine/Ui/AnswerKeys.h"

#include "engine/input/cInput.h"

namespace Engine {
namespace UI {

namespace {

const eControl kEnter = eControl(KEY_RETURN);
const eControl kSpace = eControl(KEY_SPACE);
const eControl kEscape = eControl(KEY_ESCAPE);

void press(cView* _view, Bool _needsButton)
{
    auto* button = dynamic_cast<cButtonPrototype*>(_view);
    // A view that is no button leaves this null, and the next test then ends the call.
    const cView* question = button ? button->getParent() : nullptr;
    if (!question || !question->isVisible() || !question->isEnabled())
        return;
    if (_needsButton && (!button->isEnabled() || button->isLocked()))
        return;
    if (const fHandler handler = button->getUnclickHandler())
        handler(button);
}

void yesKey(cView* _button) { press(_button, true); }
void anyYesKey(cView* _button) { press(_button, false); }
void noKey(cView* _button) { press(_button, false); }

} // namespace

void bindAnswerKeys(cButtonPrototype* _yes, cButtonPrototype* _no, Bool _enter, Bool _heedYesButton)
{
    cInput* input = cInput::getInstance();
    if (!input)
        return;
    unbindAnswerKeys(_yes, _no);
    const fHandler yes = _heedYesButton ? &yesKey : &anyYesKey;
    if (_enter)
        input->bind(kEnter, yes, _yes);
    input->bind(kSpace, yes, _yes);
    if (_no)
        input->bind(kEscape, &noKey, _no);
}

void unbindAnswerKeys(cButtonPrototype* _yes, cButtonPrototype* _no)
{
    if (cInput* input = cInput::getInstance()) {
        // Which yes handler was bound is not remembered, so both are removed.
        for (const fHandler yes : {&yesKey, &anyYesKey}) {
            input->unbind(kEnter, ControlHandler{yes, _yes});
            input->unbind(kSpace, ControlHandler{yes, _yes});
        }
        input->unbind(kEscape, ControlHandler{&noKey, _no});
    }
}

} // namespace UI
} // namespace Engine
