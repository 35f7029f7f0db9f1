#pragma once
// What the audio libraries read from the environment: their quiet and their
// mixing pace, set before the first OpenAL call and before any thread starts.

namespace Engine {
namespace Platform {

// The start sets it with the rest of its environment; a sound output made
// without the start (a test's, a tool's) sets it as it is made.
void setAudioEnvironment();

} // namespace Platform
} // namespace Engine
