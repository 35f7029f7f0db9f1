#include "engine/Ui/cButtonPrototype.h"

namespace Engine {

// No buttons exist yet, so there is nothing to hover, press or release.
void cButtonPrototype::Process() {}
void cButtonPrototype::click(cView*) {}
void cButtonPrototype::unclick(cView*) {}

} // namespace Engine
