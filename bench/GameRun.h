#pragma once
// Runs the real game for a benchmark: in a scratch folder of its own (logs and
// the user folder land there), with the game's own start and end callbacks
// wrapped by the benchmark's.

#include "engine/util/Types.h"

namespace Bench {

// The process's CPU time in seconds.
double cpuNow();

// Runs the engine on `_data` with the two callbacks in a scratch folder named by
// `_tag` (the user folder there too, unless BENCH_APPDATA names one); returns 0
// when the engine ran to its end, else 1 (the error printed).
int runGame(const char* _tag, const char* _data, Engine::Bool (*_start)(void*), Engine::Bool (*_stop)(void*));

// Where BENCH_KEPT_OWN_TARGET=1, the renderer keeps its picture in a target of
// its own, as where the window cannot show part of its back buffer; call before
// the picture is kept. Returns whether it does.
bool keptInOwnTarget();

} // namespace Bench
