// The OpenAL output through its wave-writer backend: what the device, its
// buffers and voices play reaches the mix whole, the output's pause and clock,
// and its limiter.

#include "engine/platform/sound/SoundOutput.h"
#include "engine/platform/sound/cALSoundDevice.h"

#include "unit/sound/WaveOutput.h"
#include "unit/support/LogScratch.h"
#include "unit/support/OwnProcess.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Engine;
using namespace SoundTest;
using TestSupport::inItsOwnProcess;

namespace {

void playIntoTheMix();
void playAfterAPausedOutput();
void pileUpPastFullScale();
void readTheOutputsClock();
void leaveALostOutputMixing();

TEST(ALSound, DeviceBufferAndSourcePlayIntoTheMix)
{
    inItsOwnProcess(&playIntoTheMix);
}

void playIntoTheMix()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment);

    auto device = Platform::createSoundOutput();
    device->close(); // closing a closed device does nothing
    if (!device->open())
        return; // OpenAL has no output here

    auto buffer = device->createBuffer();
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    const std::vector<short> samples = tone(2205); // 0.1 s
    ASSERT_TRUE(buffer->setData(samples.data(), UInt(samples.size() * sizeof(short))));

    auto source = device->createSource();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->hasBuffer());
    EXPECT_EQ(source->attach(buffer.get()), 0);
    EXPECT_TRUE(source->hasBuffer());
    source->setGain(0.5f);
    EXPECT_FLOAT_EQ(source->getGain(), 0.5f);
    source->setPitch(1.0f);
    EXPECT_FLOAT_EQ(source->getPitch(), 1.0f);
    source->setLooping(true);
    EXPECT_TRUE(source->isLooping());
    source->setLooping(false);
    EXPECT_FALSE(source->isPlaying());

    EXPECT_EQ(source->play(), 0);
    EXPECT_TRUE(source->isPlaying());
    source->pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    source->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A finished voice is neither playing nor paused.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());

    // A buffer is replaced only once no voice holds it.
    source->detach();
    EXPECT_FALSE(source->hasBuffer());
    EXPECT_TRUE(buffer->create(22050, 24, 2));
    EXPECT_FALSE(buffer->setData(samples.data(), 6)); // 24-bit data is never uploaded

    source.reset();
    buffer.reset();
    device->close();

    const std::vector<short> written = mixedSamples(mix);
    ASSERT_FALSE(written.empty());
    // The tone's peak at the voice's gain of one half.
    short loudest = 0;
    for (short s : written)
        loudest = std::max<short>(loudest, short(std::abs(s)));
    EXPECT_NEAR(loudest, 6000, 600);
}

// A still screen pauses the output's mixing; the first sound after it is mixed
// whole once the output is resumed.
TEST(ALSound, ASoundAfterAPausedOutputIsMixedWhole)
{
    inItsOwnProcess(&playAfterAPausedOutput);
}

// The runs of samples louder than `_floor`, merged across the tone's own
// quiet crossings: [first, last] of each.
std::vector<std::pair<std::size_t, std::size_t>> loudRuns(const std::vector<short>& _samples, short _floor)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < _samples.size(); ++i) {
        if (std::abs(_samples[i]) < _floor)
            continue;
        if (!runs.empty() && i - runs.back().second <= 16)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

// Every 16-bit sample of the file past its RIFF tag: the wave writer goes on
// writing there after a pause, over its own header. As it stops it writes the
// data's size again at its place in the header (`_header`, the header's
// length, just past that size): after a resume that place lies among the
// samples, where a tone played as the output resumed may begin. Those two
// samples are left out (as silence).
std::vector<short> samplesPastTheTag(const std::string& _path, std::size_t _header)
{
    std::ifstream in(_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<short> samples;
    for (std::size_t i = 8; i + 1 < bytes.size(); i += 2) {
        const bool size = i + 4 >= _header && i < _header;
        samples.push_back(size ? short(0) : short((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8)));
    }
    return samples;
}

// The length of the wave file's header, up to its first sample; 0 when it
// has none yet.
std::size_t headerLength(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    return data == std::string::npos ? 0 : data + 8;
}

void playAfterAPausedOutput()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment);

    auto device = Platform::createSoundOutput();
    if (!device->open())
        return; // OpenAL has no output here
    auto buffer = device->createBuffer();
    const std::vector<short> samples = tone(2205);
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    ASSERT_TRUE(buffer->setData(samples.data(), UInt(samples.size() * sizeof(short))));
    auto source = device->createSource();
    source->attach(buffer.get());
    source->setGain(0.5f);

    EXPECT_TRUE(device->needsWatch()) << "a mixing output is looked at now and then";
    device->pauseOutput();
    device->pauseOutput();
    EXPECT_FALSE(device->needsWatch()) << "a paused output waits for the sound that resumes it";
    // Stopped, the writer has its header in the file.
    const std::size_t header = headerLength(mix);
    ASSERT_GT(header, 8u);
    device->resumeOutput();
    EXPECT_TRUE(device->needsWatch());
    source->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(source->isPlaying()) << "a voice on a resumed output plays to its end";
    source.reset();
    buffer.reset();
    device->close();

    const std::vector<short> written = samplesPastTheTag(mix, header);
    std::vector<std::pair<std::size_t, std::size_t>> tones;
    // A header left in place reads as a few loud samples, not as a tone.
    for (const auto& run : loudRuns(written, 1000))
        if (run.second - run.first > 100)
            tones.push_back(run);
    ASSERT_EQ(tones.size(), 1u);
    // The tone's first and last loud samples lie a few samples inside it.
    EXPECT_NEAR(double(tones[0].second - tones[0].first), 2205.0, 16.0);
    short loudest = 0;
    for (std::size_t i = tones[0].first; i <= tones[0].second; ++i)
        loudest = std::max<short>(loudest, short(std::abs(written[i])));
    EXPECT_NEAR(loudest, 6000, 600);
}

