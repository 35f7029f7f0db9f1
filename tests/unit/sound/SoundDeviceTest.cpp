#include "engine/sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Engine;

namespace {

struct Counts {
    int opens = 0;
    int closes = 0;
    int deletes = 0;
    std::thread::id openedOn;
};

class FakeDevice : public iSoundDevice {
public:
    FakeDevice(Counts& counts, bool opens) : counts(counts), opens(opens) {}
    ~FakeDevice() override { ++counts.deletes; }
    Bool open() override
    {
        ++counts.opens;
        counts.openedOn = std::this_thread::get_id();
        return opens;
    }
    void close() override { ++counts.closes; }
    std::unique_ptr<iSoundSource> createSource() override { return nullptr; }
    std::unique_ptr<iSoundBuffer> createBuffer() override { return nullptr; }
    void suspend() override {}
    void resume() override {}

private:
    Counts& counts;
    bool opens;
};

TEST(SoundDevice, OnlyAnOpenedDeviceBecomesTheProcessWideOne)
{
    Counts failing;
    EXPECT_FALSE(createSoundDevice(std::make_unique<FakeDevice>(failing, false)));
    EXPECT_EQ(getSoundDevice(), nullptr);
    EXPECT_EQ(failing.deletes, 1);
    EXPECT_EQ(failing.closes, 0);

    Counts working;
    ASSERT_TRUE(createSoundDevice(std::make_unique<FakeDevice>(working, true)));
    EXPECT_NE(getSoundDevice(), nullptr);
    releaseSoundDevice();
    EXPECT_EQ(getSoundDevice(), nullptr);
    EXPECT_EQ(working.closes, 1);
    EXPECT_EQ(working.deletes, 1);
    releaseSoundDevice(); // nothing left to release
    EXPECT_EQ(working.closes, 1);
}

// The opening runs on a thread of its own; the next createSoundDevice reports
// its result as an opening in place would, and an opening nobody takes is closed.
TEST(SoundDevice, APreparedOpeningIsTakenByTheNextCreationOrClosed)
{
    struct sCase {
        const char* name;
        bool opens;
        bool taken;
        int closes;
    };
    const sCase cases[] = {
        {"opened, taken", true, true, 0},
        {"failed, taken", false, true, 0},
        {"opened, abandoned", true, false, 1},
        {"failed, abandoned", false, false, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Counts earlier;
        ASSERT_TRUE(createSoundDevice(std::make_unique<FakeDevice>(earlier, true)));
        Counts counts;
        prepareSoundDevice(std::make_unique<FakeDevice>(counts, c.opens));
        // The device open before is closed first, as a new opening in place does.
        EXPECT_EQ(earlier.closes, 1);
        EXPECT_EQ(getSoundDevice(), nullptr);
        if (c.taken) {
            EXPECT_EQ(createSoundDevice(), c.opens);
            EXPECT_EQ(getSoundDevice() != nullptr, c.opens);
        } else {
            abandonPreparedSoundDevice();
            EXPECT_EQ(getSoundDevice(), nullptr);
            EXPECT_EQ(counts.deletes, 1);
        }
        EXPECT_EQ(counts.opens, 1);
        EXPECT_NE(counts.openedOn, std::this_thread::get_id());
        EXPECT_EQ(counts.closes, c.closes);
        releaseSoundDevice();
        EXPECT_EQ(counts.deletes, 1);
        EXPECT_EQ(counts.closes, c.opens ? 1 : 0);
    }
}

// A device given in place replaces a prepared opening, which is closed unused.
TEST(SoundDevice, ADeviceGivenInPlaceClosesAPreparedOpening)
{
    Counts prepared;
    prepareSoundDevice(std::make_unique<FakeDevice>(prepared, true));
    Counts given;
    ASSERT_TRUE(createSoundDevice(std::make_unique<FakeDevice>(given, true)));
    EXPECT_EQ(prepared.closes, 1);
    EXPECT_EQ(prepared.deletes, 1);
    releaseSoundDevice();
    EXPECT_EQ(given.closes, 1);
}

} // namespace
