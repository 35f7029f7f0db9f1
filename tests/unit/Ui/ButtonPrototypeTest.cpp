// Buttons driven by the hover, press and release passes: the state table with
// its handlers and sounds, the depth contest of deep-processing buttons, the
// press latch, cancelling presses, locks, masked hit tests, copies, and
// handlers that delete buttons while a pass runs.

#include "unit/Ui/ButtonScratch.h"

#include "engine/resources/iResource.h"

#include <functional>
#include <vector>

using namespace Engine;
using namespace UiTest;

namespace {

// Drives buttons through the static passes and checks their state, the order of their handlers and
// the sounds started. A test builds its buttons under the shared root, puts the cursor with
// pointAt(), and then runs frame() for the hover pass or press() and release() for the click
// passes. Recording handlers write "tag:event" entries into one static log, so a test that loops
// over cases or looks at a single step clears that log first. Buttons a test leaves behind go with
// the root in TearDown, which expects the button list to be empty afterwards.
class Buttons : public ButtonScratch {
protected:
    // A shown, enabled button centred at the point, 40 × 20, recording under the tag.
    cButtonPrototype* button(UInt _tag, Vector2 _at = Vector2(100, 100), Float _deep = 0.0f)
    {
        cButtonPrototype* made = new cButtonPrototype(root.get());
        // At (100, 100) the rectangle runs over x 80..120 and y 90..110. A second button at (110,
        // 100) therefore overlaps it, and one at (200, 100) does not.
        made->setPosition(_at);
        made->setSize(Vector2(40, 20));
        made->setDeep(_deep);
        record(made, _tag);
        made->show();
        made->enable();
        return made;
    }
};

// Counts the looks it is asked to show.
class CountingButton : public cButtonPrototype {
public:
    using cButtonPrototype::cButtonPrototype;
    // The base version is not called, so a look is only noted and no picture changes.
    void setStatePicture(eButtonState _state) override { looks.push_back(_state); }
    std::vector<Int> looks;
};

} // namespace

TEST_F(Buttons, StateIsUnsetUntilTheFirstEnablingAndFollowsIt)
{
    // Built by hand because button() would enable it at once.
    CountingButton* b = new CountingButton(root.get());
    b->setSize(Vector2(40, 20));
    EXPECT_EQ(b->getState(), BS_NONE);
    pointAt(Vector2(0, 0));
    b->show();
    frame();
    EXPECT_EQ(b->getState(), BS_NONE) << "a button never enabled is never hovered";
    b->enable();
    EXPECT_EQ(b->getState(), BS_NORMAL);
    b->setState(BS_NORMAL);
    b->disable();
    EXPECT_EQ(b->getState(), BS_DISABLED);
    // The list also shows that neither show() nor the frame before the first enabling asked for a
    // look.
    EXPECT_EQ(b->looks, (std::vector<Int>{BS_NORMAL, BS_DISABLED})) << "the same state again shows nothing";
}

TEST_F(Buttons, PressAndReleaseInsideOrOutside)
{
    // A press ends the hover first, hence "unhover" before "click". A release inside hovers again
    // before "unclick"; a release outside calls the unhover handler a second time and never
    // "unclick".
    const struct {
        Vector2 releaseAt;
        eButtonState end;
        Log events;
    } cases[] = {
        {Vector2(110, 105), BS_HOVER, {"1:hover", "1:unhover", "1:click", "1:hover", "1:unclick"}},
        {Vector2(300, 300), BS_NORMAL, {"1:hover", "1:unhover", "1:click", "1:unhover"}},
    };
    for (const auto& c : cases) {
        events().clear();
        cButtonPrototype* b = button(1);
        pointAt(Vector2(100, 100));
        frame();
        EXPECT_EQ(b->getState(), BS_HOVER);
        press();
        EXPECT_EQ(b->getState(), BS_PRESSED);
        pointAt(Vector2(300, 300));
        frame();
        EXPECT_EQ(b->getState(), BS_PRESSED) << "the hover pass leaves a pressed button alone";
        // No frame runs between this move and the release, so the release has to test the
        // pointer's place itself.
        pointAt(c.releaseAt);
        release();
        EXPECT_EQ(b->getState(), c.end);
        EXPECT_EQ(events(), c.events);
        release();
        EXPECT_EQ(events().size(), c.events.size()) << "a second release finds nothing pressed";
        // Each case makes a button with the same tag at the same place; one left over would add
        // its own entries to the next case's log.
        delete b;
    }
}

