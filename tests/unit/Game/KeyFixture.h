#pragma once
// Cages and keys on the headless board: a host that finds the nearest cage
// still closed and not chosen by a key, the plain blue piece the cages are laid
// over, and the cage prototype.

#include "unit/Game/BlockerFixture.h"
#include "unit/support/LiveViews.h"

#include <memory>
#include <vector>

namespace ItemTest {

// The nearest cage still closed and not reserved, the first in `locks` on a tie.
class LockHost : public RecordingHost {
public:
    cItem* getNearestLockedItem(const Vector2& _position) override
    {
        cItem* best = nullptr;
        Float bestDistance = 0.0f;
        for (cLockedItem* lock : locks) {
            if (!viewLivesAt(lock) || lock->isLeaving() || lock->isUnlocking())
                continue;
            const Vector2 d = lock->getPosition() - _position;
            const Float distance = d.x * d.x + d.y * d.y;
            if (!best || distance < bestDistance) {
                best = lock;
                bestDistance = distance;
            }
        }
        return best;
    }
    std::vector<cLockedItem*> locks;
};

class KeyFixture : public BlockerFixture {
protected:
    void SetUp() override
    {
        BlockerFixture::SetUp();
        host.reset();
        lockHost = new LockHost();
        host.reset(lockHost);
        blue = prototype<cRollingItem>("Blue");
        host->prototypes[{cBasicItem::COLOR_3, cBasicItem::LEVEL_0}] = blue;
        lock = blocker<cLockedItem>("Lock");
    }
    // A closed cage on the cell that the host's search sees.
    cLockedItem* cage(UInt _col, UInt _row)
    {
        cLockedItem* item = lay(lock, blue, cBasicItem::BLOCK_LOCKED, _col, _row);
        lockHost->locks.push_back(item);
        return item;
    }

    LockHost* lockHost = nullptr;
    cRollingItem* blue = nullptr;
    cLockedItem* lock = nullptr;
};

} // namespace ItemTest
