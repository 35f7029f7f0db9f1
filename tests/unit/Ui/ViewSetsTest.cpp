/*
 * Checks how the process, absolute-process and transparent sets behave while a frame walks them
 * and between frames. Most tests show or enable a few recording views, let a hook on one of them
 * change another in mid-walk, run a frame or two, and compare the log or the set membership.
 * Others check the order of the walks, the cost of a change that changes nothing, and the text of
 * the errors that reach the caller when an event handler throws.
 */
#include "UiTestSupport.h"

#include "engine/Ui/ViewSets.h"
#include "engine/util/ErrorCallStack.h"
#include "unit/support/AllocationCount.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace UiTest;
using namespace Engine;

namespace {

class ViewSets : public UiFixture {
protected:
    // A shown, enabled root.
    void start(RecordingView& _view)
    {
        _view.show();
        _view.enable();
    }
};

} // namespace

// S alone is in the process set when the first walk begins. O joins during that walk but is not
// stepped by it, so the first frame logs S and the second logs O.
TEST_F(ViewSets, ViewDisabledInItsProcessStopsAndAViewItEnablesStartsNextFrame)
{
    RecordingView self(log, "S");
    RecordingView other(log, "O");
    start(self);
    other.show();
    self.hooks["process"] = [&] {
        self.disable();
        other.enable();
    };

    frame();
    EXPECT_EQ(only(log, {"process"}), (Log{"S.process"}));
    log.clear();
    frame();
    EXPECT_EQ(only(log, {"process"}), (Log{"O.process"}));
}

TEST_F(ViewSets, ChangesDuringAWalkCancelEachOther)
{
    struct Case {
        const char* what;
        bool startsEnabled;
        bool endsInSet;
    };
    for (const Case& c : {Case{"disabled then enabled", true, true}, Case{"enabled then disabled", false, false}}) {
        // The driver is made before the target, and walks go in the order of making, so its hook
        // runs before the walk would reach the target.
        RecordingView driver(log, "D");
        RecordingView target(log, "T");
        start(driver);
        target.show();
        if (c.startsEnabled)
            target.enable();
        driver.hooks["process"] = [&] {
            if (c.startsEnabled) {
                target.disable();
                target.enable();
            } else {
                target.enable();
                target.disable();
            }
        };
        frame();
        EXPECT_EQ(inProcess(&target), c.endsInSet) << c.what;
        // Without its hook the driver changes nothing more, so the second frame shows what the
        // first one left behind.
        driver.hooks.clear();
        log.clear();
        frame();
        EXPECT_EQ(countOf(log, "T.process"), c.endsInSet ? 1 : 0) << c.what;
    }
}

// A view shown every frame while it shows, or hidden while hidden, leaves the
// set as it is; the walk notes nothing for it.
TEST_F(ViewSets, ShowingAShownViewOrHidingAHiddenOneDuringTheWalkAllocatesNothing)
{
    if (!TestSupport::AllocationCount::countingWorks())
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    struct Case {
        const char* what;
        bool shown;
    };
    for (const Case& c : {Case{"shown again", true}, Case{"hidden again", false}}) {
        SCOPED_TRACE(c.what);
        RecordingView driver(log, "D");
        // A plain cView, because a RecordingView would add log entries, and their strings could
        // allocate inside the counted stretch.
        cView target;
        start(driver);
        target.enable();
        if (c.shown)
            target.show();
        std::size_t allocations = 0;
        driver.hooks["process"] = [&] {
            // Made inside the hook and read before the hook returns, so the driver's own log entry
            // stays outside the count.
            TestSupport::AllocationCount count;
            if (c.shown)
                target.show();
            else
                target.hide();
            allocations = count.count();
        };
        frame();
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(inProcess(&target), c.shown);
        driver.hooks.clear();
    }
}

// Each view disables the other; whichever runs first stops the other at once,
// even when the walk has not reached it yet.
TEST_F(ViewSets, ViewRemovedDuringTheWalkIsNotProcessedLaterInIt)
{
    RecordingView a(log, "A");
    RecordingView b(log, "B");
    start(a);
    start(b);
    a.hooks["process"] = [&] { b.disable(); };
    b.hooks["process"] = [&] { a.disable(); };

    frame();
    // If removal waited for the end of the walk, both views would log process and the size would
    // be 2.
    EXPECT_EQ(only(log, {"process"}).size(), 1u);
}

