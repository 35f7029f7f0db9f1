// A program for the end-to-end tests: the engine on a data folder with the
// achievement manager, a player and one of the menu's screens under a plain
// module view. It prints "ready" once the screen is up, "menu" whenever a
// screen goes back to the main menu, and "popup shown" / "popup gone" as the
// achievement popup comes and goes. With "-screen gold" no screen is shown:
// the player is one gold game short of the achievement and the G key records
// a level finished with a gold medal (printing "gold").
// Usage: menu_screens_probe -data FOLDER -screen credits|moregames|achievements|gold

#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cAchievementPopup.h"
#include "MainMenu/cAchivements.h"
#include "MainMenu/cCredits.h"
#include "MainMenu/cMenuLinks.h"
#include "MainMenu/cMoreGames.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextLine.h"
#include "engine/input/cInput.h"
#include "engine/runtime/iEngine.h"
#include "engine/util/Conversions.h"

#include "ProbeMain.h"

#include <cstring>
#include <memory>

using namespace Engine;

namespace {

String which;
std::unique_ptr<cView> module;
Bool popupShown = false;
const eControl kGReleased = eControl(0x22);

void onMenu() { say("menu"); }

void onFrame(void*)
{
    cAchievementManager* manager = cAchievementManager::getInstance();
    if (!manager)
        return;
    manager->checkAchievements();
    const Bool now = manager->getPopup() && manager->getPopup()->isVisible();
    if (now != popupShown)
        say(now ? "popup shown" : "popup gone");
    popupShown = now;
}

void onGold(cView*)
{
    cBalance::getInstance()->completeLevel(100, 3, 3);
    say("gold");
}

Bool start(void*)
{
    cButtonPrototype::bindInput();
    new cAchievementManager();
    new cPlayer(L"Probe");
    cSingleton<iEngine>::getInstance()->frameHook = &onFrame;
    cMenuLinks::showMainMenu = &onMenu;
    module = std::make_unique<cView>(nullptr);
    module->show();
    module->enable();
    cPlayer* player = cPlayer::getInstance();
    if (which == "credits") {
        auto* credits = new cCredits(module.get());
        credits->hide();
        credits->show();
        say(("version " + wideToNarrow(credits->getVersionText()->getText())).c_str());
    } else if (which == "moregames") {
        auto* games = new cMoreGames(module.get());
        games->hide();
        games->show();
    } else if (which == "achievements") {
        player->setAchieveTaked(ACHIEVE_MATCH_X_ELEMENTS, true);
        player->setAchieveTaked(ACHIEVE_X_COMBO_MATCH, true);
        cAchievementManager::getInstance()->updateAchivementsState();
        auto* screen = new cAchivements(module.get());
        screen->hide();
        screen->showed();
        say(("panels " + std::to_string(screen->getPanels().size())).c_str());
    } else if (which == "gold") {
        new cBalance();
        const Long needed = cAchievementManager::getInstance()->getAchievementInfo(ACHIEVE_PLAY_X_GOLD_GAMES).value;
        player->setGoldGamesCount(UInt(needed) - 1);
        cInput::getInstance()->bind(kGReleased, &onGold, nullptr);
    }
    say("ready");
    return true;
}

Bool stop(void*)
{
    if (cInput* input = cInput::getInstance())
        input->unbind(kGReleased, ControlHandler{&onGold, nullptr});
    delete cCredits::getInstance();
    delete cMoreGames::getInstance();
    delete cAchivements::getInstance();
    module.reset();
    delete cAchievementManager::getInstance();
    cScavenger::freeAll();
    delete cBalance::getInstance();
    if (cPlayer::exists())
        delete cPlayer::getInstance();
    cMenuLinks::showMainMenu = nullptr;
    cButtonPrototype::unbindInput();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-screen") == 0)
            which = argv[i + 1];
    return runProbe(argc, argv, &start, &stop);
}
