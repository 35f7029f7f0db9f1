// Buttons that show their state: a texture per state (with the normal picture
// standing in for missing ones), a frame per state, and the check button that
// flips on every release ending a press and shows its tick accordingly.

#include "unit/Ui/ButtonScratch.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cButton.h"
#include "engine/Ui/cCheckButton.h"
#include "engine/resources/iResource.h"

using namespace Engine;
using namespace UiTest;

namespace {

class PictureButtons : public ButtonScratch {};

// Name of the picture the control shows, or "-" when it has none; the list is checked first so
// that getPicture is not used on an empty one.
String shown(cControl* _control)
{
    return _control->getPictures().empty() ? String("-") : _control->getPicture()->getName();
}

std::vector<std::pair<String, iXML*>> noChildren() { return {}; }

} // namespace

TEST_F(PictureButtons, EachStateShowsItsTextureOrKeepsThePictureShown)
{
    // The second row gives only a hover texture, so disabled and pressed must fall back to normal.
    // The third gives none, and the control must stay without a picture in all four states.
    const struct {
        ATTRIBUTE_MAP attributes;
        String disabled, normal, hover, pressed;
    } cases[] = {
        {{{L"Picture", L"ui/normal.png"},
          {L"texture_hover", L"ui/hover.png"},
          {L"texture_pressed", L"ui/pressed.png"},
          {L"texture_disabled", L"ui/disabled.png"}},
         "ui/disabled.png", "ui/normal.png", "ui/hover.png", "ui/pressed.png"},
        {{{L"Picture", L"ui/normal.png"}, {L"texture_hover", L"ui/hover.png"}},
         "ui/normal.png", "ui/normal.png", "ui/hover.png", "ui/normal.png"},
        {{}, "-", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        cButton* b = new cButton(root.get());
        ATTRIBUTE_MAP attributes = c.attributes;
        attributes[L"Visible"] = L"1";
        attributes[L"Enable"] = L"1";
        FakeXML xml(attributes);
        b->loadXML(&xml);
        // Normal comes last because the check after the loop expects the normal picture to be
        // still shown. Hover comes just before pressed, so in the second row the fallback has to
        // put the normal picture back instead of leaving the hover one.
        const std::pair<eButtonState, String> looks[] = {
            {BS_HOVER, c.hover}, {BS_PRESSED, c.pressed}, {BS_DISABLED, c.disabled}, {BS_NORMAL, c.normal}};
        for (const auto& look : looks) {
            b->setState(look.first);
            EXPECT_EQ(shown(b), look.second) << "state " << look.first;
            // A state change replaces the picture; adding to the list would let it grow with each
            // state.
            EXPECT_LE(b->getPictures().size(), 1u);
        }
        // A state outside the table changes nothing.
        b->setStatePicture(eButtonState(7));
        EXPECT_EQ(shown(b), c.normal);
        delete b;
    }
}

TEST_F(PictureButtons, StateTexturesLiveAsLongAsTheButton)
{
    cButton* b = new cButton(root.get());
    FakeXML xml({{L"Picture", L"ui/normal.png"}, {L"texture_hover", L"ui/hover.png"}});
    b->loadXML(&xml);
    b->setState(BS_NORMAL);
    // Clearing drops the textures that nobody holds. The hover texture has not been shown yet, so
    // finding it afterwards proves that the button itself holds it from the load on.
    resources->clearResources();
    ASSERT_NE(resources->getLoadedResource("ui/hover.png"), nullptr) << "held while not shown";
    b->setState(BS_HOVER);
    EXPECT_EQ(shown(b), "ui/hover.png");
    delete b;
    resources->clearResources();
    EXPECT_EQ(resources->getLoadedResource("ui/hover.png"), nullptr) << "given back with the button";
    EXPECT_EQ(resources->getLoadedResource("ui/normal.png"), nullptr);
}

// The element asks for PlayAnimation, but the frame has to depend on the state alone, so the load
// must leave playing switched off.
TEST_F(PictureButtons, AFrameButtonShowsTheFrameOfItsStateFromTheLoadOn)
{
    cAnimButton* b = new cAnimButton(root.get());
    FakeXML xml({{L"Visible", L"1"},
                 {L"Enable", L"1"},
                 {L"frames_count", L"4"},
                 {L"anim_columns", L"4"},
                 {L"PlayAnimation", L"1"},
                 {L"frame_normal", L"1"},
                 {L"frame_hover", L"2"},
                 {L"frame_pressed", L"3"},
                 {L"frame_disabled", L"0"}});
    b->loadXML(&xml);
    EXPECT_EQ(b->getState(), BS_NORMAL);
    EXPECT_EQ(b->getAnimFrame(), 1u) << "the enabling had set the state before the frames were read";
    EXPECT_FALSE(b->getPlayAnimation());
    // Moves the pointer away so that the coming frame does not turn the button to hover.
    pointAt(Vector2(300, 300));
    frame(0.3f);
    EXPECT_EQ(b->getAnimFrame(), 1u) << "never played";
    // Ends on normal, so that the call with a state outside the table, right after the loop, can
    // expect frame 1 to be unchanged.
    const std::pair<eButtonState, UInt> frames[] = {{BS_HOVER, 2}, {BS_PRESSED, 3}, {BS_DISABLED, 0}, {BS_NORMAL, 1}};
    for (const auto& f : frames) {
        b->setState(f.first);
        EXPECT_EQ(b->getAnimFrame(), f.second) << "state " << f.first;
    }
    b->setStatePicture(eButtonState(9));
    EXPECT_EQ(b->getAnimFrame(), 1u);

    cAnimButton copy(*b);
    EXPECT_EQ(copy.getFrameNormal(), 1u);
    EXPECT_EQ(copy.getFrameHover(), 2u);
    EXPECT_EQ(copy.getFramePressed(), 3u);
    EXPECT_EQ(copy.getFrameDisabled(), 0u);
}

namespace {

// Shared by the tests because the handler is a plain function without a place for its own data; a
// test that reads it clears it first.
Log changes;
void onChange(cView*, Bool _checked) { changes.push_back(_checked ? "on" : "off"); }

} // namespace

TEST_F(PictureButtons, ACheckButtonFlipsOnEveryReleaseEndingAPress)
{
    changes.clear();
    cCheckButton* b = new cCheckButton(root.get());
    FakeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"position", L"100,100"}, {L"size", L"40,20"}});
    b->loadXML(&xml);
    b->setChangeHandler(&onChange);
    // The first release is on the button and the second far outside it. Both must flip the flag,
    // first on and then off, since what counts is the press that came before and not where the
    // pointer ends.
    const Vector2 releases[] = {Vector2(100, 100), Vector2(300, 300)};
    for (const Vector2& at : releases) {
        pointAt(Vector2(100, 100));
        // Lets the button notice the pointer over it before the press arrives.
        frame();
        press();
        pointAt(at);
        release();
    }
    EXPECT_EQ(changes, (Log{"on", "off"}));
    EXPECT_EQ(b->getState(), BS_NORMAL) << "released outside";

    // The flag is off after two flips, so a lock that failed would show up as a third entry and a
    // set flag.
    b->lock();
    pointAt(Vector2(100, 100));
    frame();
    press();
    release();
    EXPECT_EQ(changes.size(), 2u) << "a locked button does not flip";
    EXPECT_FALSE(b->getChecked());
}

