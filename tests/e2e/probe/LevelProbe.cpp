// A program for the end-to-end tests: the game's own start, then straight into
// the level's module for a player "Probe" (or, with "-continue", for the
// player whose save game the previous run left). It prints "ready" once the
// level screen runs, "counted" when the start counter has handed over to the
// time bar, "time T" whenever the time bar's remaining time changes, and
// "board C..." once the board is full and still: each cell's colour row by row
// ("." for an empty one), with "continued" before it when the level went on from
// a save game. It prints "counting" when the start counter shows, "selected C R"
// whenever the board's selection moves to the piece in column C, row R,
// "scoring" when a won level's moves start turning into score and "panel" when
// the finish panel opens. "swap C R C2 R2" tells that the piece of column C,
// row R began a swap with the one of C2, R2; "paused" and "playing" that the
// pause menu opened and closed. "clicked" follows each release of the left mouse
// button once the board has had two frames to take it. With "-back N" the level screen changes to background N once it
// runs and prints "back N". "label WORDS" tells each change of the words over
// the moves box, from the level screen's making on.
// With "-layout CELLS" (a colour digit per cell, row by row, as "board" prints
// them; "." keeps a cell's piece) the first full and still board is laid out
// so: every other piece becomes a plain one of the given colour, then "laid"
// and the board follow. With "-tips-seen" the player has seen every tip but
// the possible-move one. "stuck C R" tells that the possible-move tip opened on
// the piece in column C, row R. "score N at S" tells each change of the level's
// score, S the wall clock's seconds (as `date +%s.%N` gives them) in the frame
// that saw it: a match scores in the frame that starts its sound.
// Usage: level_probe -data FOLDER [-player NAME] [-back N] [-layout CELLS] [-tips-seen]

#include "Common/cApplication.h"
#include "Common/cPlayer.h"
#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cBasicCell.h"
#include "Game/cFinishLevelPanel.h"
#include "Game/cGameMenu.h"
#include "Game/cGame.h"
#include "Game/cGameModule.h"
#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"
#include "Tutorial/cTutorials.h"
#include "Tutorial/iTip.h"
#include "main/GameCallbacks.h"

#include "engine/Ui/cTextLine.h"
#include "engine/input/cInput.h"
#include "engine/util/Conversions.h"

#include "ProbeMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

using namespace Engine;

