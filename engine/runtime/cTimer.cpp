#include "engine/runtime/cTimer.h"

namespace Engine {

Float cTimer::getDelta() const { return delta; }
Float cTimer::getTimeScale() const { return timeScale; }
void cTimer::setTimeScale(Float _scale) { timeScale = _scale; }

} // namespace Engine
