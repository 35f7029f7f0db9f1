#include "engine/platform/StartEnvironment.h"

#include "engine/platform/AudioLibraryLog.h"
#include "engine/platform/AudioMixingPace.h"

namespace Engine {
namespace Platform {

StartEnvironment::StartEnvironment(bool _sound)
{
    if (_sound) {
        quietAudioLibraries();
        paceAudioMixing();
    }
}

} // namespace Platform
} // namespace Engine