// A cascade piles sounds up past full scale. Where the output takes float
// samples (a sound server does), the library would hand them on unclamped and
// the server would clip them: the game has the library's limiter bring the
// sum under full scale instead.
TEST(ALSound, SoundsPiledPastFullScaleAreLimitedNotClipped)
{
    inItsOwnProcess(&pileUpPastFullScale);
}

void pileUpPastFullScale()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment, "", "float32");

    auto device = Platform::createSoundOutput();
    if (!device->open())
        return; // OpenAL has no output here
    // Three voices of a steady 0.75 of full scale: 2.25 together.
    const std::vector<short> steady(4410, short(24576));
    auto buffer = device->createBuffer();
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    ASSERT_TRUE(buffer->setData(steady.data(), UInt(steady.size() * sizeof(short))));
    std::vector<std::unique_ptr<iSoundSource>> voices;
    for (int i = 0; i < 3; ++i) {
        voices.push_back(device->createSource());
        voices.back()->attach(buffer.get());
    }
    for (auto& voice : voices)
        voice->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (voices.back()->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    voices.clear();
    buffer.reset();
    device->close();

    std::ifstream in(mix, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data", 12);
    ASSERT_NE(data, std::string::npos) << "no samples in the mix";
    float loudest = 0.0f;
    for (std::size_t i = data + 8; i + 4 <= bytes.size(); i += 4) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        loudest = std::max(loudest, std::fabs(sample));
    }
    // Heard (more than one voice's worth), and under full scale.
    EXPECT_GT(loudest, 0.8f);
    EXPECT_LE(loudest, 1.0f);
}

// The output's clock counts, in nanoseconds, what it has mixed (never more
// than the writer wrote), and what it holds is at least four of its periods
// and at least the latency the library tells: an output of many short periods
// holds far more than four, one of a few long periods more than the library
// tells.
// An output's periods, and the least latency its library tells.
struct sClockCase {
    const char* what;
    int periodSize, periods;
    std::int64_t toldAtLeast; // ns
};
const sClockCase* clockCase = nullptr;

TEST(ALSound, TheOutputsClockCountsWhatItMixedAndWhatItHolds)
{
    const sClockCase cases[] = {
        // Fifteen periods of 256 frames wait behind the one being mixed: 174 ms.
        {"many short periods", 256, 16, 150000000},
        {"a few long periods", 2048, 2, 0},
    };
    // Each in a process of its own: the library reads its settings once.
    for (const sClockCase& c : cases) {
        SCOPED_TRACE(c.what);
        clockCase = &c;
        inItsOwnProcess(&readTheOutputsClock);
    }
    clockCase = nullptr;
}

void readTheOutputsClock()
{
    const sClockCase& output = *clockCase;
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment,
                "period_size=" + std::to_string(output.periodSize) + "\nperiods=" + std::to_string(output.periods) + "\n");

    auto device = Platform::createSoundOutput();
    ASSERT_TRUE(device->open()) << "the wave writer did not open";
    auto buffer = device->createBuffer();
    const std::vector<short> samples = tone(2205); // 0.1 s
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    ASSERT_TRUE(buffer->setData(samples.data(), UInt(samples.size() * sizeof(short))));
    auto source = device->createSource();
    source->attach(buffer.get());
    source->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(source->isPlaying()) << "the tone was not mixed within 10 s";

    iSoundDevice::sOutputClock clock;
    ASSERT_TRUE(device->readOutputClock(clock));
    ALCint64SOFT told = 0;
    ALCdevice* opened = alcGetContextsDevice(alcGetCurrentContext());
    auto latency = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(opened, "alcGetInteger64vSOFT"));
    ASSERT_NE(latency, nullptr);
    latency(opened, ALC_DEVICE_LATENCY_SOFT, 1, &told);
    source.reset();
    buffer.reset();
    device->close();

    using std::chrono::milliseconds;
    EXPECT_GE(clock.mixed, milliseconds(100)) << "the whole tone was mixed";
    const std::size_t written = mixedSamples(mix).size();
    EXPECT_LE(clock.mixed.count(), std::int64_t(written) * 1000000000LL / 22050) << written << " samples written";
    EXPECT_GE(told, output.toldAtLeast);
    EXPECT_GE(clock.held.count(), told);
    EXPECT_GE(clock.held.count(), 4LL * output.periodSize * 1000000000LL / 22050 - 1000000)
        << "less than four periods held";
    EXPECT_LT(clock.held, milliseconds(1000));
}

// An output that went away is not paused: a paused output is not looked at,
// so a lost one would never be found, nor opened again. The wave writer's
// output goes away when it cannot write.
TEST(ALSound, ALostOutputIsNotPaused)
{
    inItsOwnProcess(&leaveALostOutputMixing);
}

void leaveALostOutputMixing()
{
    TestSupport::TempFolder folder;
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, "/dev/full", environment);
    auto output = Platform::createSoundOutput();
    auto* device = dynamic_cast<Platform::cALSoundDevice*>(output.get());
    ASSERT_NE(device, nullptr);
    if (!device->open())
        return; // OpenAL has no output here
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device->isConnected() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(device->isConnected()) << "a writer that cannot write did not lose its output within 10 s";
    device->pauseOutput();
    EXPECT_TRUE(device->needsWatch()) << "the lost output was paused";
    device->close();
}

} // namespace
