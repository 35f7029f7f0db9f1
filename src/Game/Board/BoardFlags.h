#pragma once
// The two process-wide switches of matching on the board. The board sets the
// first while it plays (outside play, items refuse to build matches) and raises
// the second only while its automatic match pass walks the cells (then items
// without the auto-match flag are not matchable).

#include "engine/util/Types.h"

extern Engine::Bool matchingSwitch;
extern Engine::Bool autoMatchPass;

// The same two flags under the names the items and the matches use.
inline Engine::Bool& boardPlaying = matchingSwitch;
inline Engine::Bool& matchPassActive = autoMatchPass;
