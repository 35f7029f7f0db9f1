// A program for the end-to-end tests: the board on the default data for a new
// player, filled by its random plan and started. The first pieces are poured
// into the spawn cells above the top row and held there (the board is disabled,
// so nothing moves) while the probe prints "held"; three seconds later the board
// runs and the probe prints "settled" once every cell holds a resting piece.
// Usage: board_probe -data FOLDER

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/cBoard.h"

#include "engine/util/Random.h"

#include "ProbeMain.h"

#include <memory>

using namespace Engine;

namespace {

constexpr int kHeldFrames = 180;

std::unique_ptr<cView> screen;
cBoard* board = nullptr;

// Lets the board go after the held frames and reports once it is full and still.
class Watch : public cView {
public:
    explicit Watch(cView* _parent) : cView(_parent) {}
    void process() override
    {
        if (settled)
            return;
        if (++frames == kHeldFrames)
            board->enable();
        if (frames <= kHeldFrames)
            return;
        for (cBasicCell* cell : board->getCells())
            if (!cell->getItem())
                return;
        for (cItem* item : cBoard::getItemRegistry())
            if (!item->isIdle())
                return;
        settled = true;
        say("settled");
    }

private:
    int frames = 0;
    Bool settled = false;
};

Bool start(void*)
{
    new cEffectsManager();
    new cBalance();
    new cGameSounds();
    new cPlayer(L"Probe");
    seedRandom(1);
    screen = std::make_unique<cView>(nullptr);
    screen->show();
    screen->enable();
    board = new cBoard(screen.get());
    board->fillRandom(true);
    board->starting();
    // One pour by hand, before the first frame: the pieces wait in the spawn cells.
    board->fill();
    board->disable();
    Watch* watch = new Watch(screen.get());
    watch->show();
    watch->enable();
    say("ready");
    say("held");
    return true;
}

Bool stop(void*)
{
    screen.reset();
    board = nullptr;
    if (cPlayer::exists())
        delete cPlayer::getInstance();
    delete cGameSounds::getInstance();
    delete cBalance::getInstance();
    delete cEffectsManager::getInstance();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
