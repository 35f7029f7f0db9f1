/*
 * Checks the view tree: how show, hide, enable and disable travel from a view to its descendants,
 * how fades run, and what copying, moving, locking, loading and deleting a view leave behind. Most
 * tests build a small tree below a root on the stack, clear the log, do one operation and compare
 * the exact events or the membership of the frame sets. Children are made with new and belong to
 * their parent, which deletes them. The reference tests delete views in several ways and reuse a
 * dead view's address.
 */
#include "FakeXML.h"
#include "UiTestSupport.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cViewRef.h"
#include "unit/support/LiveViews.h"

#include <memory>
#include <new>

using namespace UiTest;
using Engine::cView;

namespace {

// The on and off events. Filtering by them leaves out parentTransparenty, the passes and
// "deleted", so a test can compare an exact sequence of state changes.
const std::vector<std::string> kStateEvents = {"showed", "hid", "enabled", "disabled", "absoluteEnabled",
                                               "absoluteDisabled"};

class ViewTree : public UiFixture {};

// Tells, from its own destructor, whether a reference to it still held it.
class SelfProbingView : public cView {
public:
    SelfProbingView(cView* _parent, bool& _held) : cView(_parent), self(this), held(_held) {}
    // The body runs before the members are destroyed, so self can still be asked. The answer goes
    // to a bool outside the view, where the test reads it after the view is gone.
    ~SelfProbingView() noexcept(false) override { held = self.alive() || self.get() != nullptr; }

private:
    const Engine::cViewRef<SelfProbingView> self;
    bool& held;
};

} // namespace

TEST_F(ViewTree, RootIsEnabledOnlyOnceShownAndJoinsTheProcessSet)
{
    RecordingView root(log, "R");
    EXPECT_FALSE(root.isVisible());
    EXPECT_FALSE(root.isEnabled());

    root.enable();
    EXPECT_TRUE(root.isEnabled()) << "a root's parent flags start set";
    EXPECT_TRUE(log.empty()) << "an invisible view only sets its flag";
    EXPECT_FALSE(inProcess(&root));

    // show acts on the flag that was set while the view was hidden: enabled follows showed, and
    // the view joins the process set without a second enable.
    root.show();
    EXPECT_EQ(log, (Log{"R.parentTransparenty", "R.showed", "R.enabled"}));
    EXPECT_TRUE(inProcess(&root));
    EXPECT_FLOAT_EQ(root.getTransparency(), 1.0f);

    log.clear();
    root.show();
    EXPECT_EQ(log, (Log{"R.showed", "R.enabled"})) << "showed fires again; the transparency did not change";
}

TEST_F(ViewTree, ChildOfHiddenParentWaitsForTheParentsShowWalk)
{
    RecordingView parent(log, "P");
    parent.enable();
    auto* child = new RecordingView(log, "C", &parent);
    // The child keeps both flags but hears no state event, because its parent is still hidden.
    child->show();
    child->enable();
    EXPECT_TRUE(only(log, kStateEvents).empty());
    EXPECT_FALSE(inProcess(child));

    log.clear();
    parent.show();
    // C.enabled comes twice: first from the enable walk that starts at P, before C has been told
    // it is shown, and again after C's own showed. A handler of enabled must therefore bear being
    // called more than once.
    EXPECT_EQ(log, (Log{"P.parentTransparenty", "C.parentTransparenty", "P.showed", "P.enabled", "C.enabled",
                        "C.showed", "C.enabled"}));
    EXPECT_TRUE(inProcess(&parent));
    EXPECT_TRUE(inProcess(child));
}

