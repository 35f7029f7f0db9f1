/*
 * Checks deferred deletion: discard() queues a view and cScavenger::freeAll(), called directly or
 * by a frame, deletes what is queued. The views write to the fixture's log, so a test counts the
 * "deleted" entries to see that each view died exactly once. Special views throw from their
 * destructor, delete a partner or discard another view while dying, which exercises the queue
 * while it is being emptied.
 */
#include "UiTestSupport.h"

#include "engine/Ui/cScavenger.h"
#include "unit/support/LiveViews.h"

#include <set>

using namespace UiTest;
using namespace Engine;

namespace {

class Scavenger : public UiFixture {};

class ThrowingView : public RecordingView {
public:
    using RecordingView::RecordingView;
    // Destructors are noexcept unless a base or member destructor may throw, so this relies on the
    // inherited one allowing it; otherwise the program would terminate. The base destructor still
    // runs and logs the deletion.
    ~ThrowingView() override { throw "boom"; }
};

// Each deletes the other when it dies, as an owner of a view outside its subtree would.
class PartnerView : public RecordingView {
public:
    using RecordingView::RecordingView;
    // Both links are cut before the deletion; otherwise the other's destructor would delete this
    // view again.
    ~PartnerView() override
    {
        PartnerView* other = partner;
        partner = nullptr;
        if (other) {
            other->partner = nullptr;
            delete other;
        }
    }
    PartnerView* partner = nullptr;
};

} // namespace

TEST_F(Scavenger, SecondDiscardReplacesTheLocationAndTheViewDiesOnce)
{
    auto* view = new ThrowingView(log, "V");
    discard(view);
    // Must stay directly above the second discard, whose line the message is expected to carry.
    const int line = __LINE__ + 1;
    discard(view);
    try {
        cScavenger::freeAll();
        FAIL() << "the failing deletion was not reported";
    } catch (const cString& e) {
        EXPECT_EQ(e, "cScavenger::freeAll()\n" + String(__FILE__) + std::to_string(line) + "\nboom");
    }
    EXPECT_FALSE(viewLivesAt(view));
    // A view left in the queue after its failed deletion would be deleted again here.
    cScavenger::freeAll();
    EXPECT_EQ(countOf(log, "V.deleted"), 1);
}

TEST_F(Scavenger, DiscardOfNothingFails)
{
    try {
        discard(static_cast<RecordingView*>(nullptr));
        FAIL();
    } catch (const cString& e) {
        EXPECT_EQ(e, "void discard(_Inherited *instance)\ndiscard");
    }
}

TEST_F(Scavenger, ParentAndChildDiscardedTogetherDieOnceAndSilently)
{
    auto* parent = new RecordingView(log, "P");
    parent->enable();
    auto* child = new RecordingView(log, "C", parent);
    child->show();
    child->enable();
    discard(child);
    discard(parent);

    // Drops the entries from setting up, so that the size below counts the deaths alone.
    log.clear();
    cScavenger::freeAll();
    EXPECT_EQ(countOf(log, "P.deleted"), 1);
    EXPECT_EQ(countOf(log, "C.deleted"), 1);
    EXPECT_EQ(log.size(), 2u) << "a dying view hears no show walk when it is detached";
}

TEST_F(Scavenger, ViewAlreadyDeletedByAnotherDeletionIsSkipped)
{
    auto* a = new PartnerView(log, "A");
    auto* b = new PartnerView(log, "B");
    a->partner = b;
    b->partner = a;
    discard(a);
    // B is still queued when A's destructor deletes it, so freeAll has to notice that it is gone.
    discard(b);

    cScavenger::freeAll();
    EXPECT_EQ(countOf(log, "A.deleted"), 1);
    EXPECT_EQ(countOf(log, "B.deleted"), 1);
}

TEST_F(Scavenger, ViewDeletedDirectlyLeavesTheRegistry)
{
    auto* view = new RecordingView(log, "V");
    discard(view);
    delete view;
    cScavenger::freeAll();
    EXPECT_EQ(countOf(log, "V.deleted"), 1);
}

TEST_F(Scavenger, ViewDiscardedInItsOwnHandlerWorksOnUntilTheFrameEnds)
{
    auto* view = new RecordingView(log, "V");
    view->show();
    view->enable();
    view->absoluteEnable();
    view->hooks["absoluteProcess"] = [view] { discard(view); };

    frame();
    EXPECT_EQ(log.back(), "V.deleted");
    // The handler that discards the view is followed by its process step: the deletion waits until
    // the frame's handlers are done.
    EXPECT_EQ(only(log, {"absoluteProcess", "process", "deleted"}),
              (Log{"V.absoluteProcess", "V.process", "V.deleted"}));
    EXPECT_FALSE(viewLivesAt(view));
}

TEST_F(Scavenger, ViewDiscardedWhileFreeingWaitsForTheNextCall)
{
    auto* late = new RecordingView(log, "L");
    auto* first = new RecordingView(log, "F");
    // Runs while freeAll is deleting F, so L joins the queue during the pass and outlives it.
    first->hooks["deleted"] = [late] { discard(late); };
    discard(first);

    cScavenger::freeAll();
    EXPECT_TRUE(viewLivesAt(late));
    cScavenger::freeAll();
    EXPECT_FALSE(viewLivesAt(late));
}
