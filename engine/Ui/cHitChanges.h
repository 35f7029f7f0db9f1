#pragma once
// A count of the changes that can decide which button lies under the pointer:
// a button's place, size, angle, depth, state or mask, a view shown, hidden,
// locked, unlocked or moved to another parent, a button made or deleted, input
// blocked or freed. The hover pass compares it, with the pointer, to what it
// saw last: when neither moved it has nothing to decide and is skipped.

#include "engine/util/Types.h"

namespace Engine {

class cHitChanges {
public:
    static void note() { ++count; }
    static UInt get() { return count; }

private:
    inline static UInt count = 0;
};

} // namespace Engine
