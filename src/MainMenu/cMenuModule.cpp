#include "MainMenu/cMenuModule.h"

using namespace Engine;

cMenuModule::cMenuModule() : cModule("Modules/MenuModule.xml") {}

cMenuModule::~cMenuModule() noexcept {}

UInt cMenuModule::getCreationSteps() const { return 5; }