TEST_F(PictureButtons, TheTickFollowsTheFlagInProcessAndLoad)
{
    changes.clear();
    // Declared before the element that refers to it by pointer, so it is alive during the load.
    TreeXML tickNode(ATTRIBUTE_MAP{{L"Picture", L"ui/tick.png"}, {L"Visible", L"1"}});
    TreeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"Checked", L"1"}}, {{"Tick", &tickNode}});
    cCheckButton* b = new cCheckButton(root.get());
    // Set before the load, so the empty list at the end covers the Checked attribute as well as
    // setChecked.
    b->setChangeHandler(&onChange);
    EXPECT_FALSE(b->getTick()->isVisible());
    b->loadXML(&xml);
    EXPECT_TRUE(b->getTick()->isVisible()) << "shown at once, without a frame";
    EXPECT_EQ(shown(b->getTick()), "ui/tick.png");

    // Changes only the flag; the tick's visibility is brought in line when the button is processed
    // in the next frame, whereas the load does it at once.
    b->setChecked(false);
    EXPECT_TRUE(b->getTick()->isVisible()) << "the tick waits for the next frame";
    frame();
    EXPECT_FALSE(b->getTick()->isVisible());
    EXPECT_TRUE(changes.empty()) << "setting the flag calls no handler";

    // Without a tick element the tick has no picture, and that is no failure.
    TreeXML bare({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"Checked", L"1"}}, noChildren());
    cCheckButton* plain = new cCheckButton(root.get());
    // The tick exists without its element too, so it can follow the flag; it merely has nothing to
    // draw.
    plain->loadXML(&bare);
    EXPECT_TRUE(plain->getTick()->isVisible());
    EXPECT_EQ(shown(plain->getTick()), "-");
}
