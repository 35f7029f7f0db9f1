/*
 * Silences the audio libraries, then sets their mixing pace, through environment variables OpenAL
 * Soft reads.
 */
#include "engine/platform/sound/AudioEnvironment.h"

#include "engine/platform/sound/AudioLibraryLog.h"
#include "engine/platform/sound/AudioMixingPace.h"

namespace Engine {
namespace Platform {

void setAudioEnvironment()
{
    quietAudioLibraries();
    paceAudioMixing();
}

} // namespace Platform
} // namespace Engine
