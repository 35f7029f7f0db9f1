// A test program that plays the game headless for many levels: the engine over
// a window stand-in whose drawing device keeps state and no calls, a clock that
// steps every frame by the same amount, and the game's own modules on the
// default data for a fresh user folder. Each level it plays a few moves the
// board's own possible-move search offers (the engine's generator, seeded),
// then fills the level's progress, skips the finish panel, buys in the shop
// and plays on. Every tenth level it saves mid-level, leaves for the menu and
// continues the saved game, which must bring back the same board.
//
// In the shop, after each level, it checks that the player's record reads back
// from its file as it is in memory, that no task runs and that the live views
// and the animating ones are as many as at the act's earlier visits; at the end,
// that the resident memory did not grow from level to level. Anything that
// waits too long is a hang. It prints "level N" as each level ends, "passed"
// at the end, and any fault as "FAIL ..." (exit code 1); with LONG_RUN_TRACE
// set, every phase and module change too.
//
// With -player it is a headless player that tries each level for real: it swaps
// the first move the board's search offers until the level is won (or until
// three times its moves are gone), and prints a line per level: the moves it
// used, the level's budget of moves and how much of the score came in after
// its own swap's matches (the cascades). tools/balance_table.py gathers those
// lines over many seeds into the table of data/README.md.
//
// With -failing-writes the user folder fails every write from the first shop
// visit on, as a full disk does, and from the twentieth level on as a
// read-only one: the story must still reach its end, and every file the folder
// held when the writes began must stay as it was. The record is then not read
// back (its file can't change) and a continued level starts afresh.
// With -put PATH FILE (again for more), the fresh user folder gets a copy of
// FILE at PATH below the game's folder, where it shadows the data's document.
// Usage: long_run_probe -data FOLDER -user FOLDER [-put PATH FILE]... [-levels N] [-seed S]
//        [-no-memory-check] [-player] [-story] [-failing-writes]

#include "Comics/cComics.h"
#include "Comics/cComicsModule.h"
#include "Common/cApplication.h"
#include "Common/UserFiles.h"
#include "Common/cPlayer.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/cBoard.h"
#include "Game/cCompositeButton.h"
#include "Game/cFinishLevelPanel.h"
#include "Game/cGame.h"
#include "Game/cGameModule.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"
#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cMainMenu.h"
#include "MainMenu/cMenuLinks.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cHeartsButton.h"
#include "Shop/cHouse.h"
#include "Shop/cHousePanel.h"
#include "Shop/cScroll.h"
#include "Shop/cShop.h"
#include "Shop/cUpgradeMedal.h"
#include "Shop/cShopModule.h"
#include "Shop/cUnlockUpgradePanel.h"
#include "Tutorial/cTutorials.h"
#include "Common/cBalance.h"
#include "Common/cAnimatedObject.h"
#include "main/GameCallbacks.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/LiveCounts.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"
#include "engine/runtime/iWindow.h"
#include "engine/files/cFileManager.h"
#include "engine/platform/system/FolderFault.h"
#include "engine/platform/window/iRenderWindow.h"
#include "engine/xml/TextEncoding.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"

#include "unit/support/FailingFolder.h"
#include "unit/support/RecordingDevice.h"

#include "ProbeMain.h"
#include "SteppedClock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Engine;

namespace {

UInt levels = 300;
UInt seed = 1;
Bool memoryCheck = true;
Bool playLevels = false;
Bool requireStory = false;
Bool failingWrites = false;
// The level from which the folder is read-only rather than full.
constexpr UInt kReadOnlyFromLevel = 20;
const WString kPlayerName = L"LongRun";

// Real moves a level gets before its progress is filled.
constexpr int kMovesPerLevel = 3;
// A board without a move mends itself one step per quiet hint period (a bound
// piece set free, else five pieces cleared). The headless player waits for this
// many of those steps, as a patient player would, before it gives a level up;
// the frames are a backstop well inside the hang limit.
constexpr int kRemedySteps = 12;
constexpr int kNoMoveFrames = 2800;
// Frames the shop may keep its element buttons locked before the run plays on.
constexpr int kShopWaitFrames = 60;
// Frames a board stays still before the run acts on it.
constexpr int kSettleFrames = 5;
// Any phase that waits longer than this (in frames) is a hang.
constexpr int kPhaseFrames = 3000;
// Levels before the memory trend is measured: first loads and caches settle.
constexpr UInt kWarmLevels = 20;
// The most the resident memory may gain over the measured levels.
constexpr double kMemoryGrowthKb = 12.0 * 1024.0;

// The engine's window: a fixed client area and a drawing device that records no calls.
class cHeadlessWindow : public iWindow, public Platform::iRenderWindow {
public:
    void show() override {}
    void hide() override {}
    void raise() override {}
    void minimize() override {}
    void restore() override {}
    void maximize() override {}
    Bool isMinimized() const override { return false; }
    void setFullscreen(Bool) override {}
    Bool isFullscreen() const override { return false; }
    void getClientSize(Int& _w, Int& _h) const override { _w = 800, _h = 600; }
    void setClientSize(Int, Int) override {}
    void getClientPosition(Int& _x, Int& _y) const override { _x = 0, _y = 0; }
    void setClientPosition(Int, Int) override {}
    void getBorders(Int& _l, Int& _t, Int& _r, Int& _b) const override { _l = _t = _r = _b = 0; }
    sScreenRect getDesktopRect() const override { return sScreenRect(); }
    sScreenRect getWorkArea() const override { return sScreenRect(); }
    void showCursor(Bool) override {}

