#include "Shop/cShopModule.h"

using namespace Engine;

cShopModule::cShopModule() : cModule("Modules/ShopModule.xml") {}

cShopModule::~cShopModule() noexcept {}

UInt cShopModule::getCreationSteps() const { return 3; }
