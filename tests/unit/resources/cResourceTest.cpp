/*
 * Checks the reference and lock counts of a single resource, and what its last release does with
 * and without a manager. A probe counts its living objects, which shows whether a release
 * destroyed it or left it waiting.
 */
#include "engine/resources/cResource.h"

#include "engine/resources/cResourceManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Engine;

namespace {

// A resource kind that counts how many of it are alive.
class cProbe : public cResource {
public:
    explicit cProbe(const String& path) : cResource(path) { ++alive; }
    ~cProbe() override { --alive; }
    Int getType() const override { return RESOURCE_SOUND; }
    static inline int alive = 0;
};

} // namespace

TEST(Resource, CountsOfAFreshResource)
{
    auto* probe = new cProbe("sounds/a.wav");
    EXPECT_TRUE(probe->isReferenced());
    EXPECT_FALSE(probe->isLocked());
    EXPECT_EQ(probe->getName(), "sounds/a.wav");

    EXPECT_EQ(probe->lock(), probe);
    probe->lock();
    EXPECT_TRUE(probe->isLocked());
    EXPECT_FALSE(probe->unlock());
    EXPECT_TRUE(probe->unlock());
    EXPECT_TRUE(probe->unlock()) << "below zero still counts as unlocked";
    // destroy ends the probe although its first reference was not given back.
    probe->destroy();
}

TEST(Resource, LastReleaseWithoutManagerDestroysAtOnce)
{
    // With a manager alive the last release would queue the probe, and the count of living objects
    // would stay at 1.
    ASSERT_FALSE(cResourceManager::exists());
    cProbe::alive = 0;
    auto* probe = new cProbe("a.wav");
    // A new resource starts at 1, so this makes 2, and the second release is the last.
    EXPECT_EQ(probe->addRef(), probe);
    EXPECT_FALSE(probe->release());
    EXPECT_EQ(cProbe::alive, 1);
    EXPECT_TRUE(probe->release());
    EXPECT_EQ(cProbe::alive, 0);
}

TEST(Resource, LastReleaseWithManagerWaitsForTheManager)
{
    cProbe::alive = 0;
    auto manager = std::make_unique<cResourceManager>();
    auto* probe = new cProbe("a.wav");
    EXPECT_TRUE(probe->release());
    EXPECT_EQ(cProbe::alive, 1) << "queued, not destroyed";
    EXPECT_FALSE(probe->isReferenced());
    manager.reset();
    EXPECT_EQ(cProbe::alive, 0) << "the manager's end takes what waits";
}
