#pragma once
// The real board, headless, over a data folder of the test's own: a 6 x 6 board
// document, one small piece document per colour and level, the four blockers and
// the two prizes, rules whose first act places a quarter of the cells as
// blockers, a player who owns the colours the test asks for, the matcher the
// board makes, and the game sounds writing what they start into a journal.

#include "unit/Common/PlayerFixture.h"
#include "unit/Game/ItemFixture.h"

#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cRollingItem.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCell.h"

#include "engine/config/ProfileProperties.h"
#include "engine/config/cProfile.h"
#include "engine/resources/cResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BoardTest {

using namespace Engine;
using Item = cBasicItem;
using Colours = std::vector<Item::eItemColor>;

constexpr UInt kCols = 6;
constexpr UInt kRows = 6;

// The test rules: the first act with a blocker share of `_blockers` and every
// blocker kind drawn (locked below 0.25, the bound kinds up to 0.75, blocked
// above), matches of three.
inline std::string boardRules(const std::string& _blockers = "0.25")
{
    std::string rules = PlayerTest::balanceXml();
    auto replace = [&rules](const std::string& _from, const std::string& _to) {
        const size_t at = rules.find(_from);
        if (at != std::string::npos)
            rules.replace(at, _from.size(), _to);
    };
    replace("blockers=\"2\" blockersPerDifficulty=\"1.5\"", "blockers=\"" + _blockers + "\" blockersPerDifficulty=\"0\"");
    replace("<Stage0 needStars=\"100\" crystals=\"3\" winScores=\"500\"/>",
            "<Stage0 needStars=\"100\" crystals=\"3\" winScores=\"500\" lockedProbability=\"0.25\""
            " binded1Probability=\"0.25\" binded2Probability=\"0.25\" blockedProbability=\"0.25\"/>");
    replace("<MatchLength match=\"4\" upgrade1=\"5\" upgrade2=\"6\"/>", "<MatchLength match=\"3\"/>");
    return rules;
}

// Puts a piece of class T, read from its piece document, in place of each of
// the board's level-0 prototypes that is not of that class.
template <class T>
void replacePlainPrototypes(cItem* (&_protos)[6][3], cView* _board)
{
    for (UInt c = 0; c < 6; ++c) {
        cItem*& proto = _protos[c][0];
        if (!proto || dynamic_cast<T*>(proto))
            continue;
        T* piece = new T(_board);
        piece->setUpgrade(proto->getUpgrade());
        piece->loadXML(cResourceManager::getInstance()->getXML("game/board/items/item" + std::to_string(c) + "0.xml"));
        piece->hide();
        delete proto;
        proto = piece;
    }
}

// The board with rolling pieces as its level-0 prototypes, the class blockers
// are laid over, whatever the item class table gives.
class FixtureBoard : public cBoard {
public:
    explicit FixtureBoard(cView* _parent) : cBoard(_parent) { replacePlainPrototypes<cRollingItem>(itemProtos, this); }
};

