// The achievement popup: where it stands along its slide in, rest and slide
// out, with and without the level screen's offset, the default hiding offset,
// and the fields it fills.

#include "unit/MainMenu/AchievementFixture.h"

#include "engine/Ui/MultilineTextBox.h"

#include <cmath>

using namespace Engine;
using namespace AchievementTest;

namespace {

// Resting at (400, 100), 200 × 80; fields below the frame follow it.
std::string popupXml(const std::string& _offsets)
{
    return "<AchievementsPopup position=\"400,100\" size=\"200,80\" " + _offsets +
           "><FieldIcon position=\"330,100\" size=\"64,64\"/>"
           "<FieldText2 Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" String=\"left over\"/>"
           "</AchievementsPopup>";
}

class AchievementPopupTest : public AchievementFixture {
protected:
    cAchievementPopup& startPopup(const std::string& _offsets)
    {
        putData("achivments/achievementspopup.xml", popupXml(_offsets));
        start();
        new cPlayer(L"Ann");
        return popup();
    }
    // Shows the popup and steps to each time; the popup's y at each, or NAN once hidden.
    std::vector<float> ysAt(const std::vector<float>& _times)
    {
        popup().show(ACHIEVE_CRAZY_FROG);
        std::vector<float> ys;
        float now = 0.0f;
        for (float t : _times) {
            frame(t - now);
            now = t;
            ys.push_back(popup().isVisible() ? popup().getPosition().y : NAN);
        }
        return ys;
    }
};

} // namespace

TEST_F(AchievementPopupTest, SlidesInWithCubicEasingRestsAndSlidesOutLinearly)
{
    startPopup("hiding_offset=\"0,150\" game_offset=\"30,200\"");
    const std::vector<float> times = {0.0f, 0.5f, 1.0f, 2.5f, 4.0f, 4.08f, 4.2f};
    // 100 − 150 × k: k = 1 − u³ on the way in, the fraction of time_showdown on the way out.
    const std::vector<float> expected = {-50.0f, 100.0f - 150.0f * 0.875f, 100.0f, 100.0f, 100.0f, 25.0f, NAN};
    for (bool inLevel : {false, true}) {
        SCOPED_TRACE(inLevel ? "level screen visible" : "in the menus");
        if (inLevel) {
            auto* game = new cGame();
            game->show();
        }
        const std::vector<float> ys = ysAt(times);
        const float shift = inLevel ? 200.0f : 0.0f;
        for (size_t i = 0; i < times.size(); ++i) {
            SCOPED_TRACE("t = " + std::to_string(times[i]));
            if (std::isnan(expected[i]))
                EXPECT_TRUE(std::isnan(ys[i]));
            else
                EXPECT_NEAR(ys[i], expected[i] + shift, 0.01f);
        }
        EXPECT_EQ(popup().getPosition().x, inLevel ? 430.0f : 400.0f);
        EXPECT_FALSE(popup().isEnabled()) << "gone after 4.16 s";
    }
}

TEST_F(AchievementPopupTest, DamagedTimesKeepTheirDefaultsSoThePopupGoesWithinSeconds)
{
    // Tips wait while the popup is up: one that stayed would hold them for ever.
    for (const char* damaged : {"-1", "nan", "1e30", "4000000000"}) {
        SCOPED_TRACE(damaged);
        const std::string time = std::string("\"") + damaged + "\"";
        startPopup("time_show=" + time + " time_display=" + time + " time_showdown=" + time);
        popup().show(ACHIEVE_CRAZY_FROG);
        for (int f = 0; f < 300 && popup().isVisible(); ++f)
            frame(0.1f);
        EXPECT_FALSE(popup().isVisible());
        TearDown();
        SetUp();
    }
}

TEST_F(AchievementPopupTest, WithoutAHidingOffsetItComesFromOnePopupHeightAbove)
{
    startPopup("");
    EXPECT_EQ(popup().getHidingOffset(), Vector2(0.0f, 80.0f));
    EXPECT_EQ(popup().getRestingPosition(), Vector2(400.0f, 100.0f));
    const std::vector<float> ys = ysAt({0.0f, 1.0f});
    EXPECT_FLOAT_EQ(ys[0], 20.0f);
    EXPECT_FLOAT_EQ(ys[1], 100.0f);
    EXPECT_FLOAT_EQ(popup().getIconField()->getPosition().y, 100.0f) << "the fields move with the frame";
}

TEST_F(AchievementPopupTest, ShowFillsTheFieldsAndEmptiesTheSecondTextAndANewShowStartsAgain)
{
    startPopup("");
    EXPECT_EQ(popup().getSecondTextField()->getText(), L"left over");
    ysAt({0.0f, 2.0f});
    EXPECT_EQ(popup().getNameField()->getText(), L"ACHIEVE_CRAZY_FROG caption");
    EXPECT_EQ(popup().getTextField()->getText(), L"ACHIEVE_CRAZY_FROG text");
    EXPECT_TRUE(popup().getSecondTextField()->getText().empty());
    EXPECT_EQ(popup().getIconField()->getPictures().size(), 0u) << "no such picture in this data";
    popup().show(ACHIEVE_USEFULL_BOMB);
    frame(0.0f);
    EXPECT_FLOAT_EQ(popup().getPosition().y, 20.0f) << "from the hidden position again";
    EXPECT_EQ(popup().getNameField()->getText(), L"ACHIEVE_USEFULL_BOMB caption");
}

TEST_F(AchievementPopupTest, TheShippedPopupDrawsAboveEveryScreenButBelowTheLoader)
{
    start();
    EXPECT_GT(popup().getDeep(), 200.0f);
    EXPECT_LT(popup().getDeep(), 1000.0f);
    EXPECT_EQ(popup().getParent(), nullptr);
    EXPECT_FALSE(popup().isVisible());
}