TEST_F(ViewSets, FadingViewSkipsProcessButNotAbsoluteProcessUntilTheFadeEnds)
{
    RecordingView view(log, "V");
    view.enable();
    view.absoluteEnable();
    view.showTransparently();
    // A fading view is a member of the process set all the same; the walk passes over it.
    ASSERT_TRUE(inProcess(&view));

    // At the default speed of 13.3 a second, one step of 0.1 s adds 1.33 and ends the fade. The
    // transparency pass comes after the process pass, so the view still counts as fading when
    // process is due and misses it in this frame.
    frame(0.1f);
    EXPECT_EQ(only(log, {"process", "absoluteProcess"}), (Log{"V.absoluteProcess"}));
    EXPECT_FALSE(fading(&view)) << "the fade ended in this frame and the view left the set";

    log.clear();
    frame(0.1f);
    EXPECT_EQ(only(log, {"process", "absoluteProcess"}), (Log{"V.absoluteProcess", "V.process"}));
}

TEST_F(ViewSets, AbsoluteSetDefersChangesDuringItsWalkToo)
{
    RecordingView driver(log, "D");
    RecordingView target(log, "T");
    driver.absoluteEnable();
    driver.hooks["absoluteProcess"] = [&] { target.absoluteEnable(); };

    frame();
    EXPECT_EQ(countOf(log, "T.absoluteProcess"), 0);
    // The change is applied by the end of the frame, though the walk that met it did not step the
    // target.
    EXPECT_TRUE(inAbsoluteProcess(&target));
    // The hook enables the target again here; it is already in the set and is still stepped once.
    frame();
    EXPECT_EQ(countOf(log, "T.absoluteProcess"), 1);
}

TEST_F(ViewSets, TransparencyPassFailureNamesTheLoop)
{
    RecordingView view(log, "V");
    view.showTransparently();
    view.hooks["parentTransparenty"] = [] { throw "boom"; };
    try {
        frame();
        FAIL() << "the failure was swallowed";
    } catch (const cString& e) {
        // Each layer puts its line in front of the message it caught, so the outermost comes
        // first: the loop, then the view's method, then the thrown text.
        EXPECT_EQ(e, "for (UI::VIEW_SET::iterator it = UI::getTransparenty().begin(); "
                     "it != UI::getTransparenty().end(); ++it)\n"
                     "void cView::changeTransparency()\nboom");
    }
    // The view is still alive here; dropping the hook keeps later events from throwing again.
    view.hooks.clear();
}

TEST_F(ViewSets, StateOperationsReportFailuresUnderTheirNames)
{
    using Step = void (*)(RecordingView&);
    // One operation that must fail: prepare brings the view to a state from which the operation
    // fires failingEvent, and signature is the line the error must begin with. The enable case,
    // for example, has to show the view first, since a hidden view just keeps the flag and fires
    // nothing.
    struct Case {
        Step prepare;
        const char* failingEvent;
        Step operation;
        const char* signature;
    };
    const Step nothing = [](RecordingView&) {};
    const Step shownAndEnabled = [](RecordingView& v) {
        v.show();
        v.enable();
        v.absoluteEnable();
    };
    const Case cases[] = {
        {nothing, "showed", [](RecordingView& v) { v.show(); }, "void cView::show()"},
        {[](RecordingView& v) { v.show(); }, "enabled", [](RecordingView& v) { v.enable(); }, "void cView::enable()"},
        {nothing, "absoluteEnabled", [](RecordingView& v) { v.absoluteEnable(); }, "void cView::absoluteEnable()"},
        {nothing, "showed", [](RecordingView& v) { v.showTransparently(); }, "void cView::showTransparently()"},
        {shownAndEnabled, "disabled", [](RecordingView& v) { v.hideTransparently(); },
         "void cView::hideTransparently()"},
        {shownAndEnabled, "absoluteDisabled", [](RecordingView& v) { v.discardTransparently(); },
         "void cView::discardTransparently()"},
    };
    for (const Case& c : cases) {
        RecordingView view(log, "V");
        c.prepare(view);
        // Set after prepare, whose own show and enable fire some of the same events and must not
        // throw.
        view.hooks[c.failingEvent] = [] { throw "boom"; };
        try {
            c.operation(view);
            ADD_FAILURE() << c.signature << " swallowed the failure";
        } catch (const cString& e) {
            // Exactly two lines: the operation called by the test adds its name once, and nothing
            // it calls inside adds another.
            EXPECT_EQ(e, std::string(c.signature) + "\nboom");
        }
        view.hooks.clear();
    }
}

