// The shipped buy-steps panel, buy-time dialog, finish-level panel and hearts
// button: they load from their documents with every picture they name, prices
// and amounts are set, the flying effect lives long enough to reach the level's
// time bar, and the suns' effects exist and draw over the panel.

#include "unit/Game/LevelPanelFixture.h"

#include "Common/cScrollableList.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cBuyTimeDialog.h"
#include "Game/cFinishLevelPanel.h"
#include "Shop/cHeartsButton.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <filesystem>

using namespace LevelPanelTest;

namespace {

// Builds the buying panels, the finish panel and the hearts button from the real game documents
// and checks their numbers, sizes and drawing order. SetUp lays the shipped files over the
// fixture's data, then a test calls open(), with the shipped effects where it needs them, before
// it creates a panel. Flight times are compared with values read straight from the documents, so
// no level screen has to run. Where the system log is searched for "not found", it catches missing
// resources that sizes alone would not show.
class LevelPanelDataTest : public LevelPanelFixture {
protected:
    void SetUp() override
    {
        LevelPanelFixture::SetUp();
        namespace fs = std::filesystem;
        // A document or picture that a tested panel starts to use must be added to this list, or
        // it will not be among the copied files.
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* file :
             {"game/buystepspanel.xml", "game/game.xml", "game/buytimedialog.xml", "shop/heartsbutton.xml",
              "textures/shop/heart.png", "textures/shop/heart_plate.png", "textures/game/sun_bronze.png",
              "textures/game/sun_silver.png", "textures/game/sun_gold.png", "textures/game/sun_unlit.png", "ui/captions/play.png", "textures/preloader/bar_back.png",
              "fonts/title.fnt", "fonts/title.png", "ui/arrow_up.png", "ui/arrow_down.png", "sys/strings.xml",
              "sounds/uiclick.wav", "sounds/uihover.wav"}) {
            // copy_file does not create folders, so the parent comes first. Existing files are
            // overwritten so that the shipped version wins over one the base fixture wrote. A
            // missing shipped file throws here, before any test body runs.
            fs::create_directories((data / file).parent_path());
            fs::copy_file(shipped / file, data / file, fs::copy_options::overwrite_existing);
        }
    }
    void TearDown() override
    {
        // Tests create different panels, so each is deleted only if it exists. The panels go
        // before the root view, and the hearts button is looked for after it, since it may have
        // been created without a parent or have gone with one.
        if (cBuyStepsPanel::exists())
            delete cBuyStepsPanel::getInstance();
        if (cBuyTimeDialog::exists())
            delete cBuyTimeDialog::getInstance();
        root.reset();
        if (cHeartsButton::exists())
            delete cHeartsButton::getInstance();
        LevelPanelFixture::TearDown();
    }
    // The shipped effects, between the root's tags.
    static std::string shippedEffects()
    {
        const std::string effects =
            TestSupport::readFile(std::filesystem::path(SHIPPED_DATA_DIR) / "effects/effects.xml");
        // 9 is the length of the opening tag, and the last closing tag ends the cut:
        // "<Effects><A/></Effects>" gives from = 9 and an end at 13, leaving "<A/>". The outer
        // tags are dropped because open() takes only the entries.
        const size_t from = effects.find("<Effects>") + 9;
        return effects.substr(from, effects.rfind("</Effects>") - from);
    }
    Vector2 timeBarPosition()
    {
        Vector2 position;
        iXML* node = nullptr;
        if (resources->getXML("Game/Game.xml")->get("TimeBar", node))
            fromString((*node)[L"position"], position);
        return position;
    }
    Float effectLiveTime(const char* _id)
    {
        // Stays 0 when the effect is absent, so a caller's check that it outlasts something fails
        // instead of passing by chance.
        Float liveTime = 0.0f;
        iXML* effect = nullptr;
        if (resources->getXML("Effects/Effects.xml")->get(_id, effect))
            fromString((*effect)[L"LiveTime"], liveTime);
        return liveTime;
    }
    static std::string text(const cMultilineText* _text)
    {
        const WString& wide = _text->getText();
        // Narrows character by character, which is right only for plain ASCII captions.
        return std::string(wide.begin(), wide.end());
    }
};

