#pragma once
// A modal message box without owner window.

#include "engine/util/Types.h"

#include <cstddef>

namespace Engine {
namespace Platform {

// A box must never hold up an automated run: only with a display (DISPLAY or
// WAYLAND_DISPLAY set) and outside continuous integration (CI unset).
bool canShowMessageBox();

// Shows the text with a warning icon and returns when the user closes the box.
// Both texts are engine narrow text (one byte per code point up to 255). The
// box does not wrap its text: the text's lines are wrapped to the screen's
// width first, so that the box shows whole on the screen.
void showWarningMessageBox(const String& title, const String& text);

// The text with each of its lines broken at spaces into lines of at most
// `columns` characters; a word longer than that is broken where the line ends.
String wrappedToColumns(const String& text, std::size_t columns);

} // namespace Platform
} // namespace Engine
