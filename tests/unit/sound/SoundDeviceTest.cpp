#include "engine/sound/SoundDevice.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct Counts {
    int opens = 0;
    int closes = 0;
    int deletes = 0;
};

class FakeDevice : public iSoundDevice {
public:
    FakeDevice(Counts& counts, bool opens) : counts(counts), opens(opens) {}
    ~FakeDevice() override { ++counts.deletes; }
    Bool open() override
    {
        ++counts.opens;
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

} // namespace
