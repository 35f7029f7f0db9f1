#pragma once
// The real board built over a small data folder: a 3 x 3 grid of 60-unit cells
// 60 units apart centred at (200, 300), a cursor with a show time of 0.5 s and
// a hide time of 1 s, one piece file per colour with a help cloud, a player
// owning every colour, and the fixture's screen 600 units high. The frame logic
// and a sound manager that records its pauses are there for the slides.

#include "unit/Game/ScoringFixture.h"
#include "unit/sound/FakeAudio.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCursor.h"
#include "Game/cLevelLinks.h"

#include "engine/runtime/cLogic.h"
#include "engine/sound/cSoundManager.h"

#include <memory>
#include <string>
#include <vector>

namespace BoardSelectTest {

using namespace Engine;
using Item = cBasicItem;

// Writes the pauses it is asked for into a log.
class PauseRecordingSounds : public cSoundManager {
public:
    PauseRecordingSounds(SoundTest::FakeAudio& _audio, SoundTest::StoredVolumes& _volumes)
        : cSoundManager(std::make_unique<SoundTest::FakeDevice>(_audio),
                        std::make_unique<SoundTest::FakeSettings>(_volumes))
    {
    }
    void pauseAll(Bool _pause) override
    {
        calls.push_back(std::string("pauseAll ") + (_pause ? "on" : "off"));
        cSoundManager::pauseAll(_pause);
    }
    void pauseMusic(Bool _pause) override
    {
        calls.push_back(std::string("pauseMusic ") + (_pause ? "on" : "off"));
        cSoundManager::pauseMusic(_pause);
    }
    std::vector<std::string> calls;
};

// The board with the play task's part a test plays: the change flag cleared, a hint set.
class TestBoard : public cBoard {
public:
    using cBoard::cBoard;
    void settle() { boardChanged = false; }
    void hint(cItem* _item) { hintedItem = _item; }
    cItem* getHintedItem() const { return hintedItem; }
    void setState(eBoardState _state) { state = _state; }
};

template <class Board = TestBoard>
class BoardFixtureOf : public ScoringTest::ScoringFixture {
protected:
    BoardFixtureOf()
    {
        for (int color = 0; color < 6; ++color)
            document += "<TouchItem" + std::to_string(color) + " size=\"72,72\" ShowTime=\"0.2\" HideTime=\"0.3\"/>\n";
    }
    void putMoreData() override
    {
        ScoringFixture::putMoreData();
        putData("game/board/board.xml",
                "<Board position=\"200,300\" size=\"200,200\" ShowingTime=\"0.5\" MoveHintPeriod=\"2\""
                " delta=\"120,120\" cols=\"3\" rows=\"3\">\n"
                "  <Cursor size=\"60,60\" ShowTime=\"0.5\" HideTime=\"1\" Enable=\"1\"/>\n"
                "  <CellProto size=\"60,60\"><Overlay size=\"60,60\" ShowTime=\"0.3\" HideTime=\"0.3\"/></CellProto>\n"
                "</Board>\n");
        for (int color = 0; color < 6; ++color)
            putData("game/board/items/item" + std::to_string(color) + "0.xml",
                    "<Item ItemColor=\"" + std::to_string(color) + "\" ItemLevel=\"0\" size=\"60,60\" Enable=\"1\">"
                    "<Face Picture=\"face.png\"/><HelpCloud size=\"20,20\" ShowDelay=\"0.5\" anim_length=\"0.25\" anim_loop=\"0\"/></Item>\n");
    }
    void SetUp() override
    {
        ScoringFixture::SetUp();
        // The board brings its own matcher.
        matcher.reset();
        logic = std::make_unique<cLogic>();
        sounds = std::make_unique<PauseRecordingSounds>(audio, volumes);
        cPlayer* player = new cPlayer(L"Tester");
        for (UInt color = 0; color < 6; ++color)
            player->setItemAvailable(color, 0, true);
        cBoard::getItemRegistry().clear();
        board = new Board(screen);
        board->show();
        board->enable();
    }
    void TearDown() override
    {
        cLevelLinks::onLevelPlaying = nullptr;
        cLevelLinks::getLevelScore = nullptr;
        if (board)
            discard(board);
        cScavenger::freeAll();
        sounds.reset();
        logic.reset();
        ScoringFixture::TearDown();
    }

    // 0 1 2 / 1 2 0 / 2 0 1 by rows: no swap makes a line.
    void fillWithoutMoves()
    {
        for (UInt row = 0; row < 3; ++row)
            for (UInt col = 0; col < 3; ++col)
                put(col, row, Item::eItemColor((col + row) % 3));
    }
    cItem* item(UInt _col, UInt _row) { return dynamic_cast<cItem*>(cell(_col, _row)->getItem()); }
    cCell* cell(UInt _col, UInt _row) { return dynamic_cast<cCell*>(board->getCell(_col, _row)); }
    // A new piece of the colour on the cell, as the filling puts it there.
    cItem* put(UInt _col, UInt _row, Item::eItemColor _color)
    {
        board->fillCell(cell(_col, _row), _color, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
        cItem* item = dynamic_cast<cItem*>(cell(_col, _row)->getItem());
        EXPECT_NE(item, nullptr);
        if (item)
            item->enable();
        return item;
    }

    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    std::unique_ptr<cLogic> logic;
    std::unique_ptr<PauseRecordingSounds> sounds;
    Board* board = nullptr;
};

using BoardFixture = BoardFixtureOf<>;

} // namespace BoardSelectTest
