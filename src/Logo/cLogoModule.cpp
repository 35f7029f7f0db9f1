#include "Logo/cLogoModule.h"

#include "Common/cPreloader.h"
#include "Logo/cShowLogo.h"
#include "MainMenu/cMenuModule.h"
#include "engine/Ui/cScavenger.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cLogoModule::cLogoModule() : cModule("Modules/LogoModule.xml") {}

cLogoModule::~cLogoModule() noexcept {}

UInt cLogoModule::getCreationSteps() const { return 2; }

void cLogoModule::discardUnions()
{
    ENGINE_TRY
        if (cShowLogo* screen = cShowLogo::getInstance())
            discard(screen);
        cModule::discardUnions();
    ENGINE_CATCH("void cLogoModule::discardUnions()")
}

void cLogoModule::onCreating()
{
    ENGINE_TRY
        // Without any logo the screen's constructor has already started the
        // menu; the preloader then never comes from here.
        if (getCounter() == 0 && !cShowLogo::getInstance())
            (new cShowLogo())->hide();
        else if (getCounter() == 1 && !cPreloader::getInstance())
            (new cPreloader())->hide();
        cModule::onCreating();
    ENGINE_CATCH("void cLogoModule::onCreating()")
}

void cLogoModule::startRunning()
{
    ENGINE_TRY
        cModule::startRunning();
        // The logos play on while the window is minimised or the game paused.
        if (cLogic* logic = cLogic::getInstance())
            logic->keepRunning = true;
        if (cShowLogo* screen = cShowLogo::getInstance())
            screen->show();
        // The menu comes next: its resources are read in the time the logos' frames leave.
        if (cMenuModule* menu = cMenuModule::getInstance())
            menu->startLoadingAhead();
    ENGINE_CATCH("void cLogoModule::startRunning()")
}