TEST_F(Buttons, APressReachesTheButtonUnderThePointerWhenItComes)
{
    // The pointer moves and presses between two hover passes: from off every
    // button, from a hovered button onto another, and off the hovered one.
    const struct {
        // In the second row the press itself moves the hover: button 1 gets "unhover", then button
        // 2 gets "hover", "unhover" and "click". In the third row the press finds no button and
        // only ends the hover.
        Vector2 before;
        Vector2 pressAt;
        eButtonState first;
        eButtonState second;
        Log events;
    } cases[] = {
        {Vector2(400, 400), Vector2(100, 100), BS_PRESSED, BS_NORMAL, {"1:hover", "1:unhover", "1:click"}},
        {Vector2(100, 100), Vector2(200, 100), BS_NORMAL, BS_PRESSED,
         {"1:hover", "1:unhover", "2:hover", "2:unhover", "2:click"}},
        {Vector2(100, 100), Vector2(400, 400), BS_NORMAL, BS_NORMAL, {"1:hover", "1:unhover"}},
    };
    for (const auto& c : cases) {
        cButtonPrototype* first = button(1, Vector2(100, 100));
        cButtonPrototype* second = button(2, Vector2(200, 100));
        pointAt(c.before);
        frame();
        pointAt(c.pressAt);
        // The hover states are still those of the old pointer position here, so the press must
        // bring them up to date before it picks its button.
        press();
        EXPECT_EQ(first->getState(), c.first);
        EXPECT_EQ(second->getState(), c.second);
        EXPECT_EQ(events(), c.events);
        release();
        // Cleared after the release, because a release over a pressed button logs entries too.
        events().clear();
        delete first;
        delete second;
    }
}

TEST_F(Buttons, OnlyTheFrontDeepProcessingButtonIsHoveredAndPressed)
{
    cButtonPrototype* back = button(1, Vector2(100, 100), 1.0f);
    // It covers x 90..130 and the back one 80..120, so x 105 lies on both and x 85 on the back one
    // alone. The larger depth value wins the contest.
    cButtonPrototype* front = button(2, Vector2(110, 100), 2.0f);
    back->setDeepProcessing(true);
    front->setDeepProcessing(true);
    pointAt(Vector2(105, 100));
    frame();
    EXPECT_EQ(front->getState(), BS_HOVER);
    EXPECT_EQ(back->getState(), BS_NORMAL);
    press();
    EXPECT_EQ(front->getState(), BS_PRESSED);
    EXPECT_EQ(back->getState(), BS_NORMAL);
    release();

    // Off the front one, still on the back one: both change in one pass.
    pointAt(Vector2(85, 100));
    frame();
    EXPECT_EQ(front->getState(), BS_NORMAL);
    EXPECT_EQ(back->getState(), BS_HOVER);

    // A pressed (or disabled) deep button in front still serves the cursor.
    pointAt(Vector2(105, 100));
    frame();
    EXPECT_EQ(back->getState(), BS_NORMAL) << "the front one took the cursor over";
    press();
    // Disabling takes the front button out of the pressed state, but the frame that follows must
    // still not hand the hover to the one behind it.
    front->disable();
    frame();
    EXPECT_EQ(back->getState(), BS_NORMAL);
    release();
}

