#pragma once
// One frame of the program: the cursor and the clock, input, the button hover
// test, the view passes, fades and sleeping tasks, the frame rate, gestures and
// sound, drawing, and the deferred deletion. It also keeps the paused and
// minimised state that the window procedure sets and the game's callbacks.

#include "engine/runtime/cFrameRest.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

namespace Engine {

class cView;
class cControl;
class iWindow;
class iMessagePump;

class cLogic : public cSingleton<cLogic> {
public:
    using fCallback = void (*)();

    // The window is asked whether it is minimised before drawing; the pump
    // takes the quit message. Either may be null (no window: never minimised).
    explicit cLogic(iWindow* _window = nullptr, iMessagePump* _pump = nullptr);
    ~cLogic() override;

    // Calls the pause or resume callback only when the state changes.
    virtual void pause(Bool _pause);
    virtual Bool isPaused() const;
    virtual void process();
    virtual void drawProcess();
    // In logical screen coordinates, renewed every frame; while the handlers
    // of a mouse button's press or release run, where the pointer was as the
    // button went.
    virtual const Vector2& getCursorPos() const;
    // Posts the quit message with exit code 0.
    virtual void exit();
    // The game's close callback when set, else `exit`.
    virtual void close();
    virtual void setCloseCallback(fCallback _callback);
    virtual void setPauseCallback(fCallback _callback);
    virtual void setResumeCallback(fCallback _callback);
    virtual void setEndFrameCallback(fCallback _callback);
    virtual void setMinimized(Bool _minimized);
    virtual Bool isMinimized() const;

    // Draws one shown control by its kind and settings, with its render type
    // and alpha-test reference.
    static void draw(cControl* _control);

    void updateSysCursor();
    // The next minimised frames still run until one has been drawn.
    void requestRedraw();
    Bool isRedrawPending() const { return redrawPending; }
    // Running frames per second, renewed every 0.2 s.
    Float getFps() const { return fps; }

    // What the last frame found: game seconds until something is due (zero:
    // something moves, the next frame comes at the paced rate).
    const cFrameRest& getRest() const { return rest; }
    // For work done beside the passes (the frame hook): something of it
    // changes within _seconds of game time; zero, by the next frame.
    void restWithin(Float _seconds) { rest.within(_seconds); }
    // After the frame and its hook: when nothing moves, waits for the next
    // input or until the earliest change is due (real time, the time scale
    // applied), and lets the timer's next step cover the wait. Returns the
    // milliseconds it allowed.
    UInt waitWhileResting();
    // The longest wait, in real seconds, before a loop with nothing due looks
    // round: short while the audio output needs watching, long when it is
    // silent, and no later than the output's pause is due.
    static Float longestRest();

    // Set by the game: the frame runs (passes and drawing) although the logic
    // is paused, and a minimised window still gets its frame.
    Bool keepRunning = false;

private:
    static void onPrintScreen(cView* _view);
    // The screen point in logical screen coordinates.
    static Vector2 gamePoint(Int _x, Int _y);

    // The steps of `process`, in their order; how they decide the frame's
    // rest is told at the head of `process` (cLogic.cpp).
    void updateTransport();
    // Tries the file manager's held writes again when they are due, whatever
    // the window's state, and rests no longer than the next try.
    void retryHeldWrites();
    // The first frame after a rest steps through the time it waited.
    void stepThroughRest();
    // Input, buttons, the view passes, sleeping tasks, the end-of-frame callback.
    void stepFrame();
    // Once every step is done: what each view and task now waits for.
    void askRests();
    void updateGesturesAndSound();
    void processSound();
    void drawFrame(Bool _passesRan);
    // What the picture adds to the rest once the frame drew or did not.
    void lookAfterDrawing(Bool _passesRan);
    void freeDiscarded();
    // The fade pass tells `_rest`, when given, that a fade moves the frames.
    void runPasses(cFrameRest* _rest);
    void runSleepingTasks();
    void renewFps();
    Bool windowMinimized() const;
    // The real seconds the frames may rest, as the frame's views, tasks and
    // hook told: zero when something moves.
    Float realRest() const;
    // Nothing the passes heard of is due within a paced frame.
    Bool restsBeyondFrame() const;

    Float fps = 0.0f;
    fCallback closeCallback = nullptr;
    fCallback endFrameCallback = nullptr;
    fCallback pauseCallback = nullptr;
    fCallback resumeCallback = nullptr;
    Bool paused = false;
    Bool minimized = false;
    Vector2 cursorPos;
    Float lastFpsTime = 0.0f;
    UInt frameCount = 0;
    Bool redrawPending = false;
    Bool frameDrawn = false;
    // The frame being drawn is shown as it ends.
    Bool showAtOnce = false;
    cFrameRest rest;
    // Where the button whose handlers run now went.
    mutable Vector2 buttonCursor;

    iWindow* window;
    iMessagePump* pump;
};

} // namespace Engine
