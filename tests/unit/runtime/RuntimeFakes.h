/*
 * Lets a frame run with no real window, sound device or clock behind it: the overridden steps
 * append a short text to the log, and most queries return fixed values. The log belongs to the
 * test and is held by reference, so it must outlive the fakes. Public members such as the timer's
 * step, the window's minimized flag and the graphics' resetRequested are the second channel: a
 * test sets them to steer what the code under test reads next, or reads them afterwards. Fakes of
 * engine classes still run the real base constructors; only the overridden methods are cut off
 * from the base.
 */
#pragma once
// Stand-ins for the singletons that the frame logic and the window procedure
// call. Each writes what was done to it into one shared log, so a test sees
// the order of a whole frame.

#include "engine/graphics/iGraphics.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/runtime/iMessagePump.h"
#include "engine/runtime/iTouchSource.h"
#include "engine/runtime/iWindow.h"
#include "engine/sound/cSoundManager.h"

#include "unit/input/FakeInputSystem.h"
#include "unit/sound/FakeAudio.h"

#include <string>
#include <vector>

namespace RuntimeTest {

using namespace Engine;
using Log = std::vector<std::string>;

// Time stands at 0 and a sleep returns at once, so code that paces itself by this clock costs a
// test no real time. Code that loops until the clock advances would not end.
class NullClock : public iClock {
public:
    UInt getMilliseconds() override { return 0; }
    void sleep(UInt) override {}
    void yield() override {}
};

// Advances by a fixed step per frame and grants or withholds the drawn frame.
class FakeTimer : public cTimer {
public:
    // The clock is read while the base is built, before any member exists.
    explicit FakeTimer(Log& _log) : cTimer(15.0f, 200.0f, &nullClock()), log(_log) {}
    // Replaces the base's measuring altogether and writes the base's own members. With the default
    // step, 20 updates move time on by about 1.0, however fast the machine is.
    void update() override
    {
        log.push_back("timer");
        time += step;
        drawFrame = grantDraw;
    }
    Float step = 0.05f;
    // Takes effect at the next update, which copies it to drawFrame; a change made after the
    // update counts for the following frame.
    Bool grantDraw = true;

private:
    // A static inside the function is built on the first call, so it is ready when the base
    // constructor asks for it, as a member would not be. All fake timers share it, which is
    // harmless because it holds no state.
    static NullClock& nullClock()
    {
        static NullClock clock;
        return clock;
    }
    Log& log;
};

class FakeInput : public cInput {
public:
    // The base owns the input system through the unique_ptr, so one passed in must come from new
    // and must not be deleted by the caller. The default argument is evaluated at each call, which
    // gives every fake a system of its own.
    explicit FakeInput(Log& _log, InputTest::FakeInputSystem* _system = new InputTest::FakeInputSystem)
        : cInput(std::unique_ptr<iInputSystem>(_system)), system(_system), log(_log)
    {
    }
    // The base's processing does not run, so input scripted into the system is not handled by this
    // call.
    void process() override { log.push_back("input"); }
    // A second, non-owning pointer to what the base owns, kept so that a test can script input; it
    // is good only as long as this object lives.
    InputTest::FakeInputSystem* const system;

private:
    Log& log;
};

class FakeSound : public cSoundManager {
public:
    // The audio and volumes stay the caller's: the fake device and settings are built around them,
    // so a test can steer the sound state from outside.
    FakeSound(Log& _log, SoundTest::FakeAudio& _audio, SoundTest::StoredVolumes& _volumes)
        : cSoundManager(std::make_unique<SoundTest::FakeDevice>(_audio),
                        std::make_unique<SoundTest::FakeSettings>(_volumes)),
          log(_log)
    {
    }
    void process() override { log.push_back("sound"); }
    // The two directions get different texts, so the log shows a resume apart from a pause. The
    // base is not told and its sounds are not touched.
    void pauseAll(Bool _pause) override { log.push_back(_pause ? "sound paused" : "sound resumed"); }
    void pauseMusic(Bool _pause) override { log.push_back(_pause ? "music paused" : "music resumed"); }

private:
    Log& log;
};

class FakeResources : public cResourceManager {
public:
    explicit FakeResources(Log& _log) : log(_log) {}
    // Only notes the call; the base's clearing does not run.
    void clearResources() override { log.push_back("clearResources"); }

private:
    Log& log;
};

// Its touch count is read once per gesture update.
class CountedTouches : public iTouchSource {
public:
    explicit CountedTouches(Log& _log) : log(_log) {}
    // Reporting no touches leaves a gesture update nothing to follow, so each update adds one
    // "gestures" entry and asks for no position.
    Int getTouchCount() override
    {
        log.push_back("gestures");
        return 0;
    }
    Long getTouchId(Int) override { return 0; }
    void getTouchPosition(Long, Float&, Float&) override {}

private:
    Log& log;
};

class FakeWindow : public iWindow {
public:
    explicit FakeWindow(Log& _log) : log(_log) {}
    void show() override {}
    void hide() override {}
    void raise() override { log.push_back("window raised"); }
    // Leaves no log entry, unlike restore and raise; a test sees it through the minimized flag.
    void minimize() override { minimized = true; }
    // Logged even if the window was not minimized, so an unneeded restore shows up as well.
    void restore() override
    {
        log.push_back("window restored");
        minimized = false;
    }
    void maximize() override {}
    Bool isMinimized() const override { return minimized; }
    void setFullscreen(Bool) override {}
    Bool isFullscreen() const override { return false; }
    // The arguments are left as they were, here and in the other getters with output arguments, so
    // a caller must not count on them being filled.
    void getClientSize(Int&, Int&) const override {}
    void setClientSize(Int, Int) override {}
    void getClientPosition(Int&, Int&) const override {}
    void setClientPosition(Int, Int) override {}
    void getBorders(Int&, Int&, Int&, Int&) const override {}
    sScreenRect getDesktopRect() const override { return sScreenRect(); }
    sScreenRect getWorkArea() const override { return sScreenRect(); }
    void showCursor(Bool) override {}