TEST_F(Buttons, ButtonsWithoutDeepProcessingAllReactToOnePress)
{
    cButtonPrototype* deep = button(1, Vector2(100, 100), 1.0f);
    deep->setDeepProcessing(true);
    // This one has the larger depth but does not take part in the depth contest, so it neither
    // loses the hover nor takes it from the deep button.
    cButtonPrototype* front = button(2, Vector2(100, 100), 5.0f);
    pointAt(Vector2(100, 100));
    frame();
    EXPECT_EQ(deep->getState(), BS_HOVER);
    EXPECT_EQ(front->getState(), BS_HOVER);
    events().clear();
    press();
    // The order is that of creation, not of depth: button 1 at depth 1 comes before button 2 at
    // depth 5. Each button gets both of its calls before the next one is served.
    EXPECT_EQ(events(), (Log{"1:unhover", "1:click", "2:unhover", "2:click"})) << "list order";
}

TEST_F(Buttons, ALatchedPressReachesAButtonDisabledMeanwhile)
{
    cButtonPrototype* b = button(1);
    pointAt(Vector2(100, 100));
    frame();
    press();
    // The state changes at once while the press stays latched, so the release still has this
    // button to deal with.
    b->disable();
    EXPECT_EQ(b->getState(), BS_DISABLED);
    events().clear();
    release();
    EXPECT_EQ(b->getState(), BS_DISABLED);
    EXPECT_TRUE(events().empty());
    // The latch is gone: re-enabled, it is not released a second time.
    b->enable();
    // The pointer is still on the button, so a latch left over would turn this release into a
    // hover and an "unclick". No frame has run since enable(), which is why the state is still
    // normal.
    release();
    EXPECT_EQ(b->getState(), BS_NORMAL);
}

TEST_F(Buttons, ClearingAllStatesEndsPressesSilently)
{
    cButtonPrototype* b = button(1);
    // TreeXML keeps only a pointer to a child, so this node has to live as long as the one that
    // lists it.
    TreeXML soundsNode(ATTRIBUTE_MAP{{L"Click", L"sounds/click.wav"}});
    TreeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"position", L"100,100"}, {L"size", L"40,20"},
                 {L"SoundOnUnclick", L"1"}},
                {{"Sounds", &soundsNode}});
    b->loadXML(&xml);
    pointAt(Vector2(100, 100));
    frame();
    press();
    events().clear();
    // With the click sound set to play on release, a press that survived the clearing would show
    // in this count as well as in the log.
    const int before = plays();
    cButtonPrototype::ClearStateAll();
    EXPECT_EQ(b->getState(), BS_NORMAL);
    release();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(plays(), before);
}

TEST_F(Buttons, LockedButtonsMakeNoTransition)
{
    cButtonPrototype* b = button(1);
    b->lock();
    pointAt(Vector2(100, 100));
    frame();
    EXPECT_EQ(b->getState(), BS_NORMAL);
    b->unlock();
    frame();
    EXPECT_EQ(b->getState(), BS_HOVER);
    // The pointer is on the button when the press comes, so only the lock keeps it from being
    // clicked.
    b->lock();
    press();
    pointAt(Vector2(300, 300));
    frame();
    EXPECT_EQ(b->getState(), BS_HOVER) << "locked while hovered, it stays hovered";
    EXPECT_EQ(events(), (Log{"1:hover"}));
    // The lock only held the change back: the next frame sees the pointer at (300, 300) and ends
    // the hover. The log is compared before this, as that adds an "unhover".
    b->unlock();
    frame();
    EXPECT_EQ(b->getState(), BS_NORMAL);
}

TEST_F(Buttons, HidingSetsTheDisabledStateWithoutHandlers)
{
    cButtonPrototype* b = button(1);
    pointAt(Vector2(100, 100));
    frame();
    events().clear();
    // The button was hovered, yet no "unhover" is logged for leaving that state.
    b->hide();
    EXPECT_EQ(b->getState(), BS_DISABLED);
    frame();
    press();
    EXPECT_TRUE(events().empty()) << "hidden buttons are ignored";
    // The button was never disabled by a call, so showing it brings back the normal state; the
    // hover waits for the next hover pass.
    b->show();
    EXPECT_EQ(b->getState(), BS_NORMAL);
    frame();
    EXPECT_EQ(b->getState(), BS_HOVER);
}

