#pragma once
// A modal message box without owner window.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// A box must never hold up an automated run: only with a display (DISPLAY or
// WAYLAND_DISPLAY set) and outside continuous integration (CI unset).
bool canShowMessageBox();

// Shows the text with a warning icon and returns when the user closes the box.
// Both texts are engine narrow text (one byte per code point up to 255).
void showWarningMessageBox(const String& title, const String& text);

} // namespace Platform
} // namespace Engine
