#include "engine/sound/SoundDevice.h"

#include "unit/support/BoundedWait.h"
#include "unit/support/LogScratch.h"
#include "unit/support/OwnProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Engine;
using TestSupport::cameTrue;

namespace {

// What was done to a fake device; an opening's thread counts too.
struct Counts {
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::atomic<int> deletes{0};
    std::atomic<std::thread::id> openedOn{};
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

    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
};
// An audio back end that hangs in its opening until its gate is released,
// then opens or not.
class HangingDevice : public FakeDevice {
public:
    HangingDevice(std::shared_ptr<sGate> gate, Counts& counts, bool opens)
        : FakeDevice(counts, opens), gate(std::move(gate))
    {
    }
    Bool open() override
    {
        std::unique_lock<std::mutex> guard(gate->lock);
        gate->changed.wait(guard, [this] { return gate->released; });
        return FakeDevice::open();
    }

private:
    std::shared_ptr<sGate> gate;
};
// A healthy output that takes a moment to open, as a sound server on a busy
// machine does.
class SlowDevice : public FakeDevice {
public:
    using FakeDevice::FakeDevice;
    Bool open() override
    {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return FakeDevice::open();
    }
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
        EXPECT_NE(counts.openedOn.load(), std::this_thread::get_id());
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

class SoundDeviceGiveUp : public TestSupport::LogFolderTest {
protected:
    std::string syslog() const { return TestSupport::readFile(work / "syslog.log"); }
};

// An audio back end that hangs in its opening (one starved of file
// descriptors retries for ever, a sound server that accepts and never answers)
// leaves the game silent, not stuck: the start takes no device after its wait,
// and a failed start that abandons the opening still ends. When the output
// answers after all, what it opened is closed at once: a silent game never
// releases its device, and an open one would mix silence all session.
TEST_F(SoundDeviceGiveUp, AnOpeningThatHangsIsGivenUpAndWhatItOpensLateIsClosedAtOnce)
{
    log(L"syslog"); // the logs are there, as in the game
    const struct {
        const char* name;
        bool taken;
        bool opensLate;
    } cases[] = {
        {"taken by the start, fails late", true, false},
        {"taken by the start, opens late", true, true},
        {"abandoned, fails late", false, false},
        {"abandoned, opens late", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<sGate>();
        Counts late;
        prepareSoundDevice(std::make_unique<HangingDevice>(gate, late, c.opensLate));
        if (c.taken)
            EXPECT_FALSE(createSoundDevice(0.05f));
        else
            abandonPreparedSoundDevice(0.05f);
        EXPECT_EQ(getSoundDevice(), nullptr);
        // A device made afterwards is unaffected by the one left hanging.
        Counts next;
        ASSERT_TRUE(createSoundDevice(std::make_unique<FakeDevice>(next, true)));
        releaseSoundDevice();
        EXPECT_EQ(next.closes, 1);

        gate->release();
        EXPECT_TRUE(cameTrue([&] { return late.deletes == 1; })) << "the late opening's device was never deleted";
        EXPECT_EQ(late.opens, 1);
        EXPECT_EQ(late.closes, c.opensLate ? 1 : 0) << "what opened late is closed, what failed is not";
        EXPECT_EQ(getSoundDevice(), nullptr);
    }
    // The log tells an output given up from one that is missing.
    const std::string text = syslog();
    std::size_t told = 0;
    for (std::size_t at = text.find("did not answer within 0.05 s"); at != std::string::npos;
         at = text.find("did not answer", at + 1))
        ++told;
    EXPECT_EQ(told, 4u) << text;
}

// A healthy output that is slow to open (a sound server on a busy machine)
// is waited for: the start's wait is not so short that it makes a silent game.
TEST_F(SoundDeviceGiveUp, ASlowButHealthyOutputIsWaitedFor)
{
    log(L"syslog");
    Counts slow;
    prepareSoundDevice(std::make_unique<SlowDevice>(slow, true));
    EXPECT_TRUE(createSoundDevice());
    EXPECT_NE(getSoundDevice(), nullptr);
    releaseSoundDevice();
    EXPECT_EQ(slow.closes, 1);
    EXPECT_EQ(syslog().find("did not answer"), std::string::npos) << syslog();

    // A missing output is no given-up one.
    Counts missing;
    prepareSoundDevice(std::make_unique<FakeDevice>(missing, false));
    EXPECT_FALSE(createSoundDevice());
    EXPECT_EQ(syslog().find("did not answer"), std::string::npos) << syslog();
}

// A start that fails ends the process from wherever it is (Xlib's handler of
// a fatal X error calls exit), maybe while the opening still hangs: that exit
// must not wait on it.
TEST(SoundDevice, AnExitDuringAHangingOpeningEnds)
{
    TestSupport::inItsOwnProcess([] {
        static Counts counts;
        prepareSoundDevice(std::make_unique<HangingDevice>(std::make_shared<sGate>(), counts, true));
    });
}

} // namespace
