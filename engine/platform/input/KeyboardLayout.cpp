#include "engine/platform/input/KeyboardLayout.h"

namespace Engine {
namespace Platform {

UInt16 keyboardLayoutLanguage() { return 0; }

} // namespace Platform
} // namespace Engine