class BoardFixture : public ItemTest::ItemFixture {
protected:
    void putMoreData() override
    {
        ItemFixture::putMoreData();
        putData("balance.xml", rules);
        putData("game/board/board.xml",
                "<?xml version=\"1.0\"?>\n"
                "<Board position=\"400,300\" size=\"400,400\" Visible=\"1\" Enable=\"1\" delta=\"120,120\""
                " cols=\"" + std::to_string(kCols) + "\" rows=\"" + std::to_string(kRows) + "\""
                " CalFallDelay=\"0.05\" MoveHintPeriod=\"10\">\n"
                "  <Cursor size=\"60,60\"/>\n"
                "  <CellProto size=\"60,60\" Visible=\"1\" Enable=\"1\"/>\n"
                "</Board>\n");
        for (int c = 0; c < 6; ++c)
            for (int l = 0; l < 3; ++l)
                putData("game/board/items/item" + std::to_string(c) + std::to_string(l) + ".xml",
                        "<Item ItemColor=\"" + std::to_string(c) + "\" ItemLevel=\"" + std::to_string(l)
                            + "\" size=\"60,60\" Enable=\"1\" MovingSpeed=\"600\"><Face Picture=\"face.png\"/></Item>\n");
        putData("game/board/items/blockers/blocker1.xml", "<Blocker Enable=\"1\"><Cage size=\"60,60\"/></Blocker>");
        putData("game/board/items/blockers/blocker2.xml",
                "<Blocker Enable=\"1\" life=\"1\"><Front frames_count=\"1\"/><Back frames_count=\"1\"/></Blocker>");
        putData("game/board/items/blockers/blocker3.xml",
                "<Blocker Enable=\"1\" life=\"2\"><Front frames_count=\"1\"/><Back frames_count=\"1\"/></Blocker>");
        putData("game/board/items/blockers/blocker4.xml", "<Blocker Enable=\"1\" ItemColor=\"1\" diameter=\"2\"/>");
        putData("game/board/items/prizes/prize1.xml", "<Prize size=\"20,20\"/>");
        putData("game/board/items/prizes/prize2.xml", "<Prize size=\"20,20\"/>");
        putData("game/board/matches.xml", "<?xml version=\"1.0\"?>\n<Matches/>\n");
        putData("sounds/finish.wav", SoundTest::wavFile(1, 8000, 8, 300));
        labels[300] = "LevelFinishTheme";
        putData("sounds/endlevel.wav", SoundTest::wavFile(1, 8000, 8, 301));
        labels[301] = "EndLevel";
        putData("sounds/gamesounds.xml", "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                                         "  <ElementFalldown1>sounds/fall1.wav</ElementFalldown1>\n"
                                         "  <ElementFalldown2>sounds/fall2.wav</ElementFalldown2>\n"
                                         "  <ElementFalldown3>sounds/fall3.wav</ElementFalldown3>\n"
                                         "  <LevelFinishTheme>sounds/finish.wav</LevelFinishTheme>\n"
                                         "  <EndLevel>sounds/endlevel.wav</EndLevel>\n"
                                         "</GameSounds>\n");
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        profileProperties().clear();
        cProfile::initFunc = nullptr;
        try {
            new cPlayer(L"Tester");
            balance = std::make_unique<cBalance>();
        } catch (...) {
            ADD_FAILURE() << getErrorCallStack();
            throw;
        }
    }
    void TearDown() override
    {
        if (board)
            delete board;
        board = nullptr;
        matchingSwitch = false;
        autoMatchPass = false;
        cBoard::onFinishBoard = nullptr;
        cBoard::crystalsToTake = nullptr;
        cScavenger::freeAll();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        cProfile::initFunc = nullptr;
        profileProperties().clear();
        ItemFixture::TearDown();
    }

    // The board for a player owning level 0 (and `_levels` more levels) of the colours.
    template <class T = FixtureBoard>
    T& open(const Colours& _colours, UInt _levels = 0)
    {
        cPlayer* player = cPlayer::getInstance();
        for (UInt c = 0; c < 6; ++c)
            for (UInt l = 0; l < 3; ++l)
                player->setItemAvailable(c, l, false);
        for (Item::eItemColor colour : _colours)
            for (UInt l = 0; l <= _levels; ++l)
                player->setItemAvailable(colour, l, true);
        T* made = new T(root);
        board = made;
        return *made;
    }

    cCell* cell(UInt _col, UInt _row) { return static_cast<cCell*>(board->getCell(_col, _row)); }
    cItem* at(UInt _col, UInt _row) { return static_cast<cItem*>(board->getCell(_col, _row)->getItem()); }
    // A piece made by the board and put straight into the cell.
    cItem* put(UInt _col, UInt _row, Item::eItemColor _colour, Item::eItemBlock _block = Item::BLOCK_FREE,
               Item::eItemPrize _prize = Item::PRIZE_NONE)
    {
        cItem* item = board->createItem(_colour, Item::LEVEL_0, _prize, _block);
        board->fillCell(cell(_col, _row), item);
        return item;
    }
    // Every cell filled from rows of colour digits, top row first.
    void putRows(const std::vector<std::string>& _rows)
    {
        for (UInt r = 0; r < _rows.size(); ++r)
            for (UInt c = 0; c < _rows[r].size(); ++c)
                if (_rows[r][c] != '.')
                    put(c, r, Item::eItemColor(_rows[r][c] - '0'));
    }
    // Frames until the board is full and every piece rests, at most `_limit`.
    bool settle(int _limit = 600)
    {
        for (int i = 0; i < _limit; ++i) {
            frame(1.0f / 60.0f);
            if (full() && idle())
                return true;
        }
        return false;
    }
    bool full() const
    {
        for (cBasicCell* grid : board->getCells())
            if (!grid->getItem())
                return false;
        return true;
    }
    static bool idle()
    {
        for (cItem* item : cBoard::getItemRegistry())
            if (!item->isIdle())
                return false;
        return true;
    }
    // The pool's records front first, as colour/prize/block digits.
    std::string poolText(UInt _index)
    {
        std::string text;
        for (cBasicItem* record : board->getPool(_index)) {
            text += char('0' + record->getColor());
            text += char('0' + record->getPrize());
            text += char('0' + record->getBlock());
            text += ' ';
        }
        return text;
    }

    std::string rules = boardRules();
    cBoard* board = nullptr;
};

} // namespace BoardTest
