#include "engine/platform/start/StartEnvironment.h"

#include "engine/platform/sound/AudioLibraryLog.h"
#include "engine/platform/sound/AudioMixingPace.h"

namespace Engine {
namespace Platform {

void setAudioEnvironment()
{
    quietAudioLibraries();
    paceAudioMixing();
}

StartEnvironment::StartEnvironment(bool _sound)
{
    if (_sound)
        setAudioEnvironment();
}

} // namespace Platform
} // namespace Engine
