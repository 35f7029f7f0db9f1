#include "MainMenu/cMenuModule.h"

#include "Common/cPlayer.h"
#include "Common/cScrollableSelectProfile.h"
#include "MainMenu/cAchivements.h"
#include "MainMenu/cCredits.h"
#include "MainMenu/cMainMenu.h"
#include "MainMenu/cMoreGames.h"
#include "MainMenu/cOptions.h"

#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cProfile.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

namespace {

enum eCreationStep : UInt {
    STEP_MAIN_MENU = 0,
    STEP_OPTIONS = 1,
    STEP_CREDITS = 2,
    STEP_MORE_GAMES = 3,
    STEP_ACHIEVEMENTS = 4,
    STEP_COUNT = 5,
};

} // namespace

cMenuModule::cMenuModule() : cModule("Modules/MenuModule.xml") {}

cMenuModule::~cMenuModule() noexcept {}

UInt cMenuModule::getCreationSteps() const { return STEP_COUNT; }

Bool cMenuModule::canBuildNow() const
{
    // The options dialog is also the pause menu's, and a run of the menu left
    // in this frame discards its screens only after it.
    return !cMainMenu::exists() && !cOptions::exists() && !cCredits::exists() && !cMoreGames::exists() &&
           !cAchivements::exists();
}

void cMenuModule::onCreating()
{
    ENGINE_TRY
        if (getStatus() == MODULE_CREATING) {
            switch (getCounter()) {
            case STEP_MAIN_MENU: {
                cMainMenu* menu = new cMainMenu(this, "MainMenu/MainMenu.xml");
                menu->hide();
                menu->disable();
                break;
            }
            case STEP_OPTIONS: (new cOptions(this, "MainMenu/Options.xml"))->hide(); break;
            case STEP_CREDITS: (new cCredits(this))->hide(); break;
            case STEP_MORE_GAMES: (new cMoreGames(this))->hide(); break;
            case STEP_ACHIEVEMENTS: (new cAchivements(this))->hide(); break;
            default: break;
            }
        }
        cModule::onCreating();
    ENGINE_CATCH("void cMenuModule::onCreating()")
}

void cMenuModule::onPrepared()
{
    ENGINE_TRY
        cModule::onPrepared();
        if (cMainMenu* menu = cMainMenu::getInstance())
            menu->show();
    ENGINE_CATCH("void cMenuModule::onPrepared()")
}

void cMenuModule::startRunning()
{
    ENGINE_TRY
        cModule::startRunning();
        checkPlayer();
    ENGINE_CATCH("void cMenuModule::startRunning()")
}

void cMenuModule::checkPlayer()
{
    ENGINE_TRY
        // A list that is missing or can't be read while players' files remain
        // is rebuilt from them: only a folder without a player asks for one.
        if (!cProfile::isHeadersExist() && cProfile::getCurrentUserName().empty()) {
            cNewProfile* dialog = cNewProfile::exists() ? cNewProfile::getInstance() : new cNewProfile();
            dialog->userOkHandler = &cMainMenu::onUserOk;
            dialog->hide();
            dialog->showTransparently();
            dialog->enable();
            return;
        }
        if (!cProfile::exists()) {
            if (cPlayer::exists())
                delete cPlayer::getInstance();
            new cPlayer(cProfile::getCurrentUserName());
        }
        cProfile* profile = cProfile::getInstance();
        // A profile that can't be read is not deleted: its files stay (the
        // reader keeps a damaged one aside) and the player chooses or creates one.
        if (profile && !profile->isLoaded()) {
            cYesNo* dialog = new cYesNo(nullptr, "UI/ProfileCorrupted.xml");
            dialog->setOnYes(&onCorruptedOk);
            dialog->setOnNo(&onCorruptedOk);
            dialog->hide();
            dialog->enable();
            dialog->showTransparently();
            return;
        }
        cMainMenu::onUserOk();
    ENGINE_CATCH("void cMenuModule::checkPlayer()")
}

void cMenuModule::onCorruptedOk(cView* _dialog)
{
    ENGINE_TRY
        if (_dialog)
            _dialog->discardTransparently();
        cScrollableSelectProfile* screen = cScrollableSelectProfile::exists() ? cScrollableSelectProfile::getInstance()
                                                                               : new cScrollableSelectProfile();
        screen->setOnOk(&cMainMenu::onUserOk);
        screen->setOnCancel(&cMainMenu::onUserCancel);
        screen->hide();
        screen->showTransparently();
        screen->enable();
    ENGINE_CATCH("void cMenuModule::onCorruptedOk(cView* _dialog)")
}

void cMenuModule::discardUnions()
{
    ENGINE_TRY
        if (cMainMenu* menu = cMainMenu::getInstance()) {
            menu->disable();
            discard(menu);
        }
        if (cOptions* options = cOptions::getInstance())
            discard(options);
        if (cCredits* credits = cCredits::getInstance())
            discard(credits);
        if (cAchivements* achievements = cAchivements::getInstance())
            discard(achievements);
        if (cMoreGames* moreGames = cMoreGames::getInstance())
            discard(moreGames);
        cModule::discardUnions();
    ENGINE_CATCH("void cMenuModule::discardUnions()")
}
