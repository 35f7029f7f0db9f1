#include "Logo/cLogoModule.h"

#include "Common/cApplication.h"
#include "Common/cPreloader.h"
#include "MainMenu/cMenuModule.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cLogoModule::cLogoModule() : cModule("Modules/LogoModule.xml") {}

cLogoModule::~cLogoModule() noexcept {}

UInt cLogoModule::getCreationSteps() const { return 2; }

void cLogoModule::onCreating()
{
    ENGINE_TRY
        if (getCounter() == 1 && !cPreloader::getInstance())
            (new cPreloader())->hide();
        cModule::onCreating();
    ENGINE_CATCH("void cLogoModule::onCreating()")
}

void cLogoModule::startRunning()
{
    ENGINE_TRY
        cModule::startRunning();
        cApplication* application = cApplication::getInstance();
        cMenuModule* menu = cMenuModule::getInstance();
        if (application && menu)
            application->startModule(menu);
    ENGINE_CATCH("void cLogoModule::startRunning()")
}