    void getDesktopMode(Platform::sDisplayMode& _mode) override
    {
        _mode.width = 1024;
        _mode.height = 768;
        _mode.refreshRate = 60;
        _mode.format = Platform::FMT_X8R8G8B8;
    }
    void getWorkArea(Int& _w, Int& _h) override { _w = 1024, _h = 740; }
    Bool checkDepthStencilFormat(ULong _format) override { return _format == Platform::FMT_D24S8; }
    Bool checkMultiSampleType(ULong _type, Bool) override { return _type == 0; }
    void getFrameMargins(Int& _l, Int& _t, Int& _r, Int& _b) override { _l = _t = _r = _b = 0; }
    void enterFullscreen(Int, Int) override {}
    void placeWindowed(Int, Int, Int, Int) override {}
    Bool getClientRect(Float (&_rect)[4]) override
    {
        _rect[0] = _rect[1] = 0.0f;
        _rect[2] = 800.0f;
        _rect[3] = 600.0f;
        return true;
    }
    void activate() override {}
    std::unique_ptr<Platform::iGraphicsDevice> createDevice(const Platform::sPresentParameters& _p) override
    {
        auto device = std::make_unique<TestSupport::RecordingDevice>(_p.backBufferWidth, _p.backBufferHeight);
        device->parameters = _p;
        device->recordCalls = false;
        return device;
    }
};

[[noreturn]] void fail(const std::string& _what)
{
    std::printf("FAIL %s\n", _what.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

// The whole record of the player, one "key=value" line per property.
std::string playerRecord()
{
    const cPlayer* p = cPlayer::getInstance();
    std::ostringstream out;
    out.precision(9);
#define RECORD_PLAIN(T, map, getter, setter, key) out << key << '=' << p->getter() << '\n';
#define RECORD_INDEXED(T, map, getter, setter, key) \
    for (UInt i = 0; i < 48; ++i)                    \
        out << key << '_' << i << '=' << p->getter(i) << '\n';
#define RECORD_PAIRED(T, map, getter, setter, key) \
    for (UInt c = 0; c < 7; ++c)                    \
        for (UInt l = 0; l < 4; ++l)                \
            out << key << '_' << c << '_' << l << '=' << p->getter(c, l) << '\n';
    PLAYER_PROPERTIES(RECORD_PLAIN, RECORD_INDEXED, RECORD_PAIRED)
#undef RECORD_PLAIN
#undef RECORD_INDEXED
#undef RECORD_PAIRED
    return out.str();
}

// Every file of the user folder with its bytes.
std::map<std::string, std::string> userFiles()
{
    return TestSupport::folderContents(utf16ToUtf8(cFileManager::getInstance()->getCommonPath()));
}

void failWrites(Platform::eFolderFault _fault)
{
    Platform::setFolderFault(utf16ToUtf8(cFileManager::getInstance()->getCommonPath()), _fault);
}

std::string firstDifference(const std::string& _a, const std::string& _b)
{
    std::istringstream a(_a), b(_b);
    std::string la, lb;
    while (std::getline(a, la) && std::getline(b, lb))
        if (la != lb)
            return la + " became " + lb;
    return "the record's length";
}

struct sCounts {
    // Animations: the views with an animation task running.
    size_t views = 0, tasks = 0, animations = 0;
    bool operator==(const sCounts& _o) const
    {
        return views == _o.views && tasks == _o.tasks && animations == _o.animations;
    }
    std::string text() const
    {
        return std::to_string(views) + " views, " + std::to_string(tasks) + " tasks, " + std::to_string(animations)
               + " animations";
    }
};

// How many live views of each class, one line each.
std::string viewKinds()
{
    std::map<std::string, int> kinds;
    for (const cView* view : getLiveViews())
        ++kinds[typeid(*view).name()];
    std::string out;
    for (const auto& [kind, count] : kinds)
        out += "  " + kind + " " + std::to_string(count) + "\n";
    return out;
}

// The lines of a multi-line text are made for the text it shows, so they are
// left out: the shop's texts differ from visit to visit.
sCounts liveCounts()
{
    size_t views = 0;
    for (const cView* view : getLiveViews())
        if (!dynamic_cast<const cMultilineText*>(view->getParent()))
            ++views;
    // A medal moves while its colour has a step the stars can pay for: that
    // follows the stars, not what earlier visits left.
    size_t animating = 0;
    for (const cView* view : getLiveViews())
        if (auto* animated = dynamic_cast<cAnimatedObject*>(const_cast<cView*>(view)))
            animating += animated->isAnimated() && !dynamic_cast<const cUpgradeMedal*>(view) ? 1 : 0;
    return {views, getLiveTaskCount(), animating};
}

double residentKb()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0.0, resident = 0.0;
    statm >> pages >> resident;
    return resident * 4.0;
}

// A click where the player could make one: on a shown, enabled, unlocked button.
Bool pressable(cButtonPrototype* _button)
{
    return _button && _button->isVisible() && _button->isEnabled() && !_button->isLocked()
           && _button->getUnclickHandler();
}

Bool press(cButtonPrototype* _button)
{
    if (!pressable(_button))
        return false;
    _button->getUnclickHandler()(_button);
    return true;
}

Bool running(cModule* _module) { return _module && _module->getStatus() == MODULE_RUNNING; }

// The upgrade steps of a colour in play that are still to buy, as text; empty
// when every step is bought or the colour is not in play yet.
std::string stepsLeft(UInt _color)
{
    const cPlayer* player = cPlayer::getInstance();
    const cBalance* balance = cBalance::getInstance();
    if (!player->isItemAvailable(_color, 0))
        return player->isStoryComplete() ? " colour " + std::to_string(_color) + " (not in play)" : "";
    std::string left;
    for (UInt l = 0; l < 3; ++l)
        if (!player->isItemAvailable(_color, l) || player->getItemUpgrade(_color, l) < balance->getMaxUpgrade(_color, l))
            left += " colour " + std::to_string(_color) + " level " + std::to_string(l) + " at step "
                    + std::to_string(player->getItemUpgrade(_color, l)) + " of "
                    + std::to_string(balance->getMaxUpgrade(_color, l))
                    + (player->isItemAvailable(_color, l) ? "" : " (not there)");
    return left;
}

// The board is waiting for the player: full, every piece at rest. (A column's
// pool may keep planned pieces that the next refill takes.)
Bool boardStill(cBoard* _board)
{
    if (!_board->isPlaying() || !_board->isEnabled())
        return false;
    for (cBasicCell* cell : _board->getCells())
        if (!cell->getItem())
            return false;
    for (cItem* item : cBoard::getItemRegistry())
        if (!item->isIdle())
            return false;
    return true;
}

std::string boardColours(cBoard* _board)
{
    std::string cells;
    for (UInt r = 0; r < _board->getRows(); ++r)
        for (UInt c = 0; c < _board->getCols(); ++c) {
            const cBasicItem* item = _board->getCell(c, r)->getItem();
            cells += item ? char('0' + item->getColor()) : '.';
        }
    return cells;
}

enum class ePhase { NEW_PLAYER, PLAY, FINISH, TO_MENU, CONTINUE, SHOP_ENTER, SHOP_PICK, SHOP_HOUSE, SHOP_SCROLL, SHOP_BUY, SHOP_LEAVE, DONE };

class cDriver {
public:
    void frame();

private:
    void play(cGame* _game);
    // The headless player's own move; false once it gives the level up.
    Bool playerMove(cGame* _game, cBoard* _board);
    void countScore(cGame* _game);
    void reportLevel(Bool _won);
    void shop();
    void enterPhase(ePhase _phase)
    {
        if (std::getenv("LONG_RUN_TRACE"))
            std::printf("phase %d after %d frames: %s\n", int(_phase), phaseFrames, where().c_str());
        phase = _phase;
        phaseFrames = 0;
    }
    // The board has been still for a few frames: a match of pieces that
    // just came to rest is found a little later.
    Bool settled(cBoard* _board)
    {
        stillFrames = _board && boardStill(_board) ? stillFrames + 1 : 0;
        return stillFrames >= kSettleFrames;
    }
    void checkShopVisit();
    void startLevel()
    {
        moves = 0;
        budget = -1.0f;
        ownScore = cascadeScore = 0.0;
        awaitingOwn = false;
        saved = false;
        enterPhase(ePhase::PLAY);
    }
    std::string where() const;
    void checkMemory();

    // Whether the story ended as it should: in the menu after the closing comics.
    void checkEnding();

    ePhase phase = ePhase::NEW_PLAYER;
    int phaseFrames = 0;
    int stillFrames = 0;
    UInt level = 0;
    int moves = 0;
    Bool saved = false;
    // The headless player's record of the level: its moves when it began, the
    // score of its own swaps' matches and of everything that followed them.
    Float budget = -1.0f;
    UInt levelAct = 0, levelStage = 0;
    double ownScore = 0.0, cascadeScore = 0.0;
    Float lastProgress = 0.0f;
    // The board's quiet-time count at the last look, and the remedy steps seen since the last move.
    Float lastHint = 0.0f;
    int remedySteps = 0;
    Bool awaitingOwn = false;
    Bool reported = false;
    std::string savedBoard;
    UInt shopColor = 0;
    // The colours tried at this shop visit.
    UInt shopTried = 0;
    ULong roundStars = 0;
    Bool haveBaseline = false;
    UInt baselineAct = UInt(-1);
    UInt baselineHouses = 0;
    sCounts baseline;
    std::vector<double> resident;
    std::set<const cView*> answered;
    // The user folder's files when its writes began to fail.
    std::map<std::string, std::string> keptFiles;
    Bool writesFail = false;
};

void cDriver::frame()
{
    if (++phaseFrames > kPhaseFrames)
        fail("level " + std::to_string(level + 1) + " hangs in phase " + std::to_string(int(phase)) + " " + where());
    if (std::getenv("LONG_RUN_TRACE")) {
        static cModule* last = nullptr;
        cModule* now = cApplication::getInstance()->getCurrentModule();
        if (now != last)
            std::printf("module now %s\n", now ? typeid(*now).name() : "none");
        last = now;
    }
    // The comics between acts are skipped as a player would.
    if (running(cComicsModule::getInstance()) && cComics::getInstance()) {
        cComics::onSkip(nullptr);
        phaseFrames = 0;
        return;
    }
    // A new element or upgrade is announced in a panel the player answers.
    cUnlockUpgradePanel* unlock = cUnlockUpgradePanel::getInstance();
    if (!unlock)
        answered.clear();
    // A shown Yes is waited for through the question's hold, as a player's
    // click would be; without one, No answers.
    if (unlock && unlock->isVisible() && unlock->isEnabled() && !answered.count(unlock)) {
        cButtonPrototype* yes = unlock->getYesButton();
        if (yes && yes->isVisible() ? press(yes) : press(unlock->getNoButton()))
            answered.insert(unlock);
    }
    cGame* game = cGame::getInstance();
    // A new player's Play leads through the opening comics; after the closing
    // ones the story ends in the menu.
    if (running(cMenuModule::getInstance()) && cMainMenu::getInstance() && cMainMenu::getInstance()->isEnabled()) {
        if (phase == ePhase::NEW_PLAYER) {
            if (pressable(cMainMenu::getInstance()->getPlayButton())) {
                // A level left in the user folder (a run ended mid-level) is
                // continued, as Yes to the menu's question does.
                if (cMenuLinks::isSaveGameExist && cMenuLinks::isSaveGameExist()) {
                    cApplication::getInstance()->startModule(cGameModule::getInstance());
                    startLevel();
                    return;
                }
                // A player who has played before goes on in the shop, as a
                // record put in the user folder may say; a new one starts a level.
                const Bool played = cPlayer::getInstance()->getComicsState() != 0;
                press(cMainMenu::getInstance()->getPlayButton());
                if (played)
                    enterPhase(ePhase::SHOP_ENTER);
                else
                    startLevel();
            }
            return;
        }
        if (cPlayer::getInstance()->getComicsState() == 2 && phase != ePhase::TO_MENU && phase != ePhase::DONE) {
            checkEnding();
            return;
        }
    }
    switch (phase) {
    case ePhase::NEW_PLAYER:
        break;
    case ePhase::PLAY:
    case ePhase::FINISH:
        if (running(cGameModule::getInstance()) && game) {
            if (playLevels && phase == ePhase::PLAY)
                countScore(game);
            play(game);
        }
        break;
    case ePhase::TO_MENU:
        if (running(cMenuModule::getInstance())) {
            cApplication::getInstance()->startModule(cGameModule::getInstance());
            enterPhase(ePhase::CONTINUE);
        }
        break;
    case ePhase::CONTINUE:
        if (running(cGameModule::getInstance()) && game && settled(cBoard::getInstance())) {
            const std::string board = boardColours(cBoard::getInstance());
            // Where the save could not be written the level starts afresh.
            if (board != savedBoard && !writesFail)
                fail("level " + std::to_string(level + 1) + " continued with another board: " + savedBoard + " became "
                     + board);
            enterPhase(ePhase::PLAY);
        }
        break;
    case ePhase::DONE:
        break;
    default:
        // At an act's end the shop goes on to the comics and the next level by itself.
        if (running(cGameModule::getInstance()) && game) {
            startLevel();
            break;
        }
        shop();
        break;
    }
}

// What the screens were doing, for a hang's report.
std::string cDriver::where() const
{
    std::ostringstream out;
    cApplication* application = cApplication::getInstance();
    cModule* module = application ? application->getCurrentModule() : nullptr;
    out << "module " << (module ? typeid(*module).name() : "none") << " status " << (module ? int(module->getStatus()) : -1);
    if (cShop* screen = cShop::getInstance()) {
        out << ", shop enabled " << screen->isEnabled() << " visible " << screen->isVisible();
        auto state = [&out](const char* _name, cButtonPrototype* _b) {
            if (_b)
                out << ", " << _name << " " << _b->isVisible() << _b->isEnabled() << _b->isLocked();
        };
        state("hearts", cHeartsButton::getInstance());
        for (UInt k = 0; k < cShop::kPlaceButtons; ++k)
            state("place", screen->getPlaceButton(k));
        for (UInt c = 0; c < cShop::kElements; ++c)
            state("element", screen->getElementButton(c));
    }
    if (iScroll* scroll = iScroll::getInstance())
        out << ", scroll visible " << scroll->isVisible() << " busy " << dynamic_cast<cScroll*>(scroll)->isBusy()
            << " enabled " << scroll->isEnabled() << " locked " << scroll->isLocked();
    if (cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance())
        out << ", unlock panel visible " << panel->isVisible() << " enabled " << panel->isEnabled();
    if (cGame* game = cGame::getInstance())
        out << ", game enabled " << game->isEnabled() << " finish panel " << game->getFinishPanel()->isVisible();
    if (cBoard* board = cBoard::getInstance())
    {
        size_t busy = 0, empty = 0, waiting = 0;
        for (cItem* item : cBoard::getItemRegistry()) {
            busy += item->isIdle() ? 0 : 1;
            waiting += item->canShowTutorial() ? 0 : 1;
        }
        for (cBasicCell* cell : board->getCells())
            empty += cell->getItem() ? 0 : 1;
        out << ", board playing " << board->isPlaying() << " enabled " << board->isEnabled() << " pool "
            << board->poolTotalSize() << " busy items " << busy << " empty cells " << empty << " not at rest " << waiting;
    }
    return out.str();
}

void cDriver::play(cGame* _game)
{
    cFinishLevelPanel* panel = _game->getFinishPanel();
    if (panel->isVisible()) {
        if (playLevels && !reported)
            reportLevel(phase == ePhase::PLAY);
        // The panel records the level when its count-up ends.
        if (panel->isFinished()) {
            panel->saveAndContinue();
            enterPhase(ePhase::SHOP_ENTER);
        }
        return;
    }
    cBoard* board = cBoard::getInstance();
    if (!settled(board) || !_game->isEnabled())
        return;
    if (phase == ePhase::FINISH) {
        // The progress stops at each crystal until one is taken, as a crystal piece's match would.
        _game->takeCrystal();
        _game->addScore(Long(_game->getProgressBar()->getMaxProgress()) + 1);
        return;
    }
    if (level % 10 == 9 && moves == 1 && !saved) {
        // Leaving mid-level keeps the save game; the game module continues it.
        saved = true;
        savedBoard = boardColours(board);
        saveUserFiles(SAVE_PLAYER, "long run");
        cApplication::getInstance()->startModule(cMenuModule::getInstance());
        enterPhase(ePhase::TO_MENU);
        return;
    }
    if (playLevels) {
        if (!playerMove(_game, board))
            enterPhase(ePhase::FINISH);
        return;
    }
    if (moves < kMovesPerLevel) {
        cBasicItem::sPossibleMove move;
        if (board->getPossibleMove(move)) {
            cItem* first = dynamic_cast<cItem*>(move.first);
            cItem* second = dynamic_cast<cItem*>(move.second);
            if (first && second) {
                board->select(*first);
                board->select(*second);
            }
        }
        ++moves;
        phaseFrames = 0;
        stillFrames = 0;
        return;
    }
    enterPhase(ePhase::FINISH);
}

Bool cDriver::playerMove(cGame* _game, cBoard* _board)
{
    if (budget < 0.0f) {
        budget = _game->getTimeBar()->getTime();
        lastProgress = _game->getProgressBar()->getProgress();
        remedySteps = 0;
        lastHint = cBoard::getHintAccumulator();
        reported = false;
        // The level's rules come from the act and stage it starts in; the
        // finish panel counts its stars into the next stage before the report.
        levelAct = cPlayer::getInstance()->getCurrentAct();
        levelStage = cPlayer::getInstance()->getCurrentStage();
    }
    if (Float(moves) >= 3.0f * budget)
        return false;
    cBasicItem::sPossibleMove move;
    const Bool found = _board->getPossibleMove(move);
    if (std::getenv("LONG_RUN_TRACE") && phaseFrames == 300)
        std::printf("no move: found %d %s %s\n", int(found), move.first ? typeid(*move.first).name() : "-", move.second ? typeid(*move.second).name() : "-");
    cItem* first = found ? dynamic_cast<cItem*>(move.first) : nullptr;
    cItem* second = first ? dynamic_cast<cItem*>(move.second) : nullptr;
    // With no plain move the board clears room by itself: the count of quiet
    // time drops back to zero each time it takes a step.
    if (!second) {
        const Float hint = cBoard::getHintAccumulator();
        if (hint < lastHint)
            ++remedySteps;
        lastHint = hint;
        return remedySteps < kRemedySteps && phaseFrames < kNoMoveFrames;
    }
    remedySteps = 0;
    lastHint = cBoard::getHintAccumulator();
    _board->select(*first);
    _board->select(*second);
    ++moves;
    awaitingOwn = true;
    phaseFrames = 0;
    stillFrames = 0;
    return true;
}

// A swap's own matches are scored together in the first frame that scores
// after it; whatever scores in later frames came down on its own.
void cDriver::countScore(cGame* _game)
{
    const Float progress = _game->getProgressBar()->getProgress();
    const Float gained = progress - lastProgress;
    lastProgress = progress;
    if (budget < 0.0f || gained <= 0.0f)
        return;
    if (awaitingOwn)
        ownScore += gained;
    else
        cascadeScore += gained;
    awaitingOwn = false;
}

void cDriver::reportLevel(Bool _won)
{
    reported = true;
    const double total = ownScore + cascadeScore;
    std::printf("player level %u act %u stage %u moves %d budget %.0f won %d cascade %.3f\n", level + 1, levelAct,
                levelStage, moves,
                double(budget), _won && Float(moves) <= budget ? 1 : 0, total > 0.0 ? cascadeScore / total : 0.0);
    std::fflush(stdout);
}

void cDriver::shop()
{
    cShop* screen = cShop::getInstance();
    if (!running(cShopModule::getInstance()) || !screen || !screen->isEnabled())
        return;
    cScroll* scroll = dynamic_cast<cScroll*>(iScroll::getInstance());
    switch (phase) {
    case ePhase::SHOP_ENTER:
        shopTried = 0;
        roundStars = cPlayer::getInstance()->getStars();
        checkShopVisit();
        enterPhase(ePhase::SHOP_PICK);
        return;
    case ePhase::SHOP_PICK: {
        // The scroll just closed still holds the shop's buttons for a moment.
        if (scroll && (scroll->isBusy() || scroll->isVisible()))
            return;
        // Every house it can pay for is built first: houses unlock upgrade steps.
        for (iHouse* house : screen->getHouses())
            if (auto* built = dynamic_cast<cHouse*>(house))
                if (!built->isBuilded() && built->getStarsCost() <= cPlayer::getInstance()->getStars()
                    && press(built->getBuildButton())) {
                    enterPhase(ePhase::SHOP_HOUSE);
                    return;
                }
        // Each colour with a step left offers its cheapest step once a round;
        // the shop counts the level's stars in first and unlocks its buttons after.
        std::vector<UInt> colours;
        Bool waiting = false;
        for (UInt c = 0; c < cShop::kElements; ++c) {
            if ((shopTried & (1u << c)) || stepsLeft(c).empty())
                continue;
            if (pressable(screen->getElementButton(c)))
                colours.push_back(c);
            else
                waiting = true;
        }
        if (colours.empty() && waiting && phaseFrames <= kShopWaitFrames && scroll)
            return;
        if (colours.empty() && cPlayer::getInstance()->getStars() < roundStars) {
            // Something was bought: another round, while the stars last.
            shopTried = 0;
            roundStars = cPlayer::getInstance()->getStars();
            phaseFrames = 0;
            return;
        }
        if (colours.empty() || !scroll) {
            enterPhase(ePhase::SHOP_LEAVE);
            return;
        }
        shopColor = colours[size_t(nextRandom()) % colours.size()];
        shopTried |= 1u << shopColor;
        press(screen->getElementButton(shopColor));
        enterPhase(ePhase::SHOP_SCROLL);
        return;
    }
    case ePhase::SHOP_HOUSE: {
        cHousePanel* panel = cHousePanel::getInstance();
        if (panel && panel->isVisible() && panel->isEnabled() && press(panel->getYesButton()))
            enterPhase(ePhase::SHOP_PICK);
        else if (phaseFrames > kShopWaitFrames)
            enterPhase(ePhase::SHOP_PICK);
        return;
    }
    case ePhase::SHOP_SCROLL:
        if (scroll->isBusy() || !scroll->isVisible())
            return;
        // The cheapest step the scroll offers; without stars the shop says so.
        press(scroll->getBuyButton());
        enterPhase(ePhase::SHOP_BUY);
        return;
    case ePhase::SHOP_BUY:
        // A step still locked shows its tip over the scroll; the player clicks it away.
        if (!scroll->isEnabled() && cTutorials::getInstance())
            cTutorials::getInstance()->clear();
        if (scroll->isBusy() || !scroll->isEnabled())
            return;
        if (press(scroll->getBackButton()))
            enterPhase(ePhase::SHOP_PICK);
        return;
    case ePhase::SHOP_LEAVE:
        if (scroll && (scroll->isBusy() || scroll->isVisible()))
            return;
        if (level >= levels) {
            // The headless player reports its levels; the long run must end the story first.
            if (requireStory)
                fail("the story did not end within " + std::to_string(levels) + " levels");
            say("passed");
            enterPhase(ePhase::DONE);
            cLogic::getInstance()->exit();
            return;
        }
        if (press(cHeartsButton::getInstance())) {
            startLevel();
            return;
        }
        // At an act's last stage the player builds it before anything else.
        if (phaseFrames % 30 == 0)
            for (UInt k = 0; k < cShop::kPlaceButtons; ++k)
                if (press(screen->getPlaceButton(k)))
                    break;
        return;
    default:
        return;
    }
}

void cDriver::checkEnding()
{
    const cPlayer* player = cPlayer::getInstance();
    if (!player->isStoryComplete())
        fail("the menu came back after the closing comics with the story not complete");
    std::string missing;
    for (UInt c = 0; c < cShop::kElements; ++c)
        missing += stepsLeft(c);
    if (!missing.empty())
        fail("the story ended with upgrade steps left:" + missing);
    // Those that progress alone earns; the others ask for particular feats.
    cAchievementManager* achievements = cAchievementManager::getInstance();
    achievements->checkAchievements();
    for (eAchievement progress : {ACHIEVE_UNLOCK_X_ELEMENTS, ACHIEVE_UPGRADE_ALL, ACHIEVE_COMPLETE_GAME})
        if (!achievements->isAchievementOpened(progress))
            fail("the story ended without achievement " + std::to_string(int(progress)));
    checkMemory();
    if (writesFail && userFiles() != keptFiles)
        fail("a file of the user folder changed while its writes fail");
    std::printf("story ended after %u levels%s\n", level, writesFail ? " with every write failing" : "");
    say("passed");
    enterPhase(ePhase::DONE);
    cLogic::getInstance()->exit();
}

void cDriver::checkShopVisit()
{
    ++level;
    char line[128];
    std::snprintf(line, sizeof line, "level %u act %u stage %u stars %lu", level, cPlayer::getInstance()->getCurrentAct(),
                  cPlayer::getInstance()->getCurrentStage(), (unsigned long)cPlayer::getInstance()->getStars());
    say(line);
    if (writesFail) {
        if (level == kReadOnlyFromLevel)
            failWrites(Platform::eFolderFault::READ_ONLY);
        if (userFiles() != keptFiles)
            fail("level " + std::to_string(level) + ": a file of the user folder changed while its writes fail");
    } else {
        // The record as it is, then as its file gives it back.
        const std::string before = playerRecord();
        delete cPlayer::getInstance();
        new cPlayer(kPlayerName);
        const std::string after = playerRecord();
        if (before != after)
            fail("level " + std::to_string(level) + ": the player's record read back differs: "
                 + firstDifference(before, after));
        if (failingWrites) {
            keptFiles = userFiles();
            writesFail = true;
            failWrites(Platform::eFolderFault::FULL);
        }
    }

    const sCounts now = liveCounts();
    std::printf("counts %s\n", now.text().c_str());
    // The shop shows each act's own characters: its views are compared within
    // an act, from the act's second visit on. No task is ever left running in it.
    // A house built shows itself from then on: the shop is compared afresh too.
    UInt built = 0;
    if (cShop* screen = cShop::getInstance())
        for (const iHouse* house : screen->getHouses())
            built += house->isBuilded() ? 1 : 0;
    const UInt act = cPlayer::getInstance()->getCurrentAct();
    if (act != baselineAct || built != baselineHouses) {
        baselineAct = act;
        baselineHouses = built;
        haveBaseline = false;
    } else if (!haveBaseline) {
        if (std::getenv("LONG_RUN_TRACE"))
            std::printf("%s", viewKinds().c_str());
        baseline = now;
        haveBaseline = true;
    } else if (!(now == baseline)) {
        std::printf("%s", viewKinds().c_str());
        fail("level " + std::to_string(level) + " left objects behind: " + now.text() + " against "
             + baseline.text());
    }
    if (now.tasks != 0)
        fail("level " + std::to_string(level) + " left " + std::to_string(now.tasks) + " tasks running in the shop");
    if (level > kWarmLevels)
        resident.push_back(residentKb());
}

// The least-squares slope of the resident memory over the measured levels,
// times their count: what the run would gain if the trend went on.
void cDriver::checkMemory()
{
    if (!memoryCheck || resident.size() < 10)
        return;
    const double n = double(resident.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < resident.size(); ++i) {
        sx += double(i);
        sy += resident[i];
        sxx += double(i) * double(i);
        sxy += double(i) * resident[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    std::printf("memory %.0f KB to %.0f KB, %.1f KB a level\n", resident.front(), resident.back(), slope);
    if (slope * n > kMemoryGrowthKb)
        fail("memory grows from level to level: " + std::to_string(slope) + " KB a level");
}

cDriver* driver = nullptr;
std::unique_ptr<cSteppedClock> stepClock;
iEngine::fFrameHook gameFrameHook = nullptr;

void frameHook(void* _data)
{
    if (gameFrameHook)
        gameFrameHook(_data);
    driver->frame();
}

Bool start(void* _data)
{
    // Every frame the same step, the timer's longest: the run does not depend
    // on the machine's speed. The levels draw their seeds from the clock,
    // whose count starts where the run's seed puts it: the same seed plays
    // the same game, another seed another.
    stepClock = std::make_unique<cSteppedClock>(50, nullptr, seed * 7919u);
    delete cTimer::getInstance();
    new cTimer(10.0f, 200.0f, stepClock.get());
    seedRandom(seed);
    if (!initializeAll(_data))
        return false;
    iEngine* engine = cSingleton<iEngine>::getInstance();
    gameFrameHook = engine->frameHook;
    engine->frameHook = &frameHook;
    // The tips wait for clicks the run does not make: they are the player's own
    // record, saved, so that the tutorial reads them as it reads any player's.
    cPlayer* player = new cPlayer(kPlayerName);
    for (UInt i = 0; i < 48; ++i)
        player->setTutorialShowed(i, true);
    cPlayer::save();
    delete player;
    new cPlayer(kPlayerName);
    driver = new cDriver();
    cApplication::getInstance()->startModule(cMenuModule::getInstance());
    say("ready");
    return true;
}

Bool stop(void* _data)
{
    delete driver;
    driver = nullptr;
    return releaseAll(_data);
}

} // namespace

int main(int argc, char** argv)
{
    const char* data = "data";
    const char* user = nullptr;
    std::vector<std::pair<std::string, std::string>> planted;
    for (int i = 1; i < argc; ++i) {
        const Bool more = i + 1 < argc;
        if (more && std::strcmp(argv[i], "-data") == 0)
            data = argv[++i];
        else if (more && std::strcmp(argv[i], "-user") == 0)
            user = argv[++i];
        else if (i + 2 < argc && std::strcmp(argv[i], "-put") == 0) {
            planted.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (more && std::strcmp(argv[i], "-levels") == 0)
            levels = UInt(std::atoi(argv[++i]));
        else if (more && std::strcmp(argv[i], "-seed") == 0)
            seed = UInt(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "-no-memory-check") == 0)
            memoryCheck = false;
        else if (std::strcmp(argv[i], "-player") == 0)
            playLevels = true;
        else if (std::strcmp(argv[i], "-story") == 0)
            requireStory = true;
        else if (std::strcmp(argv[i], "-failing-writes") == 0)
            failingWrites = true;
    }
    // A fresh user folder: no profile, settings or save game of an earlier run.
    if (user) {
        std::filesystem::remove_all(user);
        std::filesystem::create_directories(user);
        setenv("XDG_DATA_HOME", user, 1);
        for (const auto& [path, file] : planted) {
            const std::filesystem::path target = std::filesystem::path(user) / "Vesperquarry" / path;
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
        }
    }
    try {
        ENGINE_TRY
            cHeadlessWindow window;
            sContext context;
            context.hWnd = &window;
            context.noSound = true;
            context.singleInstance = false;
            context.dataFolder = data;
            context.initCallback = &start;
            context.releaseCallback = &stop;
            cEngine engine(context);
            engine.process();
        ENGINE_CATCH("long run")
    } catch (const cString&) {
        std::fprintf(stderr, "%s\n", getErrorCallStack().c_str());
        return 1;
    }
    return 0;
}