TEST_F(LevelPanelDataTest, TheShippedPanelSellsStepsThatArriveBeforeTheirEffectEnds)
{
    // The shipped effects, between the root's tags.
    const std::string effects = TestSupport::readFile(std::filesystem::path(SHIPPED_DATA_DIR) / "effects/effects.xml");
    const size_t from = effects.find("<Effects>") + 9;
    // The player starts without stars, which is why the count reads 0 and the Yes button is
    // disabled below.
    open(0, effects.substr(from, effects.rfind("</Effects>") - from));
    cBuyStepsPanel* panel = new cBuyStepsPanel();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_GT(panel->getCost(), 0u);
    EXPECT_GT(panel->getStepsCount(), 0u);
    // The level's budget is moves in every other word of the game.
    EXPECT_EQ(text(panel->getCaptionText()), "Buy " + std::to_string(panel->getStepsCount()) + " moves for " +
                                                 std::to_string(panel->getCost()) + " stars?");
    EXPECT_EQ(text(panel->getCountText()), "Stars: 0");
    EXPECT_FALSE(panel->getYesButton()->isEnabled());
    EXPECT_GT(panel->getYesButton()->getSize().x, 0.0f);
    EXPECT_GT(panel->getBackButton()->getSize().x, 0.0f);

    Vector2 timeBar;
    iXML* node = nullptr;
    // Asserted rather than expected, because the node is dereferenced on the next line.
    ASSERT_TRUE(resources->getXML("Game/Game.xml")->get("TimeBar", node));
    fromString((*node)[L"position"], timeBar);
    iXML* effect = nullptr;
    ASSERT_TRUE(resources->getXML("Effects/Effects.xml")->get("AppendStepsEffect", effect));
    Float liveTime = 0.0f;
    fromString((*effect)[L"LiveTime"], liveTime);
    // Distance over speed gives seconds: 300 units at 600 a second would take 0.5 s, and the
    // effect would have to live longer than that. Moving the time bar or the button, or slowing
    // the effect, can break this.
    const Float flight = (timeBar - panel->getYesButton()->getPosition()).length() / panel->getEffectMoveSpeed();
    EXPECT_GT(liveTime, flight);
}

TEST_F(LevelPanelDataTest, TheShippedHeartsButtonHasItsTwoPictures)
{
    open(0);
    cHeartsButton* button = new cHeartsButton(nullptr);
    ASSERT_EQ(button->getBackgroundPictures().size(), 2u);
    for (cPicture* picture : button->getBackgroundPictures())
        EXPECT_GT(picture->getSize().x, 0.0f);
    // A missing picture may only leave a line in the log, so the log is checked as well as the
    // sizes.
    EXPECT_EQ(syslog().find("not found"), std::string::npos) << syslog();
}

TEST_F(LevelPanelDataTest, TheShippedBuyTimeDialogSellsTwoPacksThatArriveBeforeTheirEffectEnds)
{
    open(0, shippedEffects());
    cBuyTimeDialog* dialog = new cBuyTimeDialog(root.get());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(dialog->getPacks().size(), 2u);
    EXPECT_EQ(dialog->getList()->getItemCount(), 2u);
    // Each pack's button is its own starting point, so the flight is measured per button; the one
    // farthest from the time bar sets the limit.
    for (const auto& [button, pack] : dialog->getPacks()) {
        EXPECT_GT(pack.Packs, 0u);
        EXPECT_GT(pack.Price, 0u);
        EXPECT_FALSE(button->isEnabled()) << "a player without stars can buy none";
        const Float flight = (timeBarPosition() - static_cast<cControl*>(button)->getPosition()).length() /
                             dialog->getEffectMoveSpeed();
        EXPECT_GT(effectLiveTime("AppendStepsEffect"), flight);
    }
    EXPECT_GT(dialog->getBackButton()->getSize().x, 0.0f);
    EXPECT_EQ(syslog().find("not found"), std::string::npos) << syslog();
}

