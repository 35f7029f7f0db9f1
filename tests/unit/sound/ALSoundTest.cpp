// OpenAL Soft through its wave-writer backend: the mix goes to a file instead of a
// sound card, so the test can see that the samples were played.

#include "engine/platform/SoundOutput.h"
#include "engine/platform/cALSoundBuffer.h"

#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace Engine;

namespace {

TEST(ALSoundBuffer, FormatsForEachLayout)
{
    struct Case {
        UInt bits, channels;
        ALenum format;
    };
    const Case cases[] = {
        {8, 1, 0x1100}, {16, 1, 0x1101}, {8, 2, 0x1102}, {16, 2, 0x1103},
        {24, 2, 0},     {24, 1, 0},      {32, 1, 0},     {16, 3, 0},     {8, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::cALSoundBuffer::chooseFormat(c.bits, c.channels), c.format)
            << c.bits << " bits, " << c.channels << " channels";
}

std::vector<short> tone(int count)
{
    std::vector<short> samples(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        samples[std::size_t(i)] = short(12000 * std::sin(i * 0.25));
    return samples;
}

// The 16-bit samples of the written mix, after its "data" tag.
std::vector<short> mixedSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    std::vector<short> samples;
    for (std::size_t i = data == std::string::npos ? bytes.size() : data + 8; i + 1 < bytes.size(); i += 2)
        samples.push_back(short((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8)));
    return samples;
}

void playIntoTheMix();

// OpenAL reads its configuration once per process: the wave output this test
// listens to is set up in a process of its own, whatever ran before it.
TEST(ALSound, DeviceBufferAndSourcePlayIntoTheMix)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playIntoTheMix();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

void playIntoTheMix()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    const std::string config = (folder.path() / "alsoft.conf").string();
    std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=mono\n"
                             "frequency=22050\n[wave]\nfile="
                          << mix << "\n";
    TestSupport::ScopedEnvironment environment;
    environment.set("ALSOFT_CONF", config.c_str());
    environment.set("ALSOFT_DRIVERS", "wave");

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
    short loudest = 0;
    for (short s : written)
        loudest = std::max<short>(loudest, short(std::abs(s)));
    // The tone's peak at the voice's gain of one half.
    EXPECT_NEAR(loudest, 6000, 600);
}

} // namespace