TEST_F(ViewSets, ChangesBetweenFramesReachTheNextWalk)
{
    // Each change is made between two frames, after frames where nothing changed.
    struct sCase {
        const char* name;
        // Takes the owning pointers by reference so that a case can delete a view as well as
        // switch it.
        std::function<void(std::unique_ptr<RecordingView>&, std::unique_ptr<RecordingView>&)> change;
        Log process;
        Log absolute;
    };
    const sCase cases[] = {
        {"nothing", [](auto&, auto&) {}, {"A.process"}, {"A.absoluteProcess"}},
        {"one enabled", [](auto&, auto& b) { b->enable(); }, {"A.process", "B.process"}, {"A.absoluteProcess"}},
        {"one disabled", [](auto& a, auto&) { a->disable(); }, {}, {"A.absoluteProcess"}},
        {"one deleted", [](auto& a, auto&) { a.reset(); }, {}, {}},
        {"one absolute-enabled", [](auto&, auto& b) { b->absoluteEnable(); }, {"A.process"},
         {"A.absoluteProcess", "B.absoluteProcess"}},
        {"one absolute-disabled", [](auto& a, auto&) { a->absoluteDisable(); }, {"A.process"}, {}},
    };
    for (const sCase& c : cases) {
        auto a = std::make_unique<RecordingView>(log, "A");
        auto b = std::make_unique<RecordingView>(log, "B");
        start(*a);
        // A starts in both sets and B in neither, as B is shown but not enabled; each expected log
        // follows from this start and one change.
        a->absoluteEnable();
        b->show();
        frame();
        frame();
        c.change(a, b);
        // Drops the events of the change itself, such as the entry of a deleted view, and keeps
        // those of the next frame.
        log.clear();
        frame();
        Log process = only(log, {"process"});
        // Sorted because this test asks which views were stepped, not in what order.
        std::sort(process.begin(), process.end());
        Log absolute = only(log, {"absoluteProcess"});
        std::sort(absolute.begin(), absolute.end());
        EXPECT_EQ(process, c.process) << c.name;
        EXPECT_EQ(absolute, c.absolute) << c.name;
    }
}

// What a view's step draws from the one random generator depends on the views
// stepped before it in the frame: the walks go in the order the views were
// made, whatever addresses the allocator gave them, or one seed would play
// different games from run to run. Here the later a view is made, the lower
// its address.
TEST_F(ViewSets, WalksStepViewsInTheOrderTheyWereMadeNotByAddress)
{
    alignas(RecordingView) unsigned char room[3][sizeof(RecordingView)];
    // Views made by placement new are not destroyed with their storage, so this does it. It is
    // declared after the storage and so goes first, also when the assertion below leaves the test
    // early.
    struct Made {
        std::vector<RecordingView*> views;
        ~Made()
        {
            for (RecordingView* view : views)
                view->~RecordingView();
        }
    } made;
    std::vector<RecordingView*>& views = made.views;
    // View "1" goes to room[2], "2" to room[1] and "3" to room[0], so a walk ordered by address
    // would log 3, 2, 1.
    for (int i = 0; i < 3; ++i)
        views.push_back(new (room[2 - i]) RecordingView(log, std::to_string(i + 1)));
    ASSERT_LT(static_cast<void*>(views[2]), static_cast<void*>(views[0]));
    for (RecordingView* view : views) {
        start(*view);
        view->absoluteEnable();
    }

    frame();
    // Compared without sorting, since the order is what is tested.
    EXPECT_EQ(only(log, {"absoluteProcess"}), (Log{"1.absoluteProcess", "2.absoluteProcess", "3.absoluteProcess"}));
    EXPECT_EQ(only(log, {"process"}), (Log{"1.process", "2.process", "3.process"}));
}