// P - C - G - D with a hidden branch P - H - X: the walks re-run inside showed and
// hid, so deeper views hear the event more often; positive walks stop at H.
TEST_F(ViewTree, ShowAndHideWalksRepeatEventsByDepth)
{
    RecordingView p(log, "P");
    auto* c = new RecordingView(log, "C", &p);
    auto* g = new RecordingView(log, "G", c);
    auto* d = new RecordingView(log, "D", g);
    auto* h = new RecordingView(log, "H", &p);
    auto* x = new RecordingView(log, "X", h);
    // Shown while P is still hidden, so these calls set flags that P's walk acts on later. H is
    // left out on purpose and blocks the way to X.
    for (cView* view : {static_cast<cView*>(d), static_cast<cView*>(g), static_cast<cView*>(c),
                        static_cast<cView*>(x)})
        view->show();

    log.clear();
    p.show();
    // Below C the count doubles with each level: C 1, G 2, D 4.
    const std::vector<std::pair<std::string, int>> shown = {{"P", 1}, {"C", 1}, {"G", 2}, {"D", 4}, {"H", 0}, {"X", 0}};
    for (const auto& [name, times] : shown)
        EXPECT_EQ(countOf(log, name + ".showed"), times) << name;
    EXPECT_FALSE(x->isVisible()) << "the walk never reached below the hidden H";

    log.clear();
    p.hide();
    // Here doubling starts at the first level, so a view n levels below P hears hid 2^n times: C
    // and H 2, G and X 4, D 8. Being hidden already makes no difference to H and X.
    const std::vector<std::pair<std::string, int>> hidden = {{"P", 1}, {"C", 2}, {"G", 4}, {"D", 8}, {"H", 2}, {"X", 4}};
    for (const auto& [name, times] : hidden)
        EXPECT_EQ(countOf(log, name + ".hid"), times) << name;

    log.clear();
    p.hide();
    EXPECT_EQ(countOf(log, "P.hid"), 1) << "hiding a hidden view fires hid again";
    EXPECT_EQ(countOf(log, "C.hid"), 2) << "and walks its children again";
}

TEST_F(ViewTree, DisableWalkReachesDescendantsThatWereNeverEnabled)
{
    RecordingView p(log, "P");
    p.show();
    p.enable();
    auto* c = new RecordingView(log, "C", &p);
    new RecordingView(log, "G", c);

    log.clear();
    p.disable();
    // Disabling is reported from the bottom up: a child hears it before its parent, so a parent's
    // handler finds its children already told.
    EXPECT_EQ(only(log, kStateEvents), (Log{"G.disabled", "C.disabled", "P.disabled"}));
    EXPECT_FALSE(c->isEnabled());
}

TEST_F(ViewTree, AbsoluteEnablingIgnoresVisibilityAndStopsAtAClearFlag)
{
    RecordingView p(log, "P");
    auto* c = new RecordingView(log, "C", &p);
    auto* g = new RecordingView(log, "G", c);
    auto* off = new RecordingView(log, "O", &p);
    auto* below = new RecordingView(log, "B", off);
    // No view in this test is ever shown, yet the set fills. O is the one view never
    // absolute-enabled itself, which cuts off B although B's own flag is set.
    c->absoluteEnable();
    g->absoluteEnable();
    below->absoluteEnable();

    log.clear();
    p.absoluteEnable();
    EXPECT_EQ(countOf(log, "G.absoluteEnabled"), 1);
    EXPECT_EQ(countOf(log, "C.absoluteEnabled"), 1);
    EXPECT_EQ(countOf(log, "B.absoluteEnabled"), 0) << "O's own flag is clear";
    for (cView* view : {static_cast<cView*>(&p), static_cast<cView*>(c), static_cast<cView*>(g)})
        EXPECT_TRUE(inAbsoluteProcess(view));
    EXPECT_FALSE(inAbsoluteProcess(below));

    log.clear();
    p.absoluteDisable();
    EXPECT_EQ(countOf(log, "B.absoluteDisabled"), 1) << "the negative walk reaches everything";
    EXPECT_FALSE(inAbsoluteProcess(c));
}

