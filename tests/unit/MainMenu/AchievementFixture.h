#pragma once
// The achievement manager over the dialog fixture's files: the shipped popup
// layout, an achievements document the test chooses, a player in a temporary
// user folder, and the links that stand for the main menu and the open tip.

#include "unit/Ui/DialogFixture.h"
#include "unit/Game/LevelScreenData.h"

#include "Common/cPlayer.h"
#include "Game/cGame.h"
#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cAchievementPopup.h"
#include "MainMenu/cMenuLinks.h"

#include "engine/config/cProfile.h"

#include <string>

namespace AchievementTest {

using namespace Engine;

// Every element, with Value 3 where the check compares a statistic.
inline std::string documentWith(const std::string& _extra_attributes = "", const char* _left_out = nullptr)
{
    std::string xml = "<Achievements>";
    for (const char* name : cAchievementManager::achievementNames) {
        if (_left_out && std::string(name) == _left_out)
            continue;
        xml += std::string("<") + name + " Icon=\"icons/" + name + ".png\" Value=\"3\" " + _extra_attributes +
               "><Caption>" + name + " caption</Caption><Text>" + name + " text</Text></" + name + ">";
    }
    return xml + "</Achievements>";
}

inline bool menuVisible = false;
inline bool tipOpened = false;

class AchievementFixture : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        menuVisible = tipOpened = false;
        cMenuLinks::isMainMenuVisible = [] { return Bool(menuVisible); };
        cMenuLinks::isTipOpened = [] { return Bool(tipOpened); };
        putData("achivments/achievementspopup.xml", TextTest::shipped("achivments/achievementspopup.xml"));
        LevelScreenTest::putLevelScreenData([this](const char* _path, const std::string& _text) { putData(_path, _text); });
    }
    void TearDown() override
    {
        delete cGame::getInstance();
        delete cAchievementManager::getInstance();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        cProfile::initFunc = nullptr;
        cPlayer::updateAchievementsHook = nullptr;
        cMenuLinks::isMainMenuVisible = nullptr;
        cMenuLinks::isTipOpened = nullptr;
        DialogFixture::TearDown();
    }

    // The managers, then the achievement manager over that document.
    cAchievementManager& start(const std::string& _document = documentWith())
    {
        putData("achivments/achievements.xml", _document);
        begin("profiles=\"profiles\"");
        return *new cAchievementManager();
    }
    cAchievementManager& manager() { return *cAchievementManager::getInstance(); }
    // Made here when no frame or opening has made it yet.
    cAchievementPopup& popup()
    {
        manager().preparePopup();
        return *manager().getPopup();
    }
    cPlayer& player() { return *cPlayer::getInstance(); }

    // One check, then a frame for the popup.
    void check()
    {
        manager().checkAchievements();
        frame();
    }
    std::vector<int> openedIds()
    {
        std::vector<int> ids;
        for (int id = 0; id < ACHIEVE_COUNT; ++id)
            if (manager().isAchievementOpened(eAchievement(id)))
                ids.push_back(id);
        return ids;
    }
};

} // namespace AchievementTest
