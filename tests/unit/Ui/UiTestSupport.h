#pragma once
// A headless frame over the view sets, and a view that records its events.

#include "engine/Ui/cView.h"
#include "engine/runtime/cFrameRest.h"
#include "engine/runtime/cTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace UiTest {

using Engine::cView;
using Engine::Float;

// A clock whose step the test chooses.
class StepTimer : public Engine::cTimer {
public:
    using Engine::cTimer::cTimer;
    StepTimer() = default;
    void step(Float _raw)
    {
        rawDelta = _raw;
        delta = timeScale * _raw;
        restedRaw = 0.0f;
        ++frameNumber;
    }
    // A frame's step of `_raw` after the loop slept `_wait` seconds beyond it.
    void stepAfterWait(Float _wait, Float _raw)
    {
        step(_raw);
        restRaw = _wait;
    }
};

// The view passes of one frame, then the deferred deletion.
void runFrame(StepTimer& _timer, Float _delta);
// A frame after the loop slept `_wait` seconds, as the loop runs it: the
// passes for the wait first, then those of the frame's own step.
void runFrameAfterWait(StepTimer& _timer, Float _wait, Float _delta);
// The same frame, and what its views told the loop of the frames after it:
// moving, or the game seconds until something is due.
Engine::cFrameRest runRestingFrame(StepTimer& _timer, Float _delta);
// The classes of the views in the frame sets that say they move now, for a failure's message.
std::string movingViews();

using Log = std::vector<std::string>;

// Logs "name.event" on entry to every event and pass, runs the hook the test put
// under that event's name, then the base behaviour.
class RecordingView : public cView {
public:
    RecordingView(Log& _log, std::string _name, cView* _parent = nullptr);
    RecordingView(const RecordingView& _prototype, std::string _name);
    ~RecordingView() override;

    void process() override;
    void absoluteProcess() override;
    void showed() override;
    void hid() override;
    void parentTransparenty() override;
    void enabled() override;
    void disabled() override;
    void absoluteEnabled() override;
    void absoluteDisabled() override;

    std::map<std::string, std::function<void()>> hooks;
    const std::string name;

    Float speed() const { return transparencySpeed; }
    void setSpeed(Float _speed) { transparencySpeed = _speed; }

private:
    void record(const char* _event);
    Log& log;
};

// The entries of `_log` whose event is one of `_events`, in order.
Log only(const Log& _log, std::vector<std::string> _events);
int countOf(const Log& _log, const std::string& _entry);

bool inProcess(cView* _view);
bool inAbsoluteProcess(cView* _view);
bool fading(cView* _view);

// Gives every test a clock and checks that no view outlives it in a frame set.
class UiFixture : public ::testing::Test {
protected:
    void TearDown() override;
    void frame(Float _delta = 0.02f) { runFrame(timer, _delta); }

    StepTimer timer;
    Log log;
};

} // namespace UiTest
