/*
 * Runs the view passes of a frame by hand and records what the views are told. Each runner steps a
 * StepTimer, runs the absolute, process and transparency passes over the global view sets, and
 * frees discarded views last. A RecordingView appends "name.event" to a log the test owns and then
 * runs the test's hook for that event, so a test can change views in the middle of a walk and
 * later filter or count the entries.
 */
#include "UiTestSupport.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <set>
#include <typeinfo>

namespace UiTest {

using namespace Engine;

namespace {

void passesOfOneStep()
{
    UI::absoluteProcessPass();
    UI::processPass();
    UI::transparencyPass();
    cScavenger::freeAll();
}

} // namespace

void runFrame(StepTimer& _timer, Float _delta)
{
    _timer.step(_delta);
    passesOfOneStep();
}

void runFrameAfterWait(StepTimer& _timer, Float _wait, Float _delta)
{
    _timer.stepAfterWait(_wait, _delta);
    // When beginRestStep returns false the passes run once. Otherwise they run twice, and as each
    // run ends with freeAll, a view discarded during the wait is freed before the frame's own
    // step.
    if (_timer.beginRestStep()) {
        passesOfOneStep();
        _timer.endRestStep();
    }
    passesOfOneStep();
}

cFrameRest runRestingFrame(StepTimer& _timer, Float _delta)
{
    _timer.step(_delta);
    cFrameRest rest;
    rest.begin();
    UI::absoluteProcessPass();
    UI::processPass();
    UI::transparencyPass(&rest);
    // Asked before freeAll, so that views discarded in this frame still exist.
    UI::askViewRests(rest);
    cScavenger::freeAll();
    return rest;
}

std::string movingViews()
{
    // A set, so a class with several moving views is listed once, in sorted order.
    std::set<std::string> names;
    for (const UI::VIEW_SET* set : {&UI::getAbsoluteProcess(), &UI::getProcess()})
        for (cView* view : *set)
            if (!(view->restFor() > 0.0f))
                names.insert(typeid(*view).name());
    std::string list;
    for (const std::string& name : names)
        list += name + " ";
    return list;
}

RecordingView::RecordingView(Log& _log, std::string _name, cView* _parent)
    : cView(_parent), name(std::move(_name)), log(_log)
{
}

// The copy shares the prototype's log but starts with no hooks.
RecordingView::RecordingView(const RecordingView& _prototype, std::string _name)
    : cView(_prototype), name(std::move(_name)), log(_prototype.log)
{
}

RecordingView::~RecordingView() { record("deleted"); }

void RecordingView::record(const char* _event)
{
    // The entry goes in before the hook runs, so a hook that throws still leaves its entry; the
    // base behaviour is then skipped.
    log.push_back(name + "." + _event);
    auto hook = hooks.find(_event);
    if (hook != hooks.end() && hook->second)
        hook->second();
}

void RecordingView::process() { record("process"); }
void RecordingView::absoluteProcess() { record("absoluteProcess"); }
void RecordingView::showed() { record("showed"); cView::showed(); }
void RecordingView::hid() { record("hid"); cView::hid(); }
void RecordingView::parentTransparenty() { record("parentTransparenty"); cView::parentTransparenty(); }
void RecordingView::enabled() { record("enabled"); cView::enabled(); }
void RecordingView::disabled() { record("disabled"); cView::disabled(); }
void RecordingView::absoluteEnabled() { record("absoluteEnabled"); cView::absoluteEnabled(); }
void RecordingView::absoluteDisabled() { record("absoluteDisabled"); cView::absoluteDisabled(); }

Log only(const Log& _log, std::vector<std::string> _events)
{
    Log kept;
    for (const std::string& entry : _log) {
        // "V.hid" gives "hid". The cut is at the first dot, so view names must not contain one.
        const std::string event = entry.substr(entry.find('.') + 1);
        if (std::find(_events.begin(), _events.end(), event) != _events.end())
            kept.push_back(entry);
    }
    return kept;
}

int countOf(const Log& _log, const std::string& _entry)
{
    return static_cast<int>(std::count(_log.begin(), _log.end(), _entry));
}

bool inProcess(cView* _view) { return UI::getProcess().count(_view) != 0; }
bool inAbsoluteProcess(cView* _view) { return UI::getAbsoluteProcess().count(_view) != 0; }
bool fading(cView* _view) { return UI::getTransparenty().count(_view) != 0; }

void UiFixture::TearDown()
{
    // Views discarded in the test's last steps are still waiting here and would fail the checks
    // below.
    cScavenger::freeAll();
    EXPECT_TRUE(UI::getProcess().empty()) << "a deleted view stayed in the process set";
    EXPECT_TRUE(UI::getAbsoluteProcess().empty()) << "a deleted view stayed in the absolute-process set";
    EXPECT_TRUE(UI::getTransparenty().empty()) << "a deleted view stayed in the transparent set";
}

} // namespace UiTest