TEST_F(LevelPanelDataTest, TheShippedFinishPanelHasItsSunsFramesAndEffectsOverIt)
{
    open(0, shippedEffects());
    iXML* node = nullptr;
    ASSERT_TRUE(resources->getXML("Game/Game.xml")->get("FinishLevelPanel", node));
    for (Int backIndex = 1; backIndex <= 4; ++backIndex) {
        SCOPED_TRACE(backIndex);
        // The hook below is a lambda without captures, which can read a static local but not the
        // loop variable. A static is initialised only once, hence the separate assignment on every
        // pass.
        static Int current = 0;
        current = backIndex;
        // Set before the panel is built and loaded, so that it picks this background, and cleared
        // right after so the hook does not reach later tests.
        cLevelLinks::getLevelBackIndex = [] { return current; };
        cFinishLevelPanel* panel = new cFinishLevelPanel(root.get());
        panel->loadXML(node);
        cLevelLinks::getLevelBackIndex = nullptr;
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(panel->isCloseByEscape());
        ASSERT_NE(panel->getBack(), nullptr);
        // A greater depth is drawn over a smaller one: the panel is lowest, then its background,
        // then the suns and their effects. An effect at or below the background's depth would be
        // hidden by it.
        EXPECT_GT(panel->getBack()->getDeep(), panel->getDeep());
        EXPECT_FALSE(panel->getHeart()->isVisible());
        for (UInt k = 0; k < 3; ++k) {
            EXPECT_GT(panel->getSun(k)->getSize().x, 0.0f);
            EXPECT_GT(panel->getSun(k)->getDeep(), panel->getBack()->getDeep());
        }
        for (cPyroEffect* effect : panel->getSunEffects()) {
            // Stops the test before a missing effect is dereferenced.
            ASSERT_NE(effect, nullptr);
            EXPECT_GT(effect->getDeep(), panel->getBack()->getDeep());
        }
        // Frees this pass's panel before the next background builds another under the same root.
        delete panel;
    }
    // Zero would also mean that the entry is missing from the effects document.
    EXPECT_GT(effectLiveTime("SunAppearing"), 0.0f) << "a sun's burst must end";
    EXPECT_EQ(syslog().find("not found"), std::string::npos) << syslog();
}

TEST_F(LevelPanelDataTest, TheShippedFinishPanelHoldsItsPlayButtonAndHeart)
{
    // The panel takes the shop's hearts button over where the button's own layout
    // places it: that place lies inside the panel's frame, clear of its edge.
    open(0);
    iXML* node = nullptr;
    ASSERT_TRUE(resources->getXML("Game/Game.xml")->get("FinishLevelPanel", node));
    cFinishLevelPanel* panel = new cFinishLevelPanel(root.get());
    panel->loadXML(node);
    // Escape and a click outside skip the count (the panel itself stays until Play).
    EXPECT_TRUE(panel->isCloseByEscape());
    EXPECT_TRUE(panel->isCloseByMouse());
    // The test creates no hearts button itself, so one that exists here came with the panel.
    ASSERT_TRUE(cHeartsButton::exists());
    cHeartsButton* button = cHeartsButton::getInstance();
    // The background pictures are measured separately, since they may reach beyond the button's
    // own rectangle.
    std::vector<cControl*> parts{button};
    for (cPicture* picture : button->getBackgroundPictures())
        parts.push_back(picture);
    const cRect frame = panel->getRect();
    // Smallest gap to the frame on every side: with a frame from 100 to 500, a part must lie
    // between 108 and 492.
    const Float edge = 8.0f;
    for (cControl* part : parts) {
        const cRect r = part->getRect();
        SCOPED_TRACE(testing::Message() << "part at " << r.left << "," << r.top << " to " << r.right << ","
                                        << r.bottom << "; frame " << frame.left << "," << frame.top << " to "
                                        << frame.right << "," << frame.bottom);
        // An empty rectangle could pass the four limits below, so the width is checked first.
        EXPECT_GT(r.right - r.left, 0.0f);
        EXPECT_GE(r.left, frame.left + edge);
        EXPECT_GE(r.top, frame.top + edge);
        EXPECT_LE(r.right, frame.right - edge);
        EXPECT_LE(r.bottom, frame.bottom - edge);
    }
    delete panel;
}

} // namespace
