#pragma once
// Small wrappers of the operating system for the rest of the engine.

#include "engine/util/Types.h"

#include <cstddef>

namespace Engine {

struct sPoint {
    Int x = 0;
    Int y = 0;
};

// The current user's application-data folder (no trailing "/"), created when missing.
WString getAppDataFolder();
// The folder the logs try first: the current folder.
WString getLogDirectory();
// "major.minor" of the program, fixed when it is built.
WString getAppVersion();
// The absolute path of the running executable; empty when the system does not tell.
WString getModulePath();

void getCursorPosition(sPoint& point);
void sleepMilliseconds(ULong milliseconds);

// Writes the text narrowed (code points above 255 become '?') into the buffer,
// cut to fit and always terminated. Returns the number of characters written
// before the terminator; nothing is written when `size` is 0.
Int narrowString(char* buffer, std::size_t size, const WString& text);

} // namespace Engine