namespace {

std::wstring playerName = L"Probe";
UInt backTo = 0;
std::string layout;
Bool tipsSeen = false;

// Every piece whose colour differs from the layout's is replaced by a plain
// piece of that colour; false when the layout does not fit the board (its
// size, or a colour the board has no piece of), the board left as it was.
Bool layOut(cBoard* _board)
{
    if (layout.size() != size_t(_board->getRows()) * _board->getCols())
        return false;
    for (const char want : layout) {
        const Bool known = want >= '0' && want <= '9'
                           && _board->getItemProto(cBasicItem::eItemColor(want - '0'), cBasicItem::LEVEL_0);
        if (want != '.' && !known)
            return false;
    }
    for (UInt r = 0; r < _board->getRows(); ++r)
        for (UInt c = 0; c < _board->getCols(); ++c) {
            const char want = layout[r * _board->getCols() + c];
            cBasicItem* item = _board->getCell(c, r)->getItem();
            if (want == '.' || !item)
                continue;
            const auto colour = cBasicItem::eItemColor(want - '0');
            if (item->getColor() != colour || item->getBlock() != cBasicItem::BLOCK_FREE
                || item->getLevel() != cBasicItem::LEVEL_0 || item->getPrize() != cBasicItem::PRIZE_NONE)
                item->replaceBy(colour, cBasicItem::LEVEL_0, cBasicItem::PRIZE_NONE, cBasicItem::BLOCK_FREE);
        }
    return true;
}

// Reports what changed, once per frame.
class cWatcher : public cView {
public:
    cWatcher() : cView(nullptr) {}
    ~cWatcher() override
    {
        if (cInput* input = cInput::getInstance())
            input->unbind(CONTROL_MOUSE_RELEASED, ControlHandler{&cWatcher::released, this});
    }
    void bindRelease()
    {
        if (cInput* input = cInput::getInstance())
            input->bind(CONTROL_MOUSE_RELEASED, &cWatcher::released, this);
    }
    static void released(cView* _view)
    {
        if (cWatcher* watcher = dynamic_cast<cWatcher*>(_view))
            watcher->clickFrames = 3;
    }
    void process() override
    {
        cView::process();
        cGameModule* module = cGameModule::getInstance();
        cGame* game = cGame::getInstance();
        // The screen shows while its module starts, before the level does.
        if (game) {
            const WString& words = game->getTimeBar()->getMovesLabel()->getText();
            if (words != lastLabel) {
                lastLabel = words;
                say(("label " + std::string(words.begin(), words.end())).c_str());
            }
        }
        if (!module || !game || module->getStatus() != MODULE_RUNNING)
            return;
        if (!ready) {
            ready = true;
            say("ready");
            if (tipsSeen)
                if (cTutorials* tutorials = cTutorials::exists() ? cTutorials::getInstance() : nullptr)
                    for (UInt tip = 0; tip < TIP_COUNT; ++tip)
                        if (tip != Tip_POSSIBLE_MOVE)
                            tutorials->complete(eTip(tip));
            if (backTo) {
                game->changeBack(backTo);
                say(("back " + std::to_string(backTo)).c_str());
            }
        }
        cBoard* board = cBoard::getInstance();
        if (!signed_ && board && board->isPlaying()) {
            std::string cells;
            Bool still = board->poolTotalSize() == 0;
            for (UInt r = 0; still && r < board->getRows(); ++r)
                for (UInt c = 0; still && c < board->getCols(); ++c) {
                    const cBasicItem* item = board->getCell(c, r)->getItem();
                    still = item && item->isIdle();
                    cells += item ? char('0' + item->getColor()) : '.';
                }
            if (still && !layout.empty() && !laid) {
                laid = true;
                say(layOut(board) ? "laid" : "layout does not fit");
                still = false;
            }
            if (still) {
                signed_ = true;
                if (game->isSaveGameExist())
                    say("continued");
                say(("board " + cells).c_str());
            }
        }
        if (!counting && game->getStartCounter()->isVisible()) {
            counting = true;
            say("counting");
        }
        const cItem* selected = board ? board->getSelectedItem() : nullptr;
        if (selected != lastSelected) {
            lastSelected = selected;
            if (const cBasicCell* cell = selected ? selected->getCell() : nullptr)
                say(("selected " + std::to_string(cell->getCol()) + " " + std::to_string(cell->getRow())).c_str());
        }
        if (!scoring && game->getTimeBar()->isScoring()) {
            scoring = true;
            say("scoring");
        }
        if (!panel && game->getFinishPanel()->isVisible()) {
            panel = true;
            say("panel");
        }
        reportTip();
        if (board)
            reportSwaps(board);
        const cGameMenu* menu = cGameMenu::exists() ? cGameMenu::getInstance() : nullptr;
        const Bool pausedNow = menu && menu->isVisible();
        if (pausedNow != paused) {
            paused = pausedNow;
            say(paused ? "paused" : "playing");
        }
        if (clickFrames > 0 && --clickFrames == 0)
            say("clicked");
        if (!counted && game->getTimeBar()->isEnabled() && !game->getStartCounter()->isVisible()) {
            counted = true;
            say("counted");
        }
        if (game->getScore() != lastScore) {
            lastScore = game->getScore();
            const Double now =
                std::chrono::duration<Double>(std::chrono::system_clock::now().time_since_epoch()).count();
            char line[80];
            std::snprintf(line, sizeof line, "score %lld at %.3f", static_cast<long long>(lastScore), now);
            say(line);
        }
        const Float time = game->getTimeBar()->getTime();
        if (time != lastTime) {
            lastTime = time;
            char line[64];
            std::snprintf(line, sizeof line, "time %.1f", time);
            say(line);
        }
    }

private:
    // Each swap once, by the piece that began it, from where the two stood.
    void reportSwaps(cBoard* _board)
    {
        std::set<const cItem*> now;
        for (UInt r = 0; r < _board->getRows(); ++r)
            for (UInt c = 0; c < _board->getCols(); ++c) {
                const cItem* item = dynamic_cast<const cItem*>(_board->getCell(c, r)->getItem());
                if (!item || item->getInterchanged() != 1 || !item->getInterchangeCell() || !item->getInterchangeItem())
                    continue;
                now.insert(item);
                const cBasicCell* other = item->getInterchangeItem()->getInterchangeCell();
                if (swapping.count(item) || !other)
                    continue;
                const cBasicCell* from = item->getInterchangeCell();
                say(("swap " + std::to_string(from->getCol()) + " " + std::to_string(from->getRow()) + " "
                     + std::to_string(other->getCol()) + " " + std::to_string(other->getRow()))
                        .c_str());
            }
        swapping.swap(now);
    }

    void reportTip()
    {
        cTutorials* tutorials = cTutorials::exists() ? cTutorials::getInstance() : nullptr;
        iTip* open = tutorials ? tutorials->getOpenTip() : nullptr;
        const Bool stuck = open && tutorials->getOpenId() == Tip_POSSIBLE_MOVE;
        if (stuck == stuckShown)
            return;
        stuckShown = stuck;
        const cItem* item = stuck ? open->getItem() : nullptr;
        if (const cBasicCell* cell = item ? item->getCell() : nullptr)
            say(("stuck " + std::to_string(cell->getCol()) + " " + std::to_string(cell->getRow())).c_str());
    }

    Bool ready = false;
    WString lastLabel;
    Bool laid = false;
    Bool stuckShown = false;
    Bool counting = false;
    Int clickFrames = 0;
    Bool counted = false;
    Bool scoring = false;
    Bool panel = false;
    const cItem* lastSelected = nullptr;
    std::set<const cItem*> swapping;
    Bool paused = false;
    Bool signed_ = false;
    Float lastTime = -1.0f;
    Long lastScore = 0;
};

std::unique_ptr<cWatcher> watcher;

Bool start(void* _data)
{
    if (!initializeAll(_data))
        return false;
    if (!cPlayer::exists())
        new cPlayer(playerName);
    cApplication::getInstance()->startModule(cGameModule::getInstance());
    watcher = std::make_unique<cWatcher>();
    watcher->show();
    watcher->enable();
    watcher->bindRelease();
    return true;
}

Bool stop(void* _data)
{
    watcher.reset();
    return releaseAll(_data);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-player") == 0)
            playerName = narrowToWide(argv[i + 1]);
        else if (std::strcmp(argv[i], "-back") == 0)
            backTo = UInt(std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "-layout") == 0)
            layout = argv[i + 1];
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-tips-seen") == 0)
            tipsSeen = true;
    const int code = runProbe(argc, argv, &start, &stop);
    // A failure that ended the run skipped `stop`: the watcher is left to the
    // process's end, as deleting it after the engine's view sets are gone
    // would write into freed memory.
    (void)watcher.release();
    return code;
}
