#include "engine/platform/StartEnvironment.h"

#include "engine/platform/AudioLibraryLog.h"

namespace Engine {
namespace Platform {

StartEnvironment::StartEnvironment(bool _sound)
{
    if (_sound)
        quietAudioLibraries();
}

} // namespace Platform
} // namespace Engine
