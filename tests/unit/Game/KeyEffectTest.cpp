// A destroyed key flies to the nearest cage no other key has chosen and opens
// it on arrival; with no cage left it flies off unseen; a description without
// a pace still arrives.

#include "unit/Game/KeyFixture.h"

#include "Game/Board/Effects/cKeyEffect.h"
#include "Game/Board/Items/Prizes/cKeyPrize.h"

#include "engine/Ui/cPyroEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ItemTest;

namespace {

// Destroys key prizes or launches loose keys on a headless board, steps time in sixtieths of a
// second and checks where each key ends up. A destroyed prize gets its target from the host's
// search, which skips cages already unlocking; a loose key is handed its target through unlock. A
// key bound for a cage becomes that cage's child, so the tests look for it under the cage rather
// than on the root. Outcomes are read from the cell's item, the host's log and the sounds drained
// by heard().
constexpr Float kKeyFrame = 1.0f / 60.0f;

class KeyEffectTest : public KeyFixture {
protected:
    KeyEffectTest()
    {
        // Added in the constructor because gtest runs it before SetUp, where KeyFixture already
        // asks for prototypes. The entries reach their pace by different routes: FlyKey by speed,
        // TimedKey by a time that outranks its speed, StillKey by the default that replaces its
        // zeros. FlatKey has equal sizes, so it never swells, and a time for flights off the
        // board.
        document += "<FlyKey size=\"20,20\" MiddleSize=\"40,40\" MoveSpeed=\"600\" RotateSpeed=\"720\">"
                    "<Trail pyro_file=\"fx/spark.pyro\" LiveTime=\"1\"/></FlyKey>\n"
                    "<TimedKey size=\"20,20\" MiddleSize=\"40,40\" MoveTime=\"0.5\" MoveSpeed=\"600\"/>\n"
                    "<StillKey size=\"20,20\" MiddleSize=\"40,40\" MoveSpeed=\"0\" FlyawaySpeed=\"0\"/>\n"
                    "<FlatKey size=\"20,20\" MiddleSize=\"20,20\" MoveSpeed=\"600\" FlyawayTime=\"0.5\"/>\n";
    }
    // A blue piece carrying a key on the cell, as the board makes it.
    cKeyPrize* keyOn(UInt _col, UInt _row)
    {
        cRollingItem* piece = place(blue, _col, _row);
        piece->setPrize(cBasicItem::PRIZE_KEY);
        cKeyPrize* prize = new cKeyPrize(piece);
        prize->setPosition(piece->getPosition());
        return prize;
    }
    // A copy of the registry's key of that id, standing at the cell's centre on the board.
    cKeyEffect* loose(const char* _id, UInt _col, UInt _row)
    {
        cKeyEffect* key = registry->createEffect<cKeyEffect>(_id);
        EXPECT_NE(key, nullptr) << _id;
        key->setParent(root);
        key->setPosition(centre(_col, _row));
        return key;
    }
    static cKeyEffect* flyingKey(const cView* _parent)
    {
        // Direct children only: a search from the root misses a key riding under a cage, which is
        // how the tests tell the two parents apart.
        for (cView* child : _parent->getChildren())
            if (cKeyEffect* key = dynamic_cast<cKeyEffect*>(child))
                return key;
        return nullptr;
    }
    // Keys alive anywhere on the board.
    static int keys(const cView* _view)
    {
        // Counts the view itself and then its whole subtree, so a key under a cage is found from
        // the root too.
        int count = dynamic_cast<const cKeyEffect*>(_view) ? 1 : 0;
        for (cView* child : _view->getChildren())
            count += keys(child);
        return count;
    }
    // A free piece stands where the cage was.
    bool freed(UInt _col, UInt _row)
    {
        cBasicItem* item = cell(_col, _row)->getItem();
        // An empty cell is not freed either: the cage must have left a piece behind.
        return item && !dynamic_cast<cLockedItem*>(item);
    }
    int opened() const
    {
        int count = 0;
        for (const std::string& line : host->log)
            count += line.rfind("fill ", 0) == 0;
        return count;
    }
};

TEST_F(KeyEffectTest, TheKeyFliesToTheNearerCageAndOpensItOnArrival)
{
    // The farther cage is laid first, so it also comes first in the host's list; only the distance
    // can make the search prefer the other (squared, 14400 against 28800).
    cLockedItem* far = cage(2, 2);
    cLockedItem* near = cage(0, 2);
    cKeyPrize* prize = keyOn(0, 0);
    // Drops the sounds of the set-up, so the next call returns only what the key causes.
    heard();

    prize->destroy();
    cKeyEffect* key = flyingKey(near);
    ASSERT_NE(key, nullptr) << "the key rides under the cage it chose";
    EXPECT_EQ(flyingKey(far), nullptr);
    // The key is already the cage's child yet still reads the prize's cell: its position is on the
    // board, not relative to its parent.
    EXPECT_EQ(key->getPosition(), centre(0, 0));
    EXPECT_TRUE(near->isUnlocking());
    EXPECT_FALSE(far->isUnlocking());
    EXPECT_TRUE(key->isVisible());
    EXPECT_TRUE(key->getTrail()->isStarted());
    EXPECT_EQ(heard(), std::vector<std::string>{"MatchingKey"}) << "no cage opens at the start";

    // 120 units at 600 a second: 12 frames; the key swells on the way and spins.
    frames(6, kKeyFrame);
    EXPECT_TRUE(near->isCageLocked()) << "still on the way";
    // Six frames are half the flight, where the growth from 20 towards 40 should be about
    // complete; 30 leaves room for the stepping.
    EXPECT_GT(key->getSize().x, 30.0f);
    EXPECT_NEAR(key->getAngle(), 720.0f * 6 * kKeyFrame, 0.5f);
    // Thirteen frames in all, one more than the flight needs, so rounding of the frame time cannot
    // leave the key just short.
    frames(7, kKeyFrame);
    EXPECT_TRUE(freed(0, 2));
    EXPECT_EQ(keys(root), 0) << "the key leaves with the cage";
    EXPECT_TRUE(far->isCageLocked());
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "fill 0,2 3000"), host->log.end())
        << "a free piece of the colour, no prize, takes the cell";
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(heard(), std::vector<std::string>{"CageUnlock"});
}

