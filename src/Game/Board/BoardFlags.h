#pragma once
// The process-wide switches of matching on the board. The board sets the
// first while it plays (outside play, items refuse to build matches) and raises
// the second only while its automatic match pass walks the cells (then items
// without the auto-match flag are not matchable).
//
// The third is the board's rest: raised by the board once a pass over it found
// nothing to do and every piece ready, so that the next frames need not look at
// the pieces again; any change that could give a pass work lowers it through
// `stirBoard` (a cell's item, a piece's colour or block, a piece that stops
// being still as it happens: a task, an animation, a shake, a swap, busy,
// disabled, dragged or turned from its front; the board's switches).

#include "engine/util/Types.h"

extern Engine::Bool matchingSwitch;
extern Engine::Bool autoMatchPass;
extern Engine::Bool boardAtRest;

// The same two flags under the names the items and the matches use.
inline Engine::Bool& boardPlaying = matchingSwitch;
inline Engine::Bool& matchPassActive = autoMatchPass;

inline void stirBoard() { boardAtRest = false; }
