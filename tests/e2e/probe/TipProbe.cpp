// A program for the end-to-end tests: the tutorial manager of the default data
// over a level's background, for a new player. "Level 1" starts at once and
// asks for the round-start tip at a board cell as the board does (only when
// the tip is due); once the tip has closed and the pause after it has run
// out, "level 2" asks again. It prints
// "ready", "shown" with "ok X Y" (the OK button's centre) or "none" for each
// level, and "closed" when the first tip has closed.
// Usage: tip_probe -data FOLDER

#include "Common/cPlayer.h"
#include "Tutorial/cBlockingTip.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/runtime/iEngine.h"
#include "engine/util/cSingleton.h"

#include "ProbeMain.h"

#include <cstdio>
#include <memory>

using namespace Engine;

namespace {

const cRect kCell(370.0f, 410.0f, 430.0f, 470.0f);
std::unique_ptr<cView> screen;
int level = 0;

void startLevel()
{
    ++level;
    cTutorials* tutorials = cTutorials::getInstance();
    const Vector2 centre((kCell.left + kCell.right) * 0.5f, (kCell.top + kCell.bottom) * 0.5f);
    if (!tutorials->isPossible(Tip_ROUND_START)
        || !tutorials->tryShowTip(Tip_ROUND_START, nullptr, false, 0, nullptr, centre, kCell)) {
        say("none");
        return;
    }
    tutorials->getTipView(0)->update();
    const Vector2 ok = tutorials->getTipView(0)->getOkButton()->getPosition();
    char line[64];
    std::snprintf(line, sizeof line, "ok %.0f %.0f", ok.x, ok.y);
    say("shown");
    say(line);
}

void perFrame(void*)
{
    static Bool closed = false;
    cTutorials* tutorials = cTutorials::getInstance();
    tutorials->process();
    if (level != 1 || tutorials->getOpenTip())
        return;
    if (!closed) {
        closed = true;
        say("closed");
    }
    // The next level starts after the pause that follows a tip, so that only
    // the done flag can keep the tip away.
    if (tutorials->getPauseTimer() <= 0.0f)
        startLevel();
}

Bool start(void*)
{
    screen = std::make_unique<cView>(nullptr);
    cPicture* board = new cPicture(screen.get());
    board->setPicture("textures/backgrounds/level0.png");
    board->setPosition({400.0f, 300.0f});
    board->setSize({800.0f, 600.0f});
    screen->show();
    screen->enable();
    board->show();
    new cPlayer(L"Tester");
    new cTutorials();
    cSingleton<iEngine>::getInstance()->frameHook = &perFrame;
    say("ready");
    startLevel();
    return true;
}

Bool stop(void*)
{
    delete cTutorials::getInstance();
    delete cPlayer::getInstance();
    screen.reset();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
