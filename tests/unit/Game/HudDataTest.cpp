// The shipped level layout and effects: the three panels load from
// "Game/Game.xml" with every picture they name, the count-down can end, and
// the effects the panels play once end by themselves.

#include "unit/Game/HudFixture.h"

#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"

#include "engine/Ui/cTextLine.h"
#include "engine/config/cStringManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

using namespace HudTest;

namespace {

class HudDataTest : public HudFixture {
protected:
    void putMoreData() override
    {
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"game", "textures/game", "ui", "fonts", "particles", "effects", "sys"}) {
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
};

TEST_F(HudDataTest, ThePanelsLoadFromTheShippedLayout)
{
    cProgressBar* bar = build<cProgressBar>("ProgressBar");
    bar->setMaxProgress(900);
    bar->putCrystal(450);
    EXPECT_GT(bar->getProgressControl()->getSize().y, 0);
    EXPECT_FALSE(bar->getSocketProto()->isVisible());
    EXPECT_EQ(bar->getSockets()[0]->getCrystal()->getFramesCount(), 4u);

    cTimeBar* timeBar = build<cTimeBar>("TimeBar");
    timeBar->setBronzeTime(5);
    timeBar->setSilverTime(10);
    timeBar->setGoldTime(20);
    timeBar->setTime(15);
    EXPECT_TRUE(timeBar->getGoldRing()->isVisible());
    EXPECT_FLOAT_EQ(timeBar->getGoldRing()->getValue(), 0.5f);

    static int ends = 0;
    cStartLevelCounter* counter = build<cStartLevelCounter>("StartLevelCounter");
    EXPECT_EQ(counter->getFramesCount(), 3u);
    counter->start([](void*) { ++ends; }, nullptr);
    frames(30, 0.125f);
    EXPECT_EQ(ends, 1) << "three numbers of one second";
}

TEST_F(HudDataTest, TheGoalIsWrittenAtRestClearOfTheBoardFrame)
{
    // The board's frame: its right edge from the shipped board document.
    std::ifstream boardDoc(std::filesystem::path(SHIPPED_DATA_DIR) / "game/board/board.xml");
    const std::string board((std::istreambuf_iterator<char>(boardDoc)), std::istreambuf_iterator<char>());
    std::smatch place;
    ASSERT_TRUE(std::regex_search(board, place, std::regex("<Board[^>]*?position=\"(\\d+),\\d+\"\\s+size=\"(\\d+),")));
    const Float frameRight = std::stof(place[1]) + std::stof(place[2]) / 2;

    cProgressBar* bar = build<cProgressBar>("ProgressBar");
    bar->setProgress(0);
    bar->setMaxProgress(88888);
    cTextLine* goal = bar->getGoalText();
    ASSERT_TRUE(goal->isVisible()) << "nothing scored yet";
    EXPECT_EQ(goal->getText(), L"88888");
    EXPECT_GT(goal->getWidth(), 0) << "drawn in a font of the data";
    EXPECT_GT(goal->getPosition().x - goal->getWidth() / 2, frameRight) << "its first digit is not under the frame";
    EXPECT_LT(goal->getPosition().x + goal->getWidth() / 2, 800) << "its last digit is on screen";
    frames(20, 0.5f);
    EXPECT_TRUE(goal->isVisible()) << "it stays when the other texts have faded";
}

TEST_F(HudDataTest, TheMovesLabelSaysEachOfItsWordsWholeOnTheScreenAboveTheBoard)
{
    std::ifstream boardDoc(std::filesystem::path(SHIPPED_DATA_DIR) / "game/board/board.xml");
    const std::string board((std::istreambuf_iterator<char>(boardDoc)), std::istreambuf_iterator<char>());
    std::smatch place;
    ASSERT_TRUE(std::regex_search(board, place, std::regex("<Board[^>]*?position=\"\\d+,(\\d+)\"\\s+size=\"\\d+,(\\d+)\"")));
    const Float frameTop = std::stof(place[1]) - std::stof(place[2]) / 2;

    cStringManager strings;
    cTimeBar* bar = build<cTimeBar>("TimeBar");
    bar->setBronzeTime(5);
    bar->setSilverTime(10);
    bar->setGoldTime(20);
    cTextLine* label = bar->getMovesLabel();
    const struct {
        Float time;
        bool scoring;
        const wchar_t* words;
    } cases[] = {{15, false, L"Moves for 3 suns"}, {8, false, L"Moves for 2 suns"}, {3, false, L"Moves for 1 sun"},
                 {0, false, L"No moves left"},     {3, true, L"Moves to score"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.words, c.words + std::char_traits<wchar_t>::length(c.words)));
        bar->setScoring(c.scoring);
        bar->setTime(c.time);
        EXPECT_EQ(label->getText(), c.words);
        const Float width = label->getWidth();
        const Float shift = label->getAlign() == 0 ? -width / 2 : label->getAlign() == 2 ? -width : 0.0f;
        const Float left = label->getPosition().x + shift;
        EXPECT_GT(width, 0) << "drawn in a font of the data";
        EXPECT_GE(left, 0) << "its first letter is off the screen";
        EXPECT_LE(left + width, 800);
        EXPECT_LT(label->getPosition().y + label->getHeight() / 2, frameTop) << "it runs into the board's frame";
    }
}

TEST_F(HudDataTest, TheEffectsPlayedOnceEndByThemselves)
{
    for (const char* id : {"ProgressReached", "ProgressBarCrystalTip", "ProgressBarCrystal", "TimeBarCircleFlare"}) {
        cPyroEffect* effect = registry->createEffect<cPyroEffect>(id);
        ASSERT_NE(effect, nullptr) << id;
        EXPECT_GT(effect->getLiveTime(), 0) << id << " would run for ever";
        discard(effect);
    }
}

} // namespace
