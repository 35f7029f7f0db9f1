#include "Game/cGameModule.h"

using namespace Engine;

cGameModule::cGameModule() : cModule("Modules/GameModule.xml") {}

cGameModule::~cGameModule() noexcept {}

UInt cGameModule::getCreationSteps() const { return 5; }
