#pragma once
// How often the sound library's mixing thread wakes. OpenAL Soft mixes a
// period of samples at each wake; with its default period (1024 frames) that
// is 40-90 wakes a second, even when only the music plays, and those wakes are
// most of what a still screen with music costs. The installed library takes
// no refresh rate from the context, only a period from its settings file, so
// the game hands it a settings file of its own.

namespace Engine {
namespace Platform {

// Sets OpenAL Soft's period to 2048 frames in two periods (a 93 ms buffer at
// 44.1 kHz against the default 70 ms, for half the wakes). A period size or a
// period count that the system's or the player's settings files give wins;
// a settings file the user names with ALSOFT_CONF keeps the library's pace
// whole. Call before the first OpenAL call, before any thread starts.
void paceAudioMixing();

} // namespace Platform
} // namespace Engine