    Bool minimized = false;

private:
    Log& log;
};

class FakePump : public iMessagePump {
public:
    explicit FakePump(Log& _log) : log(_log) {}
    // The queue looks empty at every call and the message is left unfilled, so a loop that drains
    // messages goes straight on.
    Bool peekMessage(sWindowMessage&) override { return false; }
    void postQuitMessage(Int _code) override { log.push_back("quit " + std::to_string(_code)); }

private:
    Log& log;
};

class FakeGraphics : public iGraphics {
public:
    explicit FakeGraphics(Log& _log) : log(_log) {}
    iParticleLibrary* getPyroLibrary() override { return nullptr; }
    void beginRender() override { log.push_back("beginRender"); }
    void endRender() override { log.push_back("endRender"); }
    // Counted instead of logged, so comparisons of the whole log are not changed by it.
    void presentFrameAtOnce() override { ++presentsAtOnce; }
    Int getHeight() const override { return 600; }
    Int getWidth() const override { return 800; }
    // False withdraws a request, but the log text is the same either way; read resetRequested to
    // tell the two apart.
    void requestReset(Bool _request) override
    {
        resetRequested = _request;
        log.push_back("reset requested");
    }
    // Raises the same flag as a reset, with a log text of its own. The flag stays up until
    // requestReset(false) or the test lowers it.
    void requestFit() override
    {
        resetRequested = true;
        log.push_back("fit requested");
    }
    Bool isResetRequested() const override { return resetRequested; }
    UInt getReserveSpriteCount() const override { return 0; }
    void setReserveSpriteCount(UInt) override {}
    void screenshot(const WString&, Float, Float, Float, Float) override {}
    void render(const sElement&, iResource*, ULong, ULong, Byte) override {}
    void render(sPyroData&, ULong) override {}
    void render(const sUnit&, ULong, Byte) override {}
    void render(const sSprite&, cTexture*, ULong, Byte) override {}
    void render(const sSprite&, const String&, ULong, Byte) override {}
    void renderScene() override {}
    void textOut(const WString&) override {}
    // Copies the rectangle a test may have changed; getWidth and getHeight do not follow it and
    // stay at 800 and 600.
    void getWindowRect(Float (&_rect)[4]) override
    {
        for (int i = 0; i < 4; ++i)
            _rect[i] = windowRect[i];
    }
    void showTriangles(Bool) override {}
    void setReservedOption(Bool) override {}
    Bool getReservedFlag() const override { return false; }
    void getMask(const String&, cMask&) override {}
    void getColorMask(const String&, std::vector<DXColor>&, UInt&, UInt&) override {}
    Bool canBeWindowed() override { return true; }
    const Matrix4x4& getViewMatrix() const override { return identity; }
    // Halves both coordinates, so (400, 300) becomes (200, 150) and a test can see whether the
    // conversion was applied. gameToScreen copies its input unchanged, so the two do not undo each
    // other.
    void screenToGame(const Vector2& _in, Vector2& _out) const override
    {
        _out.x = _in.x * 0.5f;
        _out.y = _in.y * 0.5f;
    }
    void gameToScreen(const Vector2& _in, Vector2& _out) override { _out = _in; }
    const Matrix4x4& getScreenMatrix() const override { return identity; }
    const Matrix4x4& getProjectionMatrix() const override { return identity; }
    void invalidatePyroChunks() override {}

    Float windowRect[4] = {0.0f, 0.0f, 800.0f, 600.0f};
    Bool resetRequested = false;
    // The frames drawn that were to be presented as soon as drawn.
    int presentsAtOnce = 0;

private:
    // The matrix getters return references, so they need an object that outlives the call; this
    // one serves all three.
    Matrix4x4 identity{};
    Log& log;
};

} // namespace RuntimeTest