TEST_F(ViewTree, HideTransparentlyThenShowStopsTheFadeAndEnablesAgain)
{
    RecordingView view(log, "V");
    view.show();
    view.enable();
    // Leaves the process set as the fade begins, not when it ends.
    view.hideTransparently();
    EXPECT_FALSE(inProcess(&view));
    EXPECT_TRUE(view.isVisible()) << "a fading-out view is still drawn";

    // One step takes 13.3 * 0.02 = 0.266 off, so the fade is under way but far from over when show
    // interrupts it.
    frame();
    EXPECT_LT(view.getTransparency(), 1.0f);
    view.show();
    // The test allows one more frame before it expects the view to be out of the transparent set.
    frame();
    EXPECT_FALSE(fading(&view));
    EXPECT_EQ(view.getFadeState(), 0);
    EXPECT_FLOAT_EQ(view.getTransparency(), 1.0f);
    EXPECT_TRUE(inProcess(&view));
}

TEST_F(ViewTree, FadeOutEndsHiddenButStillEnabledForTheNextShow)
{
    RecordingView view(log, "V");
    view.show();
    view.enable();
    view.hideTransparently();
    // Four frames are enough; the limit keeps a fade that never ends from hanging the test.
    for (int i = 0; i < 5 && fading(&view); ++i)
        frame();
    EXPECT_FALSE(fading(&view));
    EXPECT_FALSE(view.isVisible());
    // Four steps of 0.266 make 1.064, more than the 1 there is to lose, but the view ends at 0 and
    // not at -0.064. A fade-in has no such limit at its end.
    EXPECT_FLOAT_EQ(view.getTransparency(), 0.0f);
    EXPECT_TRUE(viewLivesAt(&view));

    // The fade-out left the enable flag set, so show alone brings the view back into the process
    // set. A view that was being discarded would stay out.
    view.show();
    EXPECT_TRUE(inProcess(&view));
}

TEST_F(ViewTree, DiscardTransparentlyThenShowKeepsTheViewButDisabled)
{
    // The test owns the view, so a discard that still went through after show would delete it a
    // second time.
    auto owner = std::make_unique<RecordingView>(log, "V");
    RecordingView* view = owner.get();
    view->show();
    view->enable();
    view->absoluteEnable();
    // Both sets are left at once, before a frame has run.
    view->discardTransparently();
    EXPECT_FALSE(inProcess(view));
    EXPECT_FALSE(inAbsoluteProcess(view));

    frame();
    view->show();
    // More than the four frames a full fade takes, so a deletion still pending would have happened
    // by now.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_TRUE(viewLivesAt(view));
    EXPECT_FALSE(fading(view));
    EXPECT_FALSE(view->isEnabled()) << "the enable flag was cleared when the fade began";
    EXPECT_FALSE(inProcess(view));
}

TEST_F(ViewTree, DiscardTransparentlyDeletesTheViewAfterTheFrameItsFadeEnds)
{
    // No owner and no parent: the discard itself has to delete the view.
    auto* view = new RecordingView(log, "V");
    view->show();
    view->discardTransparently();
    int frames = 0;
    // Once the view is deleted the pointer serves as a bare address and must not be followed.
    while (viewLivesAt(view) && frames < 10) {
        EXPECT_EQ(countOf(log, "V.deleted"), 0);
        frame();
        ++frames;
    }
    // Three steps of 0.266 reach 0.798 and the fourth passes 1. The view is gone when that same
    // frame returns, because deferred deletion follows the transparency pass.
    EXPECT_EQ(frames, 4) << "13.3 per second at 0.02 s a frame";
    EXPECT_EQ(countOf(log, "V.hid"), 1);
    EXPECT_EQ(countOf(log, "V.deleted"), 1);
}