TEST_F(KeyEffectTest, TwoKeysInOneFrameOpenTwoCages)
{
    cLockedItem* below = cage(0, 2);
    cLockedItem* aside = cage(2, 2);
    cKeyPrize* top = keyOn(0, 0);
    cKeyPrize* middle = keyOn(0, 1);

    // No frame runs between the two calls, so the first key must reserve its cage at once. The
    // cage below is nearest to both keys; the second, 60 units from it, has to take the one about
    // 134 away.
    top->destroy();
    middle->destroy();
    EXPECT_NE(flyingKey(below), nullptr);
    EXPECT_NE(flyingKey(aside), nullptr) << "the nearer cage was chosen already";
    frames(40, kKeyFrame);
    EXPECT_TRUE(freed(0, 2));
    EXPECT_TRUE(freed(2, 2));
    EXPECT_EQ(keys(root), 0);
    EXPECT_EQ(opened(), 2);
}

TEST_F(KeyEffectTest, WithNoCageLeftTheKeyFliesOffUnseenAndIsDiscarded)
{
    cLockedItem* chosen = cage(1, 2);
    // Reserves the cage without sending a key, so the host's search passes over it and returns
    // null.
    chosen->tryUnlock();
    cKeyPrize* prize = keyOn(0, 0);
    // Fixes the random draws, which makes the exact target below repeatable.
    seedRandom(1);

    prize->destroy();
    cKeyEffect* key = flyingKey(root);
    ASSERT_NE(key, nullptr) << "the key stays on the board";
    EXPECT_FALSE(key->isVisible());
    EXPECT_FALSE(key->getTrail()->isStarted());
    // Draws 41 and 18467: -99 and 12, each pushed half the drawing area out along its sign.
    EXPECT_EQ(key->getTarget(), Vector2(-99.0f - 400.0f, 12.0f + 300.0f));
    EXPECT_FLOAT_EQ(key->getMoveSpeed(), 600.0f) << "the flight to a cage keeps its own pace";
    EXPECT_TRUE(key->isMoving());

    frames(90, kKeyFrame);
    EXPECT_EQ(keys(root), 0);
    EXPECT_TRUE(chosen->isCageLocked()) << "a chosen cage is left to its own key";
    EXPECT_EQ(opened(), 0);
}

