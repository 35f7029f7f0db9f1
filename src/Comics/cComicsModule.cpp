#include "Comics/cComicsModule.h"

using namespace Engine;

cComicsModule::cComicsModule() : cModule("Modules/ComicsModule.xml") {}

cComicsModule::~cComicsModule() noexcept {}

UInt cComicsModule::getCreationSteps() const { return 1; }
