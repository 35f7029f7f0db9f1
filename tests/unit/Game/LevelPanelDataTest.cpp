// The shipped buy-steps panel and hearts button: they load from their
// documents with every picture they name, the panel's price and steps are set,
// and the flying effect lives long enough to reach the level's time bar.

#include "unit/Game/LevelPanelFixture.h"

#include "Game/cBuyStepsPanel.h"
#include "Shop/cHeartsButton.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <filesystem>

using namespace LevelPanelTest;

namespace {

class LevelPanelDataTest : public LevelPanelFixture {
protected:
    void SetUp() override
    {
        LevelPanelFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* file : {"game/buystepspanel.xml", "game/game.xml", "shop/heartsbutton.xml",
                                 "textures/shop/heart.png", "textures/shop/heart_plate.png"}) {
            fs::create_directories((data / file).parent_path());
            fs::copy_file(shipped / file, data / file, fs::copy_options::overwrite_existing);
        }
    }
    void TearDown() override
    {
        if (cBuyStepsPanel::exists())
            delete cBuyStepsPanel::getInstance();
        if (cHeartsButton::exists())
            delete cHeartsButton::getInstance();
        LevelPanelFixture::TearDown();
    }
    static std::string text(const cMultilineText* _text)
    {
        const WString& wide = _text->getText();
        return std::string(wide.begin(), wide.end());
    }
};

TEST_F(LevelPanelDataTest, TheShippedPanelSellsStepsThatArriveBeforeTheirEffectEnds)
{
    // The shipped effects, between the root's tags.
    const std::string effects = TestSupport::readFile(std::filesystem::path(SHIPPED_DATA_DIR) / "effects/effects.xml");
    const size_t from = effects.find("<Effects>") + 9;
    open(0, effects.substr(from, effects.rfind("</Effects>") - from));
    cBuyStepsPanel* panel = new cBuyStepsPanel();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_GT(panel->getCost(), 0u);
    EXPECT_GT(panel->getStepsCount(), 0u);
    EXPECT_EQ(text(panel->getCaptionText()).find('%'), std::string::npos) << text(panel->getCaptionText());
    EXPECT_EQ(text(panel->getCountText()), "Stars: 0");
    EXPECT_FALSE(panel->getYesButton()->isEnabled());
    EXPECT_GT(panel->getYesButton()->getSize().x, 0.0f);
    EXPECT_GT(panel->getBackButton()->getSize().x, 0.0f);

    Vector2 timeBar;
    iXML* node = nullptr;
    ASSERT_TRUE(resources->getXML("Game/Game.xml")->get("TimeBar", node));
    fromString((*node)[L"position"], timeBar);
    iXML* effect = nullptr;
    ASSERT_TRUE(resources->getXML("Effects/Effects.xml")->get("AppendStepsEffect", effect));
    Float liveTime = 0.0f;
    fromString((*effect)[L"LiveTime"], liveTime);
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
    EXPECT_EQ(syslog().find("not found"), std::string::npos) << syslog();
}

} // namespace
