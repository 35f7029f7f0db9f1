#pragma once
// The WAV files the engine plays: "RIFF", "WAVE", a "fmt " chunk of 16 to 1024 bytes
// describing 8- or 16-bit PCM, mono or stereo, and right after it the "data" chunk.
// Anything else is refused, leaving the record empty; nothing after the samples is read.

#include "engine/files/iFile.h"
#include "engine/sound/sSoundData.h"

#include <cstddef>

namespace Engine {

// Reads from the file's current position; the file stays open.
Bool readWav(sSoundData& sound, iFile& file);
Bool readWav(sSoundData& sound, const Byte* bytes, std::size_t size);
// Reads the file that serves the data path. A path that nothing serves is
// written to "syslog" and gives false, so a missing sound is only silent.
Bool loadWav(const String& path, sSoundData& sound);

} // namespace Engine
