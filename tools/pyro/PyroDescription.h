#pragma once
// A particle library described in a few lines of text, for the default data:
//
//   # comment
//   version 0x28000                      (optional; 0x24000 to 0x28000)
//   image <id> <name> <frame> ...        frame: <shape>:<size>:<RRGGBBAA>, drawn
//                                        by PyroFrameArt as TGA, or file:<path> to
//                                        embed a TGA, JNG or MNG file as it is
//   emitter <name>
//   layer <name> [image=<id>] [additive]
//   <curve> <key> ...
//
// A curve line belongs to the last layer, or to the emitter before its first
// layer. <curve> is a name from PyroCurves.h (emitter: rate; layer: particles,
// life, speed, direction, spread, size, alpha, red, green, blue, spin, gravity,
// radius) or "curve <n>" for the file's curve n. A key is <time>:<value>, with
// ":step" for a step key; a bare <value> is a key at time 0, so one bare value
// makes a constant curve. Numbers are read in the classic locale.

#include "engine/particles/PyroLibrary.h"

namespace PyroTools {

class PyroDescription {
public:
    // `folder` is where "file:" frames are found. Fails with the engine's string
    // exception naming the line.
    static PyroParticles::PyroLibrary parse(const Engine::String& text, const Engine::String& folder);
};

} // namespace PyroTools
