#pragma once
// The base of the engine object: the single-instance guard, the game's start
// and end callbacks, and the per-frame hook that the game's start callback installs.

#include "engine/runtime/sContext.h"
#include "engine/util/cSingleton.h"

namespace Engine {

class iEngine : public cSingleton<iEngine> {
public:
    using fFrameHook = void (*)(void* _data);
    using fCallback = Bool (*)(void* _data);

    explicit iEngine(sContext& _context);
    ~iEngine() override;

    // Returns the end callback's answer in the engine; true in the base.
    virtual Bool process();
    virtual void toggleFullscreen();
    virtual Bool callStartCallback();
    virtual Bool callEndCallback();
    virtual Bool getContextFlag() const;
    virtual void peekMessageOut();
    virtual void* getWindow() const = 0;
    // Hides the singleton accessor here; reach the engine through cSingleton<iEngine>.
    virtual void* getInstance() const = 0;

    // Written directly by the game's start callback.
    fFrameHook frameHook = nullptr;
    void* frameHookData = nullptr;
    // A hook that tells the logic when its work is next due (`cLogic::restWithin`):
    // while it is the frame hook, a frame where nothing moves may wait for input.
    fFrameHook restingFrameHook = nullptr;
    // Saves what a player would lose, writing files only (no drawing, no
    // window): called when the display is lost and the process ends at once,
    // without the end callback. Written by the game's start callback.
    using fLastSave = void (*)();
    fLastSave lastSaveHook = nullptr;

protected:
    fCallback startCallback = nullptr;
    fCallback endCallback = nullptr;
    void* userData = nullptr;
    Bool contextFlag = false;
};

} // namespace Engine