TEST_F(ViewTree, FadeInEndsOnTheFirstFrameThatReachesOneAndIsNotClamped)
{
    struct Case {
        Float delta;
        int frames;
    };
    // A frame adds 13.3 * delta. At 0.025 that is 0.3325: three frames give 0.9975, just short of
    // 1, so a fourth is needed and the fade ends at 1.33. At 0.05 two frames also give 1.33, and
    // at 0.1 a single one does.
    for (const Case& c : {Case{0.02f, 4}, Case{0.025f, 4}, Case{0.05f, 2}, Case{0.1f, 1}}) {
        RecordingView view(log, "V");
        view.hide();
        view.showTransparently();
        Float expected = 0.0f;
        int frames = 0;
        while (view.getFadeState() == 1 && frames < 100) {
            frame(c.delta);
            // Added up step by step as the fade does, so the rounding matches; the total is not
            // cut to 1.
            expected += 13.3f * c.delta;
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.delta;
        EXPECT_FLOAT_EQ(view.getTransparency(), expected) << c.delta;
        EXPECT_GT(view.getTransparency(), 1.0f) << c.delta;
        EXPECT_FALSE(fading(&view)) << "left the set in the frame the fade ended";
    }
}

TEST_F(ViewTree, EffectiveTransparencyComesFromTheNearestFadingViewOrTheRoot)
{
    RecordingView root(log, "R");
    auto* middle = new RecordingView(log, "M", &root);
    auto* leaf = new RecordingView(log, "L", middle);
    middle->show();
    leaf->show();
    root.hide();
    EXPECT_FLOAT_EQ(leaf->getAbsoluteTransparency(), 0.0f) << "nothing fades: the root's value";

    root.showTransparently();
    // Gives the root about 0.266, which cannot be mistaken for the 0 of a hidden view or the 1 of
    // a shown one.
    frame(0.02f);
    const Float rootValue = root.getTransparency();
    EXPECT_GT(rootValue, 0.0f);
    EXPECT_LT(rootValue, 1.0f);
    EXPECT_FLOAT_EQ(leaf->getAbsoluteTransparency(), rootValue);

    // No frame follows, so the leaf's own fade still stands at its starting value of 1, while the
    // middle view, which does not fade, goes on answering with the root's.
    leaf->hideTransparently();
    EXPECT_FLOAT_EQ(leaf->getAbsoluteTransparency(), 1.0f) << "a fading view answers its own value";
    EXPECT_FLOAT_EQ(middle->getAbsoluteTransparency(), rootValue);
}

TEST_F(ViewTree, EveryFrameOfAFadeTellsTheSubtree)
{
    RecordingView root(log, "R");
    new RecordingView(log, "C", &root);
    root.showTransparently();
    // Drops what the start of the fade itself may have sent, so that just the two frames are
    // counted.
    log.clear();
    frame();
    frame();
    // Both frames fall inside the fade, which stands at 0.266 and then 0.532. C was never shown
    // and is told all the same.
    EXPECT_EQ(countOf(log, "C.parentTransparenty"), 2);
}

TEST_F(ViewTree, IsValidTracksLiveViews)
{
    EXPECT_FALSE(viewLivesAt(nullptr));
    auto* view = new RecordingView(log, "V");
    EXPECT_TRUE(viewLivesAt(view));
    delete view;
    EXPECT_FALSE(viewLivesAt(view));
}

TEST_F(ViewTree, AReferenceIsNotTakenInByANewViewAtTheDeadViewsAddress)
{
    // The second view is made in the very memory of the first: the reuse an
    // allocator makes likely is made certain.
    alignas(RecordingView) unsigned char place[sizeof(RecordingView)];
    auto* first = new (place) RecordingView(log, "first");
    const cViewRef<RecordingView> held(first);
    // Copied while the view lives, so the checks below cover a copied reference as well as the
    // first one.
    const cViewRef<RecordingView> copy = held;
    EXPECT_EQ(held.get(), first);
    EXPECT_TRUE(held.holds(first));
    // Ends the view but leaves its memory in place for the second one.
    first->~RecordingView();
    EXPECT_FALSE(held.alive());

    auto* second = new (place) RecordingView(log, "second");
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_TRUE(viewLivesAt(second)) << "the address lives again";
    for (const cViewRef<RecordingView>* ref : {&held, &copy}) {
        EXPECT_FALSE(ref->alive());
        EXPECT_EQ(ref->get(), nullptr);
        EXPECT_FALSE(ref->holds(second));
        EXPECT_EQ(ref->address(), second) << "the address is kept, to compare and print";
    }
    const cViewRef<RecordingView> fresh(second);
    EXPECT_TRUE(fresh.alive());
    // Both references carry the same address, so comparing them has to take in more than that.
    EXPECT_NE(fresh, held);
    EXPECT_NE(second->getSerial(), 0u);
    // The array does not destroy what was built in it, so the test has to.
    second->~RecordingView();
    EXPECT_FALSE(fresh.alive());
    EXPECT_FALSE(cViewRef<RecordingView>(nullptr).alive());
}

TEST_F(ViewTree, AViewIsDeadToItsReferencesFromItsOwnDestructorOn)
{
    // Each way the engine deletes a view: its owner deleting it, the deferred
    // deletion, and a parent deleting its children.
    struct Case {
        const char* way;
        bool parentGoes;
        std::function<void(cView* _view, cView* _parent)> destroy;
    };
    const Case cases[] = {
        {"deleted by its owner", false, [](cView* _view, cView*) { cView::deleteView(_view); }},
        {"discarded", false,
         [](cView* _view, cView*) {
             // The deferred deletion is carried out by hand here, without a frame.
             Engine::discard(_view);
             Engine::cScavenger::freeAll();
         }},
        {"a child of a deleted parent", true, [](cView*, cView* _parent) { cView::deleteView(_parent); }},
    };
    for (const Case& c : cases) {
        auto* parent = new cView(nullptr);
        // Starts as true, so a destructor that never ran would fail the test too.
        bool held = true;
        auto* view = new SelfProbingView(parent, held);
        const Engine::cViewRef<SelfProbingView> outside(view);
        c.destroy(view, parent);
        EXPECT_FALSE(outside.alive()) << c.way;
        EXPECT_FALSE(held) << c.way << ": the view's own reference held it inside its destructor";
        // In the first two cases the parent outlives the view and is still the test's to delete;
        // in the third it is already gone, and a second delete would hit freed memory.
        if (!c.parentGoes)
            cView::deleteView(parent);
    }
}

TEST_F(ViewTree, SetParentMovesTheViewAndReplaysTheWalks)
{
    RecordingView shown(log, "A");
    shown.show();
    shown.enable();
    RecordingView hidden(log, "B");
    auto* view = new RecordingView(log, "V", &shown);
    view->show();
    view->enable();
    ASSERT_TRUE(inProcess(view));

    log.clear();
    view->setParent(&shown);
    EXPECT_TRUE(log.empty()) << "the current parent: nothing happens";

    view->setParent(&hidden);
    // B is neither shown nor enabled, so V loses both states. The exact log also fixes that
    // disabled fires twice, which a handler has to bear.
    EXPECT_EQ(only(log, kStateEvents), (Log{"V.hid", "V.disabled", "V.disabled"}));
    EXPECT_EQ(view->getParent(), &hidden);
    EXPECT_EQ(shown.getChildren().count(view), 0u);
    EXPECT_EQ(hidden.getChildren().count(view), 1u);
    EXPECT_FALSE(inProcess(view));

    log.clear();
    // V's own flags outlasted its stay under B, so the move alone shows and enables it again.
    view->setParent(&shown);
    EXPECT_EQ(only(log, kStateEvents), (Log{"V.showed", "V.enabled"}));
    EXPECT_TRUE(inProcess(view));
}

TEST_F(ViewTree, SetParentToNullMakesARootAndShowsAVisibleView)
{
    RecordingView parent(log, "P");
    parent.enable();
    // Once detached, the view has no parent to delete it, so the test owns it. Declared after the
    // parent, it is also destroyed before it.
    std::unique_ptr<RecordingView> view(new RecordingView(log, "V", &parent));
    view->show();
    view->enable();

    log.clear();
    // The hidden parent held the view back. As a root it depends on its own flags alone, and both
    // are set.
    view->setParent(nullptr);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_TRUE(parent.getChildren().empty());
    EXPECT_EQ(only(log, kStateEvents), (Log{"V.enabled", "V.showed", "V.enabled"}));
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(inProcess(view.get()));
}

TEST_F(ViewTree, LoadXmlSetsTheStateFromTheAttributes)
{
    // A set of attributes and the state expected after loading them into a view that had
    // everything switched on.
    struct Case {
        const char* what;
        Engine::ATTRIBUTE_MAP attributes;
        bool visible;
        bool enabled;
        bool absolute;
        Float speed;
    };
    const std::vector<Case> cases = {
        {"no attributes hide and disable, absolute stays", {}, false, false, true, 13.3f},
        {"visible and enabled", {{L"Visible", L"1"}, {L"Enable", L"1"}}, true, true, true, 13.3f},
        {"Enable missing disables", {{L"Visible", L"1"}}, true, false, true, 13.3f},
        {"AbsoluteEnable 0 does not absolute-disable", {{L"AbsoluteEnable", L"0"}}, false, false, true, 13.3f},
        {"fade speed", {{L"TranparencySpeed", L"2.5"}}, false, false, true, 2.5f},
    };
    for (const Case& c : cases) {
        RecordingView view(log, "V");
        // Everything is switched on first, so the table shows what loading turns off: a missing
        // Visible or Enable clears that state, while the absolute state stays even with "0".
        view.show();
        view.enable();
        view.absoluteEnable();
        FakeXML node(c.attributes);
        view.loadXML(&node);
        EXPECT_EQ(view.isVisible(), c.visible) << c.what;
        // Membership needs both flags: the case that is visible without Enable stays out of the
        // set.
        EXPECT_EQ(inProcess(&view), c.visible && c.enabled) << c.what;
        EXPECT_EQ(view.isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(inAbsoluteProcess(&view), c.absolute) << c.what;
        EXPECT_FLOAT_EQ(view.speed(), c.speed) << c.what;
    }

    // The table cannot show that "1" switches the absolute state on, as its views start with it; a
    // new view can.
    RecordingView fresh(log, "F");
    FakeXML node(Engine::ATTRIBUTE_MAP{{L"AbsoluteEnable", L"1"}});
    fresh.loadXML(&node);
    EXPECT_TRUE(inAbsoluteProcess(&fresh));
}

TEST_F(ViewTree, CopyJoinsTheFrameSetsSilentlyWithoutChildren)
{
    RecordingView root(log, "R");
    root.show();
    root.enable();
    root.absoluteEnable();
    auto* prototype = new RecordingView(log, "P", &root);
    // A child for the prototype, so that the copy's empty child list means something.
    new RecordingView(log, "PC", prototype);
    prototype->enable();
    prototype->absoluteEnable();
    prototype->setSpeed(5.0f);
    // The prototype is enabled but hidden, which keeps it out of the process set. The copy taken
    // from it joins the set regardless.
    ASSERT_FALSE(prototype->isVisible());
    ASSERT_FALSE(inProcess(prototype));

    log.clear();
    // The copy becomes another child of the root, which deletes it; the test must not.
    auto* copy = new RecordingView(*prototype, "K");
    EXPECT_TRUE(log.empty()) << "no events";
    EXPECT_TRUE(inProcess(copy)) << "whatever its visibility";
    EXPECT_TRUE(inAbsoluteProcess(copy));
    EXPECT_EQ(copy->getParent(), &root);
    EXPECT_EQ(root.getChildren().count(copy), 1u);
    EXPECT_TRUE(copy->getChildren().empty());
    EXPECT_FLOAT_EQ(copy->speed(), 5.0f);
    EXPECT_FLOAT_EQ(copy->getTransparency(), 0.0f);
}

namespace {

// Counts the calls that reach the overrides, to tell a walk that calls lock on each view from one
// that sets the flag itself.
class LockSpy : public RecordingView {
public:
    using RecordingView::RecordingView;
    void lock() override { ++ownCalls; RecordingView::lock(); }
    void unlock() override { ++ownCalls; RecordingView::unlock(); }
    int ownCalls = 0;
};

} // namespace

TEST_F(ViewTree, LockSetsTheWholeSubtreeDirectly)
{
    RecordingView root(log, "R");
    auto* child = new LockSpy(log, "C", &root);
    auto* grandchild = new RecordingView(log, "G", child);

    root.lock();
    EXPECT_TRUE(root.isLocked());
    EXPECT_TRUE(child->isLocked());
    EXPECT_TRUE(grandchild->isLocked());
    // The child is locked, yet its override was not called. Work put into an override of lock is
    // therefore skipped when an ancestor is the one being locked.
    EXPECT_EQ(child->ownCalls, 0);

    root.unlock();
    EXPECT_FALSE(grandchild->isLocked());
    EXPECT_FALSE(root.isLocked());
}

TEST_F(ViewTree, DeletingAViewDeletesItsSubtreeSilentlyAndLeavesEverySet)
{
    RecordingView root(log, "R");
    root.show();
    root.enable();
    auto* parent = new RecordingView(log, "P", &root);
    auto* child = new RecordingView(log, "C", parent);
    for (RecordingView* view : {parent, child}) {
        view->show();
        view->enable();
        view->absoluteEnable();
    }
    // Puts the child in the transparent set as well; it stays in the absolute set until the fade
    // ends or the view goes.
    child->hideTransparently();
    ASSERT_TRUE(fading(child));

    log.clear();
    delete parent;
    // P logs first because its own destructor body runs before the base class deletes the
    // children. No hid or disabled is sent, so clean-up that must happen on deletion cannot rely
    // on those events.
    EXPECT_EQ(log, (Log{"P.deleted", "C.deleted"}));
    EXPECT_TRUE(root.getChildren().empty());
    EXPECT_FALSE(viewLivesAt(child));
    EXPECT_FALSE(inProcess(child));
    EXPECT_FALSE(fading(child));
}

// A handler that deletes a sibling must not make the walk visit it.
TEST_F(ViewTree, HandlerDeletingASiblingDuringAWalkIsSafe)
{
    RecordingView parent(log, "P");
    auto* a = new RecordingView(log, "A", &parent);
    auto* b = new RecordingView(log, "B", &parent);
    auto killOther = [](RecordingView* other) {
        return [other] {
            // A child hears hid more than once in a single hide of its parent, so the survivor's
            // hook runs again after the sibling is gone; without this check it would delete it
            // twice.
            if (viewLivesAt(other))
                delete other;
        };
    };
    a->hooks["hid"] = killOther(b);
    b->hooks["hid"] = killOther(a);

    parent.hide();
    const bool aSurvived = viewLivesAt(a);
    // Exactly one of the two is left. The test does not fix which, as that depends on whom the
    // walk reaches first.
    EXPECT_NE(aSurvived, viewLivesAt(b));
    const std::string dead = aSurvived ? "B" : "A";
    // The deleted sibling was never visited: had the walk gone on to it, a hid entry would stand
    // here, or freed memory would have been read.
    EXPECT_EQ(countOf(log, dead + ".hid"), 0);
    EXPECT_EQ(countOf(log, dead + ".deleted"), 1);
    EXPECT_EQ(parent.getChildren().size(), 1u);
}
