/*
 * Constructing a StartEnvironment with sound asked for quiets the audio libraries, then paces
 * their mixing; without sound neither call runs.
 */
#include "engine/platform/StartEnvironment.h"

#include "engine/platform/AudioLibraryLog.h"
#include "engine/platform/AudioMixingPace.h"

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
