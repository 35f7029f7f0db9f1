// The buy-time dialog: pack prices (decimal and "0x…", a pack without its
// values), the packs enabled against the player's stars, a purchase with and
// without the flying effect, a flight that arrives after the level has gone,
// and the ways the dialog closes.

#include "unit/Game/LevelPanelFixture.h"

#include "Common/cApplication.h"
#include "Common/cScrollableList.h"
#include "Game/cBuyTimeDialog.h"
#include "Game/cCurrencyText.h"

#include "engine/Ui/cTextAnimButton.h"

#include <string>
#include <vector>

using namespace LevelPanelTest;

namespace {

// Given to open() by the tests in which the bought time first has to travel to the level bar.
// Where open() gets no effect, the time is added within the onButton call itself.
const char* const kFlyingEffect = "<AppendStepsEffect LiveTime=\"5\"/>";

class BuyTimeDialogTest : public LevelPanelFixture {
protected:
    void SetUp() override
    {
        LevelPanelFixture::SetUp();
        const std::string button = " Picture=\"ui/button.png\" anim_columns=\"4\" anim_rows=\"1\" frames_count=\"4\" "
                                   "frame_disabled=\"3\" size=\"140,44\" Visible=\"1\" Enable=\"1\"";
        // The packs cover three ways of reading a price: 40 in decimal, 0x64 as 100, and no Price,
        // which must come out as 0 so that any number of stars covers it. The dialog starts hidden
        // and disabled, which is why shown() calls both show() and enable().
        putData("game/buytimedialog.xml",
                "<BuyTimeDialog Picture=\"ui/frame.png\" position=\"400,300\" size=\"360,380\" CloseByMouse=\"1\" "
                "CloseByEscape=\"1\" EffectMoveSpeed=\"1000\" Visible=\"0\" Enable=\"0\">"
                "<CoinsText Font=\"fonts/body.fnt\" Texture=\"fonts/body.png\" Localized=\"0\" position=\"400,140\" "
                "Visible=\"1\" Enable=\"1\"/>"
                "<List position=\"400,280\" size=\"300,200\" Visible=\"1\" Enable=\"1\">"
                "<Mask Picture=\"ui/frame.png\" position=\"400,280\" size=\"300,200\" Visible=\"1\" Enable=\"1\"/>"
                "<Layout position=\"400,280\" size=\"300,200\" Visible=\"1\" Enable=\"1\"/></List>"
                "<BuyButtons>"
                "<Small Packs=\"30\" Price=\"40\"" + button + "/>"
                "<Large Packs=\"90\" Price=\"0x64\"" + button + "/>"
                "<Broken Packs=\"5\"" + button + "/>"
                "</BuyButtons>"
                "<BackButton position=\"400,440\"" + button + "/>"
                "</BuyTimeDialog>");
    }
    void TearDown() override
    {
        // shown() hands out a plain pointer that this class does not keep, so the dialog is
        // fetched through its singleton access. It goes before the base teardown because it was
        // built on the fixture's root.
        if (cBuyTimeDialog::exists())
            delete cBuyTimeDialog::getInstance();
        // The hook is static and outlives the test, so without this the next test would start with
        // a hook to a deleted dialog.
        cApplication::buyTimeDialogHook = nullptr;
        LevelPanelFixture::TearDown();
    }

