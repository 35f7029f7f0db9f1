// The fuzz targets of the board's documents and of the save game's board
// record. Each input builds the board on the project's data with one document
// replaced, fills it, lets it settle and plays a swap from every cell, so that a
// document that stalls the board or makes it allocate without end shows up as a
// time-out or an out-of-memory, not only a crash.

#include "fuzz/FuzzGameScope.h"
#include "fuzz/FuzzReaders.h"
#include "fuzz/FuzzWorld.h"

#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/cBoard.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

using namespace Engine;

namespace {

using Fuzz::FuzzWorld;
using Fuzz::expectAnyOutcome;

constexpr Float kFrame = Fuzz::kLongestFrame;
// Enough game time for the fill to pour in and settle (10 s).
constexpr int kSettleFrames = 150;
constexpr int kSwapFrames = 3;
// The swaps one input plays, spread over the board whatever its size: a frame
// costs in proportion to the cells, so a swap from every cell made a board of
// 16 x 16 take half a minute an input, and the target ran a few inputs a minute.
constexpr UInt kMostSwaps = 24;
// The shipped board has 8 x 8 cells.
constexpr ULong kMostPlayedCells = 12 * 12;

// The documents an input may stand for, chosen by its first byte.
const char* const kDocuments[] = {
    "game/board/matches.xml",
    "game/board/board.xml",
    "game/board/items/item10.xml",
    "game/board/items/blockers/blocker2.xml",
};

// The project's files the board reads, copied once; the documents an input may
// replace are put back before every input.
void putBoardData()
{
    static const bool done = [] {
        for (const char* folder : {"game/board", "effects", "particles", "textures/board", "textures/effects", "textures/game", "fonts", "sounds"})
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(std::filesystem::path(SHIPPED_DATA_DIR) / folder))
                if (entry.is_regular_file())
                    FuzzWorld::get().putShipped(
                        entry.path().lexically_relative(SHIPPED_DATA_DIR).generic_string());
        for (const char* file : {"balance.xml", "sys/strings.xml", "game/game.xml", "ui/frame.png", "fonts/body.fnt",
                                 "fonts/body.png"})
            FuzzWorld::get().putShipped(file);
        FuzzWorld::get().renderer();
        FuzzWorld::get().drawOneFrameIn(4);
        return true;
    }();
    (void)done;
    static std::map<std::string, std::string> originals;
    for (const char* document : kDocuments) {
        if (!originals.count(document))
            originals[document] = Fuzz::shippedBytes(document);
        FuzzWorld::get().putData(document, originals[document]);
    }
}

// The services a board asks for, the game's sounds among them.
struct sBoardScope {
    Fuzz::FuzzGameScope game{kFrame, true};
    cView* screen() const { return game.screen(); }
};

Bool settled(cBoard& _board)
{
    for (cBasicCell* cell : _board.getCells())
        if (!cell->getItem())
            return false;
    for (cItem* item : cBoard::getItemRegistry())
        if (!item->isIdle())
            return false;
    return true;
}

void settle(cBoard& _board)
{
    for (int i = 0; i < kSettleFrames && !settled(_board); ++i)
        Fuzz::runFrames(1, kFrame);
}

// Swaps of pieces with their right-hand and lower neighbours, at most
// kMostSwaps, evenly spaced over the board's pairs in column order; an odd
// step takes both kinds.
void swapAcross(cBoard& _board)
{
    const UInt cols = _board.getCols();
    const UInt rows = _board.getRows();
    const ULong pairs = 2ull * cols * rows;
    ULong step = std::max<ULong>(1, (pairs + kMostSwaps - 1) / kMostSwaps);
    step += 1 - step % 2;
    for (ULong pair = 0; pair < pairs; pair += step) {
        const UInt c = UInt(pair / 2 / rows);
        const UInt r = UInt(pair / 2 % rows);
        const UInt dc = pair % 2 == 0 ? 1 : 0;
        const UInt dr = 1 - dc;
        if (c + dc >= cols || r + dr >= rows)
            continue;
        auto* first = dynamic_cast<cItem*>(_board.getCell(c, r)->getItem());
        auto* second = dynamic_cast<cItem*>(_board.getCell(c + dc, r + dr)->getItem());
        if (!first || !second)
            continue;
        expectAnyOutcome([&] {
            _board.selectFirst(*first);
            _board.selectSecond(*second);
        });
        Fuzz::runFrames(kSwapFrames, kFrame);
    }
}

// A board made, filled by its plan, settled and played; `_record`, when given,
// is read as the board's part of a save game first.
void playBoard(const std::string* _record)
{
    Fuzz::readWithKeptResources([_record] {
        sBoardScope scope;
        cBoard* board = new cBoard(scope.screen());
        board->show();
        board->enable();
        // A board is played only up to a size a level may have: the code
        // that plays it is the same at any size, and a larger one held the
        // target for tens of seconds an input.
        if (ULong(board->getCols()) * board->getRows() > kMostPlayedCells)
            return;
        if (_record) {
            FuzzWorld::get().putUser("profiles/fuzz.save", *_record);
            // The order of the save game: the progress bar's record, the time bar's, the board's.
            iXML* level = cResourceManager::getInstance()->getXML("game/game.xml");
            iXML* node = nullptr;
            cProgressBar* progress = new cProgressBar(scope.screen());
            if (level->get("ProgressBar", node))
                progress->loadXML(node);
            // The level's crystals, put as the game puts them before it reads a
            // save: the record says how many are open, and a bar without them
            // refused every record before the board's part was reached. The
            // level is one of two crystals (the first act's has none).
            cPlayer::getInstance()->setCurrentAct(1);
            cPlayer::getInstance()->setCurrentStage(2);
            cBalance* balance = cBalance::getInstance();
            progress->startLevel(Float(balance->getCurrentWinScores()), balance->getCrystals());
            cTimeBar* time = new cTimeBar(scope.screen());
            if (level->get("TimeBar", node))
                time->loadXML(node);
            std::unique_ptr<iFile> file(cFileManager::getInstance()->open("profiles/fuzz.save"));
            progress->load(file.get());
            time->load(file.get());
            board->load(file.get());
            file->close();
            Fuzz::runFrames(2, kFrame);
            board->fillLoad();
        } else {
            board->fillRandom(true);
        }
        board->starting();
        settle(*board);
        board->playing();
        swapAcross(*board);
        settle(*board);
    });
    cScavenger::freeAll();
}

// The first byte chooses the document (matches, board, an item, a blocker),
// the rest is its text.
int boardDocument(const std::string& bytes)
{
    if (bytes.empty())
        return 0;
    putBoardData();
    const size_t kinds = sizeof(kDocuments) / sizeof(kDocuments[0]);
    FuzzWorld::get().putData(kDocuments[Byte(bytes[0]) % kinds], bytes.substr(1));
    playBoard(nullptr);
    return 0;
}

// A save game (the progress bar's, the time bar's and the board's records), read
// over the shipped level documents, then the board filled from it and played.
int boardRecord(const std::string& bytes)
{
    putBoardData();
    playBoard(&bytes);
    return 0;
}

const Fuzz::ReaderList readers{
    {"board", &boardDocument},
    {"board_record", &boardRecord},
};

} // namespace
