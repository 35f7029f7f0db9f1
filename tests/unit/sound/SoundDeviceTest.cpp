#include "engine/sound/SoundDevice.h"

#include "unit/support/OwnProcess.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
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

struct sGate {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    bool done = false;
};
// An audio back end that hangs in its opening until its gate is released.
class HangingDevice : public iSoundDevice {
public:
    explicit HangingDevice(std::shared_ptr<sGate> gate) : gate(std::move(gate)) {}
    Bool open() override
    {
        std::unique_lock<std::mutex> held(gate->lock);
        gate->changed.wait(held, [this] { return gate->released; });
        gate->done = true;
        gate->changed.notify_all();
        return false;
    }
    void close() override {}
    std::unique_ptr<iSoundSource> createSource() override { return nullptr; }
    std::unique_ptr<iSoundBuffer> createBuffer() override { return nullptr; }
    void suspend() override {}
    void resume() override {}

private:
    std::shared_ptr<sGate> gate;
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

// An audio back end that hangs in its opening (one starved of file
// descriptors retries for ever) leaves the game silent, not stuck: the start
// takes no device after its wait, and a failed start that abandons the opening
// still ends.
TEST(SoundDevice, AnOpeningThatHangsIsGivenUp)
{
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken by the start" : "abandoned");
        auto gate = std::make_shared<sGate>();
        prepareSoundDevice(std::make_unique<HangingDevice>(gate));
        if (taken)
            EXPECT_FALSE(createSoundDevice(0.05f));
        else
            abandonPreparedSoundDevice(0.05f);
        EXPECT_EQ(getSoundDevice(), nullptr);
        // A device made afterwards is unaffected by the one left hanging.
        Counts next;
        ASSERT_TRUE(createSoundDevice(std::make_unique<FakeDevice>(next, true)));
        releaseSoundDevice();
        EXPECT_EQ(next.closes, 1);
        std::unique_lock<std::mutex> held(gate->lock);
        gate->released = true;
        gate->changed.notify_all();
        gate->changed.wait(held, [&] { return gate->done; });
        held.unlock();
        // The opening, ended at last, is forgotten and its thread joined.
        while (runningGivenUpSoundOpenings() > 0)
            std::this_thread::yield();
    }
}

// A start that fails ends the process from wherever it is (Xlib's handler of
// a fatal X error calls exit), maybe while the opening still hangs: that exit
// must not wait on it.
TEST(SoundDevice, AnExitDuringAHangingOpeningEnds)
{
    TestSupport::inItsOwnProcess([] { prepareSoundDevice(std::make_unique<HangingDevice>(std::make_shared<sGate>())); });
}

} // namespace