TEST_F(KeyEffectTest, WithEffectsOffTheNearestCageOpensAtOnce)
{
    // With no effect to carry the unlocking, the cage must open inside destroy() itself; no frames
    // are run here.
    registry->setEnabled(false);
    cLockedItem* near = cage(0, 2);
    cKeyPrize* prize = keyOn(0, 0);
    heard();

    prize->destroy();
    EXPECT_EQ(flyingKey(near), nullptr);
    EXPECT_EQ(flyingKey(root), nullptr);
    EXPECT_FALSE(near->isCageLocked());
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(heard(), (std::vector<std::string>{"CageUnlock", "MatchingKey"}));
}

TEST_F(KeyEffectTest, EveryDescriptionGivesTheFlightAPaceThatArrives)
{
    struct sCase {
        const char* id;
        Float speed;    // of the flight to a cage 60 units away
        Float swell;    // zoom speed: the size change over half the flight
    };
    // The cage is 60 units away and the size change is (20,20), 28.28427 long. FlyKey takes 60 /
    // 600 = 0.1 s, so it swells over 0.05 s; TimedKey's 0.5 s gives 60 / 0.5 = 120 units a second
    // and 0.25 s of swelling.
    const sCase cases[] = {
        {"FlyKey", 600.0f, 28.28427f / 0.05f},
        {"TimedKey", 120.0f, 28.28427f / 0.25f},
        {"StillKey", cKeyEffect::kDefaultSpeed, 28.28427f / (60.0f / 700.0f * 0.5f)},
        {"FlatKey", 600.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.id);
        cLockedItem* target = cage(1, 1);
        cKeyEffect* key = loose(c.id, 1, 0);
        key->unlock(*target);
        EXPECT_FLOAT_EQ(key->getMoveSpeed(), c.speed);
        EXPECT_NEAR(key->getZoomSpeed(), c.swell, c.swell * 1e-4f);
        // Enough for the slowest case: TimedKey needs 30 frames.
        frames(40, kKeyFrame);
        EXPECT_TRUE(freed(1, 1));
        EXPECT_EQ(keys(root), 0);
        // Each pass reuses the same cell, so the log and the list of cages start empty again.
        host->log.clear();
        lockHost->locks.clear();
    }
    EXPECT_EQ(static_cast<cKeyEffect*>(registry->getPrototype("TimedKey"))->getMoveSpeed(), 600.0f)
        << "a timed copy leaves the prototype's speed alone";

    // Flights off the board: a set time decides the speed, none falls back to the default.
    cKeyEffect* still = loose("StillKey", 0, 0);
    still->flyAway();
    EXPECT_FLOAT_EQ(still->getFlyawaySpeed(), cKeyEffect::kDefaultSpeed);
    cKeyEffect* flat = loose("FlatKey", 0, 0);
    flat->flyAway();
    // The target is random here, so the expected speed is worked out from the distance to it,
    // covered in 0.5 s.
    EXPECT_FLOAT_EQ(flat->getFlyawaySpeed(), (flat->getTarget() - centre(0, 0)).length() / 0.5f);
    EXPECT_FLOAT_EQ(flat->getZoomSpeed(), 0.0f) << "equal sizes: nothing to zoom";
    frames(120, kKeyFrame);
    EXPECT_EQ(keys(root), 0);
}

TEST_F(KeyEffectTest, AnythingButACageIsFlownAwayFromInSight)
{
    cRollingItem* plain = place(blue, 1, 1);
    cKeyEffect* key = loose("FlyKey", 1, 0);
    // Unlike a key that finds no cage at all, one given a plain piece stays visible while it
    // leaves.
    key->unlock(*plain);
    EXPECT_TRUE(key->isVisible());
    EXPECT_TRUE(key->getTrail()->isStarted());
    EXPECT_EQ(key->getParent(), root) << "it does not ride on the piece";
    frames(120, kKeyFrame);
    EXPECT_EQ(keys(root), 0);
    EXPECT_EQ(cell(1, 1)->getItem(), plain);
    EXPECT_EQ(opened(), 0);
}

} // namespace
