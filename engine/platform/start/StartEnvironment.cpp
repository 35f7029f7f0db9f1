/*
 * Sets the audio variables on request, once the rasterizerThreads member has been constructed.
 */
#include "engine/platform/start/StartEnvironment.h"

#include "engine/platform/sound/AudioEnvironment.h"

namespace Engine {
namespace Platform {

StartEnvironment::StartEnvironment(bool _sound)
{
    if (_sound)
        setAudioEnvironment();
}

} // namespace Platform
} // namespace Engine