TEST_F(Buttons, SoundsPlayOnHoverAndOnPressOrRelease)
{
    TreeXML soundsNode(ATTRIBUTE_MAP{{L"Click", L"sounds/click.wav"}, {L"Hover", L"sounds/hover.wav"}});
    // The last three columns are the sounds expected from each step. SoundOnUnclick moves the
    // click sound from the press to the release, where it plays even if the pointer has left the
    // button.
    const struct {
        const wchar_t* onUnclick;
        Bool enabled;
        int hover, press, releaseOutside;
    } cases[] = {
        {L"0", true, 1, 1, 0},
        {L"1", true, 1, 0, 1},
        {L"1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        cButtonPrototype* b = new cButtonPrototype(root.get());
        TreeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"position", L"100,100"}, {L"size", L"40,20"},
                     {L"SoundOnUnclick", c.onUnclick}},
                    {{"Sounds", &soundsNode}});
        b->loadXML(&xml);
        b->setSoundEnabled(c.enabled);
        // The case before leaves the pointer at (100, 100); from there the new button would be
        // hovered before the count starts.
        pointAt(Vector2(300, 300));
        frame();
        int before = plays();
        pointAt(Vector2(100, 100));
        frame();
        EXPECT_EQ(plays() - before, c.hover) << "hover, on unclick " << c.onUnclick;
        before = plays();
        press();
        EXPECT_EQ(plays() - before, c.press) << "press, on unclick " << c.onUnclick;
        before = plays();
        pointAt(Vector2(300, 300));
        release();
        EXPECT_EQ(plays() - before, c.releaseOutside) << "release, on unclick " << c.onUnclick;
        // A release inside hovers the button again, without the hover sound.
        pointAt(Vector2(100, 100));
        frame();
        press();
        // Counted after the frame and the press, which may play sounds of their own, so that only
        // the release is measured.
        before = plays();
        release();
        EXPECT_EQ(b->getState(), BS_HOVER);
        // Inside or outside, the release gives the same count: 0 in the first row and 1 in the
        // second. A hover sound on the way back would make it one more.
        EXPECT_EQ(plays() - before, c.releaseOutside);
        delete b;
    }
}

TEST_F(Buttons, CopiesTakeHandlersMaskAndSoundsWithSoundSwitchedOn)
{
    TreeXML soundsNode(ATTRIBUTE_MAP{{L"Click", L"sounds/click.wav"}});
    TreeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"position", L"100,100"}, {L"size", L"40,20"},
                 {L"texture_mask", L"ui/mask.png"}, {L"IsDeepProcessing", L"1"}},
                {{"Sounds", &soundsNode}});
    cButtonPrototype* original = new cButtonPrototype(root.get());
    original->loadXML(&xml);
    record(original, 1);
    // Switched off on the original, so that sound found on in the copy cannot have been copied
    // from it.
    original->setSoundEnabled(false);
    cButtonPrototype* copy = new cButtonPrototype(*original);

    EXPECT_TRUE(copy->getSoundEnabled());
    EXPECT_TRUE(copy->getDeepProcessing());
    EXPECT_TRUE(copy->hasHitMask());
    EXPECT_EQ(copy->getMask().getBits(), original->getMask().getBits());
    EXPECT_EQ(copy->getClickHandler(), original->getClickHandler());
    // The copy constructor enters the new button in the list as well; without that the passes
    // below would not reach it.
    EXPECT_EQ(cButtonPrototype::getButtonList().back(), copy);
    // The sound outlives the original: the copy holds a reference of its own.
    delete original;
    resources->clearResources();
    // The mask has 4 × 2 texels, each 10 × 10 on the button. This point is 25, 5 from the top left
    // corner, which is texel (2, 0) and opaque. The button's centre would fall on texel (2, 1),
    // which is transparent, and the press would miss.
    pointAt(Vector2(105, 95));
    frame();
    const int before = plays();
    press();
    EXPECT_EQ(plays() - before, 1);
    release();
}