    cBuyTimeDialog* shown()
    {
        cBuyTimeDialog* dialog = new cBuyTimeDialog(root.get());
        dialog->show();
        dialog->enable();
        frame();
        return dialog;
    }
    // The pack buttons in document order: small (30 for 40), large (90 for 100), broken.
    std::vector<cView*> packButtons(const cBuyTimeDialog* _dialog) const
    {
        std::vector<cView*> buttons(3, nullptr);
        // The packs are keyed by button, so the iteration order says nothing about the document
        // order. The slot comes from the pack size instead: 30 gives 0, 90 gives 1 and anything
        // else, here the 5 of the broken pack, gives 2. A pack that was not loaded leaves its slot
        // null.
        for (const auto& [button, pack] : _dialog->getPacks())
            buttons[pack.Packs == 30 ? 0 : pack.Packs == 90 ? 1 : 2] = button;
        return buttons;
    }
    void mouse(Bool _press, const Vector2& _at)
    {
        pointAt(_at);
        system->mouse->records.push_back({kMouseButtonOffset, _press ? UInt(kInputPressedBit) : 0u});
        frame();
    }
    static std::vector<bool> enabled(const std::vector<cView*>& _buttons)
    {
        std::vector<bool> states;
        for (cView* button : _buttons)
            states.push_back(button->isEnabled());
        return states;
    }
};

TEST_F(BuyTimeDialogTest, PricesAreReadInDecimalOrHexAndPacksFollowTheStars)
{
    open(99);
    cBuyTimeDialog* dialog = shown();
    ASSERT_EQ(dialog->getPacks().size(), 3u);
    EXPECT_EQ(dialog->getList()->getItemCount(), 3u);
    EXPECT_FLOAT_EQ(dialog->getEffectMoveSpeed(), 1000.0f);
    const std::vector<cView*> buttons = packButtons(dialog);
    EXPECT_EQ(dialog->getPacks().at(buttons[0]).Price, 40u);
    EXPECT_EQ(dialog->getPacks().at(buttons[1]).Price, 100u) << "\"0x64\"";
    EXPECT_EQ(dialog->getPacks().at(buttons[2]).Price, 0u) << "no Price of its own: not the previous pack's";
    EXPECT_EQ(dialog->getCoinsText()->getCurrent(), 99u);

    EXPECT_EQ(enabled(buttons), (std::vector<bool>{true, false, true}));
    cPlayer::getInstance()->setStars(100);
    dialog->updatePacks();
    EXPECT_EQ(enabled(buttons), (std::vector<bool>{true, true, true}));
    cPlayer::getInstance()->setStars(39);
    // There is no updatePacks() call here: show() must refresh the buttons itself, and 39 is one
    // star too few for the 40 pack.
    dialog->show();
    EXPECT_EQ(enabled(buttons), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(dialog->getCoinsText()->getCurrent(), 39u) << "showing jumps the counter";
}

TEST_F(BuyTimeDialogTest, ExactStarsBuyThePackAndDisableEveryPricedOne)
{
    open(100, kFlyingEffect);
    cBuyTimeDialog* dialog = shown();
    const std::vector<cView*> buttons = packButtons(dialog);
    cBuyTimeDialog::onButton(buttons[1]);
    EXPECT_EQ(stars(), 0u) << "charged at once";
    EXPECT_EQ(enabled(buttons), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(dialog->getCoinsText()->getValue(), 0u);
    EXPECT_EQ(levelBar->getTime(), 10.0f) << "nothing before the effect arrives";
    EXPECT_EQ(plays(), 0);

    // A press that reaches a pack it cannot pay buys nothing.
    cBuyTimeDialog::onButton(buttons[0]);
    // The button is already disabled, but onButton was called directly, so the refusal has to come
    // from comparing 0 stars with the price of 40.
    EXPECT_EQ(stars(), 0u);

    // Two seconds of frames let the effect arrive: 10 on the bar plus 90 from the pack gives 100.
    // The 60 frames further down show that the time is not added again.
    frames(20, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 100.0f) << "the pack's 90 added once on arrival";
    EXPECT_EQ(plays(), 1) << "UseTimeBonus";
    EXPECT_TRUE(levelBar->isChanging()) << "the display follows gradually";
    frames(60, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 100.0f);
    EXPECT_TRUE(dialog->isVisible()) << "a purchase leaves the dialog open";
}

TEST_F(BuyTimeDialogTest, WithoutAnEffectTheTimeComesAtOnce)
{
    open(50);
    cBuyTimeDialog* dialog = shown();
    // 50 stars less 40 leave 10, and 10 on the bar plus 30 gives 40, with no frame run in between.
    cBuyTimeDialog::onButton(packButtons(dialog)[0]);
    EXPECT_EQ(stars(), 10u);
    EXPECT_EQ(levelBar->getTime(), 40.0f);
    EXPECT_EQ(plays(), 1);
}

TEST_F(BuyTimeDialogTest, AFlightArrivingAfterTheLevelHasGoneChangesNothing)
{
    open(100, kFlyingEffect);
    cBuyTimeDialog* dialog = shown();
    cBuyTimeDialog::onButton(packButtons(dialog)[0]);
    EXPECT_EQ(stars(), 60u);
    // The link to the bar is cut while the effect is under way, so the arrival finds no level. The
    // 30 frames that follow cover more time than the 20 that sufficed in the effect test above.
    cLevelLinks::getLevelTimeBar = nullptr;
    frames(30, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 10.0f);
    EXPECT_EQ(plays(), 0);

    // Nor does a press without a level take stars.
    cBuyTimeDialog::onButton(packButtons(dialog)[0]);
    EXPECT_EQ(stars(), 60u);

    // An effect freed on the way (a module change) goes without a leak or a failure.
    cLevelLinks::getLevelTimeBar = [] { return levelBar; };
    cBuyTimeDialog::onButton(packButtons(dialog)[0]);
    // Frees the second effect before it can arrive. That purchase takes the stars from 60 to 20
    // and still brings its 30, from 10 to 40; the 30 of the first purchase are not made up.
    registry->freeAll();
    frame();
    EXPECT_EQ(stars(), 20u);
    EXPECT_EQ(levelBar->getTime(), 40.0f) << "the stars paid still bring their time";
}

TEST_F(BuyTimeDialogTest, BackAndEscapeCloseButAClickOutsideDoesNot)
{
    open(10);
    cBuyTimeDialog* dialog = shown();
    EXPECT_EQ(cApplication::buyTimeDialogHook ? cApplication::buyTimeDialogHook() : nullptr, dialog)
        << "the application reaches the dialog to close it on focus loss";

    // The point 20,20 lies outside the frame and the layout sets CloseByMouse, yet the dialog must
    // stay. The 20 frames after the click give a close time to finish, so a gradual one would be
    // noticed too.
    mouse(true, Vector2(20, 20));
    mouse(false, Vector2(20, 20));
    frames(20, 0.1f);
    EXPECT_TRUE(dialog->isVisible());

    cBuyTimeDialog::onButton(dialog->getBackButton());
    frames(20, 0.1f);
    EXPECT_FALSE(dialog->isVisible());

    dialog->show();
    dialog->enable();
    frame();
    key(KEY_ESCAPE);
    frames(20, 0.1f);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
