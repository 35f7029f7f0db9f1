#pragma once
// The audio libraries under OpenAL write their own complaints to stderr (a
// machine without a sound server gets about ten lines of them at every start):
// the game says in its own log once that it has no sound instead.

namespace Engine {
namespace Platform {

// Silences OpenAL Soft's and ALSA's messages, unless the user asked for
// OpenAL's with ALSOFT_LOGLEVEL. Call before the first OpenAL call.
void quietAudioLibraries();

} // namespace Platform
} // namespace Engine
