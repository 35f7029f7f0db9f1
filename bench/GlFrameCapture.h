#pragma once
// Records what a program draws with OpenGL, as a scene the raw loop can draw
// again. The program's GL calls pass through definitions of the same names in
// the benchmark, which follow the buffers, arrays, texture, blend and matrices
// of the drawing context and, while a capture runs, copy each triangle draw
// out in clip space.

#include "RawGlLoop.h"

namespace Bench {

struct sCaptureCounts {
    unsigned int draws = 0;
    // Draws the capture could not copy (not triangles, or arrays not in a buffer).
    unsigned int skipped = 0;
};

// Off while another context draws, so that its calls do not count as the program's.
void setGlTracking(bool _on);
void beginGlCapture();
// The captured scene (identity projection) and what it counted.
sRawScene endGlCapture(sCaptureCounts& _counts);

} // namespace Bench
