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

#include <iterator>

using namespace Engine;

namespace {

// The menu's screens, one built per creation step in this order. Each is a
// single instance: the same list says what a build makes and what must be gone
// before the next build may begin.
struct sMenuScreen {
    Bool (*exists)();
    void (*make)(cMenuModule* _module);
};

const sMenuScreen kScreens[] = {
    {&cMainMenu::exists,
     [](cMenuModule* _module) {
         cMainMenu* menu = new cMainMenu(_module, "MainMenu/MainMenu.xml");
         menu->hide();
         menu->disable();
     }},
    {&cOptions::exists, [](cMenuModule* _module) { (new cOptions(_module, "MainMenu/Options.xml"))->hide(); }},
    {&cCredits::exists, [](cMenuModule* _module) { (new cCredits(_module))->hide(); }},
    {&cMoreGames::exists, [](cMenuModule* _module) { (new cMoreGames(_module))->hide(); }},
    {&cAchivements::exists, [](cMenuModule* _module) { (new cAchivements(_module))->hide(); }},
};

constexpr UInt kScreenCount = UInt(std::size(kScreens));

} // namespace

cMenuModule::cMenuModule() : cModule("Modules/MenuModule.xml") {}

cMenuModule::~cMenuModule() noexcept {}

UInt cMenuModule::getCreationSteps() const { return kScreenCount; }

Bool cMenuModule::canBuildNow() const
{
    // The options dialog is also the pause menu's, and a run of the menu left
    // in this frame discards its screens only after it.
    for (const sMenuScreen& screen : kScreens)
        if (screen.exists())
            return false;
    return true;
}

void cMenuModule::onCreating()
{
    ENGINE_TRY
        if (getStatus() == MODULE_CREATING && getCounter() < kScreenCount)
            kScreens[getCounter()].make(this);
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
