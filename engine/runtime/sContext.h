#pragma once
// The start-up description that the process entry fills and hands to the engine.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

class iWindow;

struct sContext {
    // In: a window to use instead of creating one; out: the engine's window.
    iWindow* hWnd = nullptr;
    // The program's own module; nothing on this platform needs it.
    void* hInstance = nullptr;
    // Set: the sound manager is not created.
    Bool noSound = false;
    // The game's start and end callbacks, both given `userData`.
    Bool (*initCallback)(void* _data) = nullptr;
    Bool (*releaseCallback)(void* _data) = nullptr;
    void* userData = nullptr;
    // Relative to the executable's folder; must outlive the engine.
    const char* dataFolder = "Data";
    // Set: a second start hands over to the running copy and ends.
    Bool singleInstance = false;
    // Gets a pack's relative path; true lets the pack in. None: every pack.
    Bool (*packFilter)(const String& _pack) = nullptr;
    // Kept for the game; the engine does not read it.
    Bool userFlag = false;
    // Names the pictures the start callback loads before the first frame:
    // they are decoded while the window is made. None: nothing is.
    void (*picturesAhead)(std::vector<String>& _paths) = nullptr;
};

} // namespace Engine
