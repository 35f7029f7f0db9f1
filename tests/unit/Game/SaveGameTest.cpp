// The save game of a level in play: its bytes, a level continued from it,
// the files it refuses (each logged, deleted and replaced by a fresh level with
// nothing queued), and the states in which nothing is written.

#include "unit/Game/LevelFixture.h"
#include "unit/support/LittleEndian.h"

#include "Game/Board/cCell.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"

#include "Common/cSaveFailureNotice.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/config/Translation.h"
#include "engine/files/cFileManager.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

using namespace LevelTest;

namespace {

// Takes numbers so that a zero byte is kept and values up to 255 can be written plainly; a string
// literal would end at the first zero.
std::string bytes(std::initializer_list<int> _bytes)
{
    std::string text;
    for (int b : _bytes)
        text += char(b);
    return text;
}

using TestSupport::u32;

// Copies the bits of the float rather than converting its value: 150 becomes 0x43160000 and is
// then written lowest byte first by u32.
std::string f32(float _value)
{
    unsigned bits = 0;
    std::memcpy(&bits, &_value, 4);
    return u32(bits);
}

// A record of an empty 8 x 8 board after the two bars' records.
std::string record(unsigned _opened, unsigned _waiting, float _progress, float _time, unsigned _rows = 8,
                   unsigned _cols = 8, const std::string& _firstCell = bytes({255, 255, 255, 255}))
{
    // Six fields of 4 bytes make a head of 24, then every cell takes 4 more: 24 + 64 * 4 = 280 for
    // the usual board.
    std::string text = u32(_opened) + u32(_waiting) + f32(_progress) + f32(_time) + u32(_rows) + u32(_cols);
    text += _firstCell;
    // Starts at 1 because the first cell is already written. With 0 rows the loop does not run,
    // yet that one cell remains, so such a record has 28 bytes.
    for (unsigned i = 1; i < _rows * _cols; ++i)
        text += bytes({255, 255, 255, 255});
    return text;
}

// Files to be loaded go in through the game's file manager, while results are read straight from
// the disk, so the checks do not depend on the code that wrote them.
class SaveGameTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // The question shown on quitting is built from this file, and the last test needs it.
        putData("ui/yesnoexit.xml", TextTest::shipped("ui/yesnoexit.xml"));
    }
    // A level in play with one crystal opened, progress 150, 42.5 seconds left
    // and, with the fresh level's queued plan dropped, one free level-0 item of
    // colour 2 at rest in the bottom row, column 1.
    cGame* levelInPlay()
    {
        cGame* game = level(true);
        game->startGame(false);
        board()->clearPools();
        cProgressBar* bar = game->getProgressBar();
        bar->openCrystall();
        // Opening a crystal does not count it as taken, so the count is lowered separately to
        // reach the 0 the record is expected to hold.
        bar->decCrystalsToTake();
        bar->setProgress(150.0f);
        game->getTimeBar()->setTime(42.5f);
        board()->fillCell(static_cast<cCell*>(board()->getCell(1, 7)), cBasicItem::COLOR_2, cBasicItem::LEVEL_0,
                          cBasicItem::PRIZE_NONE, cBasicItem::BLOCK_FREE);
        // Set last, since a level is only written while its board is playing.
        board()->setState(cBoard::PLAYING);
        return game;
    }
    std::string saved() const
    {
        // Opened as binary, so no byte is changed by line-end handling. A file that does not exist
        // gives an empty string.
        std::ifstream in(saveFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void putSave(const std::string& _bytes)
    {
        cFileManager::getInstance()->writeWholeFile(cGame::getSaveFileName(), _bytes.data(), _bytes.size());
    }
};

TEST_F(SaveGameTest, ALevelInPlayIsWrittenByteForByte)
{
    begin();
    cGame* game = levelInPlay();
    game->saveGame();
    const std::string file = saved();
    ASSERT_EQ(file.size(), 280u);
    // In order: 1 opened, 0 to take, 150 as 0x43160000, 42.5 as 0x422A0000, then 8 rows and 8
    // columns.
    EXPECT_EQ(file.substr(0, 24), bytes({1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x16, 0x43, 0x00, 0x00, 0x2A, 0x42, 8, 0, 0,
                                         0, 8, 0, 0, 0}));
    // The seven upper rows are empty: 7 * 8 cells of 4 bytes make 224, each byte 255.
    EXPECT_EQ(file.substr(24, 224), std::string(224, char(255)));
    // The item is in column 1 of row 7, cell 7 * 8 + 1 = 57, which starts at 24 + 57 * 4 = 252,
    // right behind the empty cell at 248. Written columns first, it would lie elsewhere.
    EXPECT_EQ(file.substr(248, 8), bytes({255, 255, 255, 255, 2, 0, 0, 0})) << "rows outer, columns inner";
    EXPECT_EQ(file.substr(256), std::string(24, char(255)));
    EXPECT_EQ(cGame::getSaveFileName(), "profiles/" + cProfile::getInstance()->getProfileID() + ".save");
}

TEST_F(SaveGameTest, ASavedLevelIsContinuedWithItsBarsBoardAndStage)
{
    begin();
    cGame* game = levelInPlay();
    // Kept to show that the continued level uses the same random stage and does not draw another.
    const Int stage = cPlayer::getInstance()->getLastRandomStage();
    game->saveGame();
    const std::string first = saved();
    // The first level has to be gone before the second is made, as the game is reached through one
    // instance.
    delete game;

    cGame* again = level(true);
    again->startGame(again->isSaveGameExist());
    EXPECT_FLOAT_EQ(again->getProgressBar()->getProgress(), 150.0f);
    EXPECT_EQ(again->getProgressBar()->getNextCrystalIndex(), 1u);
    EXPECT_EQ(again->getCrystalsToTake(), 0u);
    EXPECT_FLOAT_EQ(again->getTimeBar()->getTime(), 42.5f);
    // The score is not a field of the record; it comes back from the progress.
    EXPECT_EQ(again->getScore(), 150);
    EXPECT_EQ(board()->poolTotalSize(), 1u) << "the saved item waits for the fill";
    EXPECT_EQ(balance->getRandomStage(), stage);
    EXPECT_TRUE(again->isSaveGameExist()) << "continuing does not delete the save";

    // Closed while the saved pieces still pour in, the level keeps its board.
    board()->setState(cBoard::PLAYING);
    again->saveGame();
    EXPECT_EQ(saved(), first);
}

TEST_F(SaveGameTest, ARefusedFileIsLoggedKeptAsideAndAFreshLevelStartsWithNothingQueued)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row gives a file and a piece of the expected log line. The two rows of a wrong size are
    // also one cell short or one byte too long: at its exact length such a file would count as a
    // whole save of another board, which the next test covers.
    const struct {
        const char* what;
        std::string file;
        const char* text;
    } cases[] = {
        {"more crystals than the bar", record(2, 0, 150, 42.5f), "Opened crystals count not valid!"},
        {"progress past the next crystal", record(0, 0, 600, 42.5f), "Progress of level not valid!"},
        {"progress past the maximum", record(1, 0, 1200, 42.5f), "Progress of level not valid!"},
        {"rows, and a record cut short", record(0, 0, 150, 42.5f, 7, 8).substr(0, 24 + 4 * 55), "Rows count not valid!"},
        {"columns, and a record too long", record(0, 0, 150, 42.5f, 8, 9) + "x", "Columns count not valid!"},
        {"no cells", record(0, 0, 150, 42.5f, 0, 8), "Rows count not valid!"},
        // Counts of no grid at all with nothing after them: a file cut short,
        // never the whole save of another board.
        {"no cells and nothing after them", record(0, 0, 150, 42.5f, 0, 8).substr(0, 24), "Rows count not valid!"},
        {"a short file", record(0, 0, 150, 42.5f).substr(0, 100), ""},
        {"a cell of colour 7", record(0, 0, 150, 42.5f, 8, 8, bytes({7, 0, 0, 0})), ""},
        {"a cell of level 3", record(0, 0, 150, 42.5f, 8, 8, bytes({1, 3, 0, 0})), ""},
        {"a time that is no number", record(0, 0, 150, nan), "Time of level not valid!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already set up the first row; each later one gets a fresh fixture by
        // hand, so neither log nor files carry over.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        begin();
        // Written after begin(), which provides the profile whose ID names the file, and before
        // the level looks for it.
        putSave(c.file);
        cGame* game = level(true);
        ASSERT_TRUE(game->isSaveGameExist());
        game->startGame(true);
        const std::string log = syslog();
        EXPECT_NE(log.find(std::string("Savegame corrupted: ")), std::string::npos) << log;
        // An empty text is found in every log, so for those rows only the line about the corrupted
        // save is checked.
        EXPECT_NE(log.find(c.text), std::string::npos) << log;
        EXPECT_FALSE(game->isSaveGameExist());
        EXPECT_FALSE(std::filesystem::exists(saveFile()));
        const std::filesystem::path aside = saveFile().string() + ".damaged";
        std::ifstream in(aside, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == c.file) << "kept byte for byte";
        // Closed before it is removed, because Windows does not delete a file that is still open.
        in.close();
        std::filesystem::remove(aside);
        EXPECT_NE(log.find("Savegame that can't be read kept as profiles/00000001.save.damaged"), std::string::npos)
            << log;
        // Some rows fail only after the bar has taken a value or opened a crystal, so these checks
        // show that the fresh start undoes what was already loaded.
        EXPECT_FLOAT_EQ(game->getProgressBar()->getProgress(), 0.0f);
        EXPECT_EQ(game->getProgressBar()->getNextCrystalIndex(), 0u);
        EXPECT_FLOAT_EQ(game->getTimeBar()->getTime(), 120.0f);
        // The fresh level's plan fills every cell once; nothing of the refused file is left queued.
        EXPECT_EQ(board()->poolTotalSize(), board()->getCellCount());
    }
}

TEST_F(SaveGameTest, AWholeSaveOfAnotherBoardSizeIsRefusedAndKeptAside)
{
    const struct {
        const char* what;
        unsigned rows, cols;
    } cases[] = {{"9 x 9", 9, 9}, {"7 x 7", 7, 7}, {"8 rows of 9", 8, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        begin();
        // The length fits the counts exactly, for 9 x 9 it is 24 + 81 * 4 = 348 bytes, and the
        // first cell holds an item, so the file is sound in all but its size.
        const std::string file = record(0, 0, 150, 42.5f, c.rows, c.cols, bytes({2, 0, 0, 0}));
        putSave(file);
        cGame* game = level(true);
        game->startGame(true);
        const std::string log = syslog();
        // Another size is told apart from damage: it gets its own log line and its own ending,
        // .othersize.
        EXPECT_EQ(log.find("Savegame corrupted"), std::string::npos) << log;
        EXPECT_NE(log.find("Savegame of another board size kept as"), std::string::npos) << log;
        EXPECT_FALSE(game->isSaveGameExist()) << "the level does not offer it again";
        std::ifstream in(saveFile().string() + ".othersize", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file) << "kept byte for byte";
        EXPECT_FLOAT_EQ(game->getProgressBar()->getProgress(), 0.0f) << "a fresh level starts";
        EXPECT_EQ(board()->poolTotalSize(), board()->getCellCount());
        // The copy kept aside belongs to the profile and goes with it.
        const std::filesystem::path aside = saveFile().string() + ".othersize";
        cProfile::getInstance()->deleteProfile(L"Ann");
        EXPECT_FALSE(std::filesystem::exists(aside));
    }
}

TEST_F(SaveGameTest, TheWaitingCountIsNotReadBack)
{
    begin();
    // A waiting count no level could have. If it were used, it would show up below.
    putSave(record(1, 0x12345678, 150, 42.5f));
    cGame* game = level(true);
    game->startGame(true);
    EXPECT_FLOAT_EQ(game->getProgressBar()->getProgress(), 150.0f);
    // Worked out anew from the bar: its one crystal less the one opened.
    EXPECT_EQ(game->getCrystalsToTake(), 0u);
    EXPECT_TRUE(game->isSaveGameExist());
}

TEST_F(SaveGameTest, NothingIsWrittenUnlessTheBoardPlaysOnAShownLevel)
{
    begin();
    cGame* game = levelInPlay();
    // A short text that no real save could equal, so any write at all would be noticed.
    putSave("older");
    // The lambda captures nothing and finds the level through its instance when the player's save
    // calls it.
    cPlayer::saveGameHook = [] { cGame::getInstance()->saveGame(); };
    const struct {
        const char* what;
        cBoard::eBoardState state;
        bool shown;
    } cases[] = {
        {"filling", cBoard::WAITING, true},
        {"finished", cBoard::FINISHED, true},
        {"hidden", cBoard::PLAYING, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row breaks one condition and sets both, so nothing is left over from the row
        // before.
        board()->setState(c.state);
        if (c.shown)
            game->show();
        else
            game->hide();
        cPlayer::save();
        EXPECT_EQ(saved(), "older");
    }
    // The counterpart: with both conditions met the same call does write, which proves that the
    // rows above were not silent for want of a hook.
    game->show();
    board()->setState(cBoard::PLAYING);
    cPlayer::save();
    // The hook is static and would otherwise call for a level that no longer exists after this
    // test.
    cPlayer::saveGameHook = nullptr;
    EXPECT_EQ(saved().size(), 280u) << "the player's save writes the level in play";
}

} // namespace

TEST_F(SaveGameTest, AQuitWhoseLevelOrProfileCantBeSavedAsksAgainAndWritesWhatItCan)
{
    begin();
    levelInPlay();
    cPlayer::saveGameHook = [] { cGame::getInstance()->saveGame(); };
    const std::filesystem::path profileFile = user / ("profiles/" + cProfile::getInstance()->getProfileID() + ".xml");
    // The two rows swap the roles of the same two files, so a failure of either one must not keep
    // the other from being written.
    const struct {
        const char* what;
        std::filesystem::path blocked;
        std::filesystem::path written;
    } cases[] = {
        {"the level's save", saveFile(), profileFile},
        {"the profile's file", profileFile, saveFile()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder stands where the file goes: no write can replace it.
        std::filesystem::remove_all(c.blocked);
        // Removed so that finding the file afterwards proves it was written by this quit.
        std::filesystem::remove_all(c.written);
        // The inner folder keeps the blocking one from being empty, so it can't simply be removed
        // or replaced to make room.
        std::filesystem::create_directories(c.blocked / "kept");

        cApplication::onExitOk(nullptr);
        const std::vector<cYesNo*> asked = questions();
        ASSERT_EQ(asked.size(), 1u) << "the quit went on as if all were saved";
        EXPECT_NE(asked.front()->getText()->getText().find(translated(L"SaveFailedFolderInPlace")), WString::npos);
        EXPECT_TRUE(std::filesystem::is_regular_file(c.written)) << "the other file is written all the same";
        EXPECT_TRUE(std::filesystem::is_directory(c.blocked / "kept"));
        // Deleted so that the next row again counts exactly one question.
        delete asked.front();
        std::filesystem::remove_all(c.blocked);
    }
}