TEST_F(Buttons, MaskedHitsFollowTheOpaqueTexelsStretchedOverTheButton)
{
    cButtonPrototype* b = new cButtonPrototype(root.get());
    // Centred at 20, 10 the button spans 0..40 and 0..20, so the points below are also offsets
    // into it. It is neither shown nor enabled, which the hit test does not need.
    TreeXML xml({{L"position", L"20,10"}, {L"size", L"40,20"}, {L"texture_mask", L"ui/mask.png"}});
    b->loadXML(&xml);
    ASSERT_TRUE(b->hasHitMask());
    // Dividing x and y by 10 gives the texel: (15, 5) is column 1, row 0. The edges at 40 and 20
    // belong to the button but would give column 4 and row 2, so they count as the last column and
    // row.
    const struct {
        Vector2 point;
        Bool hit;
    } cases[] = {
        {{5, 5}, false},    // texel (0, 0)
        {{15, 5}, true},    // texel (1, 0)
        {{40, 5}, false},   // the right edge is the last column
        {{40, 20}, true},   // the bottom right corner is the last texel
        {{15, 20}, false},  // texel (1, 1)
        {{41, 5}, false},   // outside the rectangle
    };
    for (const auto& c : cases)
        EXPECT_EQ(b->pointInRect(c.point), c.hit) << c.point.x << "," << c.point.y;

    TreeXML off({{L"position", L"20,10"}, {L"size", L"40,20"}, {L"texture_mask", L""}});
    b->loadXML(&off);
    EXPECT_FALSE(b->hasHitMask());
    // The same point missed above on texel (0, 0); without a mask the whole rectangle is hit.
    EXPECT_TRUE(b->pointInRect(Vector2(5, 5)));
}

namespace {

// Kept outside the test because a handler is a plain function and gets only the view it is called
// for.
cButtonPrototype* victim = nullptr;
void deleteVictim(cView*)
{
    delete victim;
    // Lets the test see that the handler ran, and makes a further call harmless.
    victim = nullptr;
}

} // namespace

TEST_F(Buttons, AHandlerMayDeleteAButtonStillWaitingInTheHitList)
{
    cButtonPrototype* front = button(1, Vector2(100, 100), 2.0f);
    victim = button(2, Vector2(100, 100), 1.0f);
    // Replaces the recording handler, so the front button logs nothing either and any entry would
    // have to come from the victim.
    front->setHoverHandler(&deleteVictim);
    pointAt(Vector2(100, 100));
    // Both buttons are under the pointer and the front one is served first, so the victim is
    // destroyed before its turn in the same pass.
    frame();
    EXPECT_EQ(front->getState(), BS_HOVER);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(events(), Log{}) << "the deleted button was not called";
    EXPECT_EQ(cButtonPrototype::getButtonList().size(), 1u);
}

namespace {

// Counts its hit tests.
class TestedButton : public cButtonPrototype {
public:
    using cButtonPrototype::cButtonPrototype;
    // The hit result is the base class's own; only the calls are counted.
    Bool pointInRect(const Vector2& _point) override
    {
        ++tests;
        return cButtonPrototype::pointInRect(_point);
    }
    int tests = 0;
};

} // namespace

TEST_F(Buttons, AStillPointerOverStillButtonsIsNotTestedAgain)
{
    TestedButton* b = new TestedButton(root.get());
    b->setPosition(Vector2(100, 100));
    b->setSize(Vector2(40, 20));
    b->show();
    b->enable();
    // A picture that moves every frame beside the buttons, as an arrow does.
    cControl* arrow = new cControl(root.get());
    arrow->show();
    pointAt(Vector2(100, 100));
    frame();
    // The first frame hovers the button; the second runs before the count is taken, so the count
    // starts from a settled scene.
    frame();
    ASSERT_EQ(b->getState(), BS_HOVER);
    const int tested = b->tests;
    for (int i = 1; i <= 5; ++i) {
        // The control really moves each time, from x 10 to 50, but it is no button and so gives no
        // reason for a new hit test.
        arrow->setPosition(Vector2(10.0f * Float(i), 0));
        frame();
    }
    EXPECT_EQ(b->tests, tested);
    pointAt(Vector2(101, 100));
    frame();
    // Exactly one more: the pointer is still inside, and one pass tests the button once.
    EXPECT_EQ(b->tests, tested + 1) << "a pointer that moves is tested at once";
}

