// Entering the level's module: its five objects built one per frame, the level
// shown and started (continued when a save exists), and everything gone after
// the frame in which the module is left; the next entry takes the next background.

#include "unit/Game/LevelFixture.h"
#include "unit/support/BareShopModule.h"

#include "Game/cBuyTimeDialog.h"
#include "Game/cGameModule.h"
#include "Game/cProgressBar.h"
#include "Game/cStartLevelCounter.h"
#include "MainMenu/cOptions.h"

#include "engine/files/cFileManager.h"

#include <cstring>

using namespace LevelTest;

namespace {

class GameModuleTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        for (const char* name : {"game/options.xml", "game/buytimedialog.xml", "fonts/title.fnt", "fonts/title.png",
                                 "ui/slider_track.png", "ui/slider_fill.png", "ui/check_box.png", "ui/tick.png",
                                 "ui/scroll_thumb.png", "ui/arrow_up.png", "ui/arrow_down.png"})
            putData(name, TextTest::shipped(name));
        putData("modules/gamemodule.xml", "<GameModule NeedPreload=\"0\"/>");
        putData("sys/settings.xml", "<?xml version=\"1.0\"?>\n<main/>\n");
    }
    void TearDown() override
    {
        // Deleting the module may leave objects waiting in the scavenger, so it is emptied before
        // the base tears down.
        delete module;
        delete shop;
        cScavenger::freeAll();
        LevelFixture::TearDown();
    }
    void enter()
    {
        // The module and the shop are made on the first entry and kept, so the second entry tests
        // coming back to the same module rather than a new one.
        if (!module) {
            module = new cGameModule();
            shop = new BareShopModule();
        }
        cApplication::getInstance()->startModule(module);
    }
    std::string objects() const
    {
        // Each object that exists gives one letter, in the order of creation, so "GBM" means that
        // the first three are built and the last two are not yet.
        return std::string(cGame::exists() ? "G" : "") + (cBoard::exists() ? "B" : "") + (cGameMenu::exists() ? "M" : "")
               + (cOptions::exists() ? "O" : "") + (cBuyTimeDialog::exists() ? "T" : "");
    }

    cGameModule* module = nullptr;
    cShopModule* shop = nullptr;
};

TEST_F(GameModuleTest, BuildsOneObjectPerFrameStartsTheLevelAndDiscardsEverythingOnLeaving)
{
    begin();
    EXPECT_EQ(cGameModule().getCreationSteps(), 5u);
    enter();
    std::vector<std::string> steps;
    // Of the eight frames the first builds nothing, the next five build one object each, the
    // seventh takes the status from 2 to 4, and the eighth shows that nothing more follows.
    for (int i = 0; i < 8; ++i) {
        frame();
        steps.push_back(std::to_string(module->getStatus()) + objects());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"2", "2G", "2GB", "2GBM", "2GBMO", "2GBMOT", "4GBMOT", "4GBMOT"}));
    cGame* game = cGame::getInstance();
    EXPECT_TRUE(game->isVisible());
    EXPECT_TRUE(game->isEnabled());
    EXPECT_EQ(cBoard::getInstance()->getParent(), game);
    EXPECT_FALSE(cGameMenu::getInstance()->isVisible());
    EXPECT_FALSE(cOptions::getInstance()->isVisible());
    EXPECT_TRUE(game->getStartCounter()->isVisible()) << "a level was started";
    EXPECT_EQ(game->getBackIndex(), 1u);

    cApplication::getInstance()->startModule(shop);
    EXPECT_FALSE(game->isEnabled()) << "disabled at once, deleted after the frame";
    EXPECT_EQ(objects(), "GBMOT");
    // The deletion is delayed to here, so the game could still be read above; from this line on
    // that pointer is dead, and later checks fetch the instance again.
    cScavenger::freeAll();
    EXPECT_EQ(objects(), "");

    enter();
    for (int i = 0; i < 8; ++i)
        frame();
    ASSERT_TRUE(cGame::exists()) << "every entry builds them again";
    EXPECT_EQ(cGame::getInstance()->getBackIndex(), 3u);
}

TEST_F(GameModuleTest, AnEntryWithASaveContinuesIt)
{
    begin();
    std::string record;
    auto put32 = [&record](unsigned _value) {
        // Lowest byte first: 8 becomes the bytes 8, 0, 0, 0. The shift binds tighter than the
        // mask.
        for (int shift = 0; shift < 32; shift += 8)
            record += char(_value >> shift & 255);
    };
    auto putFloat = [&put32](float _value) {
        unsigned bits = 0;
        // Copies the float's bits unchanged, where a conversion would turn 30.0 into the integer
        // 30.
        std::memcpy(&bits, &_value, 4);
        put32(bits);
    };
    put32(0);
    put32(0);
    putFloat(321.0f);
    putFloat(30.0f);
    put32(8);
    put32(8);
    record += std::string(256, char(255));
    // The record is six values of 4 bytes and 256 bytes more, 280 in all. It must be in place
    // before the module is entered, because the level is started or continued during the frames
    // that follow.
    cFileManager::getInstance()->writeWholeFile(cGame::getSaveFileName(), record.data(), record.size());

    enter();
    for (int i = 0; i < 8; ++i)
        frame();
    ASSERT_TRUE(cGame::exists());
    EXPECT_FLOAT_EQ(cGame::getInstance()->getProgressBar()->getProgress(), 321.0f);
    EXPECT_EQ(cGame::getInstance()->getScore(), 321);
}

} // namespace
