#pragma once
// The game's start and end callbacks, which the process entry hands to the
// engine: the first creates the game's managers and modules and starts the
// first screen, the second saves what must survive and deletes them again.

#include "engine/util/Types.h"

#include <vector>

Engine::Bool initializeAll(void* _data);
Engine::Bool releaseAll(void* _data);
// The pictures the start callback loads before the first frame: every
// picture "Application.xml" names (the wide screen's backdrop that the first
// frame shows, the loader screen's picture) and the logos of the logo screen.
void picturesBeforeFirstFrame(std::vector<Engine::String>& _paths);

// Told the name of each object the callbacks have just created or are about
// to delete, in order; for tests of that order. Null by default.
using fCallbackStepHook = void (*)(const char* _step);
extern fCallbackStepHook callbackStepHook;