// Each change under a still pointer (or of the pointer) reaches the button on
// the next frame, after frames that skipped the hover walk.
TEST_F(Buttons, AHoverSkippedUnderAStillPointerSeesEveryChange)
{
    struct sScene {
        cControl* parent;
        cButtonPrototype* button;
    };
    using Step = std::function<void(sScene&)>;
    // Each case starts with the button over x 80..120 and the pointer at (200, 100), off it,
    // unless "before" changes that. A parent moved to (100, 0) puts the button at (200, 100); a
    // width of 250 stretches it over x -25..225.
    const struct {
        const char* what;
        Step before;
        Step change;
        eButtonState end;
    } cases[] = {
        {"the pointer moves onto it", nullptr, [this](sScene&) { pointAt(Vector2(100, 100)); }, BS_HOVER},
        {"it moves under the pointer", nullptr, [](sScene& s) { s.button->setPosition(Vector2(200, 100)); },
         BS_HOVER},
        {"its parent carries it under the pointer", nullptr,
         [](sScene& s) { s.parent->setPosition(Vector2(100, 0)); }, BS_HOVER},
        {"it grows under the pointer", nullptr, [](sScene& s) { s.button->setSize(Vector2(250, 20)); },
         BS_HOVER},
        {"it moves away from the pointer", [this](sScene&) { pointAt(Vector2(100, 100)); },
         [](sScene& s) { s.button->setPosition(Vector2(300, 300)); }, BS_NORMAL},
        {"it is unlocked under the pointer",
         [this](sScene& s) {
             pointAt(Vector2(100, 100));
             s.button->lock();
         },
         [](sScene& s) { s.button->unlock(); }, BS_HOVER},
        {"its parent shows it again under the pointer",
         [this](sScene& s) {
             // With the parent hidden the button is not hovered although the pointer is on it, so
             // showing the parent is the only change left to see.
             pointAt(Vector2(100, 100));
             s.parent->hide();
         },
         [](sScene& s) { s.parent->show(); }, BS_HOVER},
        {"a deep button comes in front of it",
         [this](sScene& s) {
             pointAt(Vector2(100, 100));
             s.button->setDeepProcessing(true);
         },
         [this](sScene&) { button(2, Vector2(100, 100), 5.0f)->setDeepProcessing(true); }, BS_NORMAL},
        {"the deep button in front of it goes",
         [this](sScene& s) {
             pointAt(Vector2(100, 100));
             s.button->setDeepProcessing(true);
             // The newcomer at depth 5 takes the hover, which leaves the scene's button normal
             // until it is gone.
             button(2, Vector2(100, 100), 5.0f)->setDeepProcessing(true);
         },
         [](sScene&) {
             for (cButtonPrototype* other : cButtonPrototype::getButtonList())
                 if (other->getTag() == 2) {
                     delete other;
                     // The deleted button has left the list being walked, so the loop must not go
                     // on from it.
                     break;
                 }
         },
         BS_HOVER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sScene scene{};
        scene.parent = new cControl(root.get());
        scene.parent->show();
        scene.parent->enable();
        scene.button = new cButtonPrototype(scene.parent);
        scene.button->setPosition(Vector2(100, 100));
        scene.button->setSize(Vector2(40, 20));
        scene.button->show();
        scene.button->enable();
        pointAt(Vector2(200, 100));
        if (c.before)
            c.before(scene);
        // The first frame settles the starting state; in the other two nothing has changed, so the
        // hover walk can be skipped.
        frame();
        frame();
        frame();
        // Without this a case could pass although its change was never noticed.
        ASSERT_NE(scene.button->getState(), c.end) << "the case starts where it should end";
        c.change(scene);
        frame();
        EXPECT_EQ(scene.button->getState(), c.end);
        // Walks a copy, since each deletion takes a button out of the real list. Only buttons
        // directly under the root are deleted here; the scene's own goes with its parent below.
        for (cButtonPrototype* other : std::vector<cButtonPrototype*>(cButtonPrototype::getButtonList()))
            if (other != scene.button && other->getParent() == root.get())
                delete other;
        delete scene.parent;
    }
}
