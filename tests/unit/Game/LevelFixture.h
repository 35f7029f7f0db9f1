#pragma once
// A level over documents of its own: a balance of one stage worth 1000 with
// one crystal at 500 (a match of level 0 scores 15, a match of four counts
// 1.5 times, a crystal 50), a level layout with a start counter and the four
// backgrounds, each with its three layers, a board of 8 x 8 plain cells with
// the new player's three colours and bare blockers and prizes, the shipped pause menu and its question, and
// a player. The level screen, its board and its menu are made by the test.

#include "unit/Game/LevelScreenData.h"
#include "unit/Ui/DialogFixture.h"

#include "Common/cApplication.h"
#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "Game/Board/cBoard.h"
#include "Game/cGame.h"
#include "Game/cGameMenu.h"
#include "Game/cLevelLinks.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cProfile.h"
#include "engine/config/cStringManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace LevelTest {

using namespace Engine;

inline std::string balanceDocument()
{
    std::string upgrades = "<Upgrades>";
    for (int color = 0; color < 6; ++color) {
        upgrades += "<Color" + std::to_string(color) + ">";
        for (int level = 0; level < 3; ++level)
            upgrades += "<Level" + std::to_string(level) + "><Upgrade0/></Level" + std::to_string(level) + ">";
        upgrades += "</Color" + std::to_string(color) + ">";
    }
    upgrades += "</Upgrades>";
    return R"(<?xml version="1.0"?>
<Balance>
 <TimePack time="7"/><DefaultItem/><Hearts/>
 <Acts count="1">
  <Act0 minDifficulty="0" rangeDifficulty="0">
   <Stages count="1"><Stage0 needStars="1000000" winScores="1000" crystals="1"/></Stages>
   <LevelStars normal="1" bronze="2" silver="3" gold="4" bronzeBonus="10" silverBonus="20" goldBonus="30"/>
   <LevelScores normalBonus="8" bronzeBonus="100" silverBonus="200" goldBonus="300"/>
   <Time><Row difficulty="0" bronze="30" silver="60" gold="90" start="120"/></Time>
   <ItemScores>
    <Crystal>50</Crystal><ForceCrystalWeight>0</ForceCrystalWeight>
    <FreeMultiplier>1</FreeMultiplier><BlockedMultiplier>1</BlockedMultiplier>
    <Match><Level0><Up0>15</Up0></Level0><Level1><Up0>30</Up0></Level1><Level2><Up0>60</Up0></Level2></Match>
    <Blockers><Free>0</Free><Locked>7</Locked><Binded1>0</Binded1><Binded2>0</Binded2><Blocked>0</Blocked></Blockers>
    <LongMatch min="4" max="4"><Length4>1.5</Length4></LongMatch><ComboMatch/>
   </ItemScores>
   <MatchLength/>
  </Act0>
 </Acts>
 )" + upgrades + R"(
</Balance>
)";
}

// Background N has the layers Always, HideOnPlay and DisableOnPlay, each a
// visible, enabled view; `_missing` leaves one background out.
inline std::string levelDocument(int _missing = 0)
{
    std::string text = "<Game>";
    for (int n = 1; n <= 4; ++n) {
        if (n == _missing)
            continue;
        const std::string layer = " Visible=\"1\" Enable=\"1\"/>";
        text += "<Back" + std::to_string(n) + "><Always" + layer + "<HideOnPlay" + layer + "<DisableOnPlay" + layer
                + "</Back" + std::to_string(n) + ">";
    }
    text += "<StartLevelCounter position=\"400,300\" size=\"96,96\" TimePerNumber=\"1\" Visible=\"0\" Enable=\"0\"/>"
            "<MenuBtn position=\"90,205\" size=\"120,40\" Visible=\"1\" Enable=\"1\"/>"
            "<TimeBar position=\"90,100\" size=\"150,150\" Visible=\"1\" Enable=\"1\"/>"
            "<BuyStepsButton position=\"90,300\" size=\"40,36\" Visible=\"1\" Enable=\"1\"/>"
            "</Game>";
    return text;
}

inline const char* const kBoard = R"(<Board position="430,310" size="520,520" Visible="1" Enable="1"
    delta="120,120" cols="8" rows="8"><CellProto size="60,60" Visible="1" Enable="1"/></Board>)";

// A board whose state the test sets, as the play loop would.
class SteeredBoard : public cBoard {
public:
    using cBoard::cBoard;
    void setState(eBoardState _state) { state = _state; }
};

class LevelFixture : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        LevelScreenTest::putLevelScreenData([this](const char* _path, const std::string& _text) { putData(_path, _text); },
                                            levelDocument());
        for (const char* name : {"game/gamemenu.xml", "ui/yesnoreturn.xml", "sys/strings.xml"})
            putData(name, TextTest::shipped(name));
        putData("application.xml", "<Application/>");
        putData("balance.xml", balanceDocument());
        putData("game/board/board.xml", kBoard);
        putData("game/board/matches.xml", "<Matches/>");
        for (const char* colour : {"1", "2", "4"})
            putData(std::string("game/board/items/item") + colour + "0.xml",
                    std::string("<Item ItemColor=\"") + colour
                        + "\" ItemLevel=\"0\" size=\"60,60\" Enable=\"1\"><Face Picture=\"face.png\"/></Item>");
        for (const char* kind : {"blockers/blocker1", "blockers/blocker2", "blockers/blocker3", "blockers/blocker4",
                                 "prizes/prize1", "prizes/prize2"})
            putData(std::string("game/board/items/") + kind + ".xml", "<Item size=\"60,60\" Enable=\"1\"/>");
        cGame::restartBackSequence();
    }
    void TearDown() override
    {
        cPlayer::saveGameHook = nullptr;
        frame(1.0f);
        for (cYesNo* question : questions())
            delete question;
        if (cGame::exists())
            delete cGame::getInstance();
        if (cGameMenu::exists())
            delete cGameMenu::getInstance();
        cScavenger::freeAll();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        if (cProfile::exists())
            delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
        balance.reset();
        delete cApplication::getInstance();
        cScavenger::freeAll();
        strings.reset();
        cGame::restartBackSequence();
        DialogFixture::TearDown();
    }

    // The managers, the application, the balance and the player Ann.
    void begin()
    {
        DialogFixture::begin("profiles=\"profiles\"");
        strings = std::make_unique<cStringManager>();
        new cApplication();
        balance = std::make_unique<cBalance>();
        cProfile::initFunc = &cPlayer::profileInitFunc;
        new cPlayer(L"Ann");
    }
    // A level screen shown and enabled under the root, with a board when asked.
    cGame* level(bool _withBoard = false)
    {
        cGame* game = new cGame(root.get());
        game->show();
        game->enable();
        if (_withBoard)
            new SteeredBoard(game);
        return game;
    }
    std::vector<cYesNo*> questions() const
    {
        std::vector<cYesNo*> found;
        for (cView* view : UI::getProcess())
            if (auto* dialog = dynamic_cast<cYesNo*>(view))
                found.push_back(dialog);
        return found;
    }
    std::filesystem::path saveFile() const { return user / cGame::getSaveFileName(); }
    static SteeredBoard* board() { return static_cast<SteeredBoard*>(cBoard::getInstance()); }

    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cBalance> balance;
};

} // namespace LevelTest
