// Sound resources through the resource manager, over a data folder of their own
// and an audio output that only remembers what it was given.

#include "engine/resources/cResourceManager.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSound.h"

#include "unit/sound/FakeAudio.h"
#include "unit/support/FileManagerScratch.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace SoundTest;

namespace {

// The base class sets up the folders, then the test files are written, the file manager is started
// over them and the resource manager made last. No audio output exists until a test calls
// openAudio().
class SoundResourceTest : public TestSupport::FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        std::string listBeforeData = wavFile(1, 8000, 8, 4);
        // Byte 36 is where a 12-byte RIFF header and a 24-byte fmt chunk end, so the LIST chunk
        // (little-endian length 4, body "abcd") lands ahead of the samples.
        listBeforeData.insert(36, std::string("LIST") + '\4' + std::string(3, '\0') + "abcd");
        putData("sounds/stereo.wav", wavFile(2, 44100, 16, 100));
        putData("sounds/Click.wav", wavFile(1, 11025, 8, 50));
        putData("sounds/list.wav", listBeforeData);
        // The explicit length 6 keeps the bytes after the embedded zero, where a plain C string
        // would end.
        putData("music/theme.ogg", std::string("OggS\0\2", 6) + std::string(40, '\0'));
        start();
        resources = std::make_unique<cResourceManager>();
    }
    void TearDown() override
    {
        // Sounds hold buffers of the device, so they go before it, and the file manager goes last,
        // in the base class.
        resources.reset();
        releaseSoundDevice();
        FileManagerTest::TearDown();
    }

    void openAudio() { ASSERT_TRUE(createSoundDevice(std::make_unique<FakeDevice>(audio))); }

    // The resource is used unchecked, so getSound() has to return an object even for a missing
    // file. A resource of another class comes back as null.
    cSound* load(const std::string& path)
    {
        iResource* resource = resources->getSound(path);
        EXPECT_EQ(resource->getType(), RESOURCE_SOUND);
        return dynamic_cast<cSound*>(resource);
    }

    FakeAudio audio;
    std::unique_ptr<cResourceManager> resources;
};

TEST_F(SoundResourceTest, OnlyAnAcceptedWavBecomesAudible)
{
    openAudio();
    struct Case {
        const char* path;
        bool audible;
        UInt rate = 0, bits = 0, channels = 0, bytes = 0;
    };
    // Bytes are frames × channels × bytes per sample: 100 × 2 × 2 = 400 for the stereo file. The
    // second path differs in case from the stored "sounds/Click.wav" and must still find it.
    const Case cases[] = {
        {"sounds/stereo.wav", true, 44100, 16, 2, 400},
        {"Sounds/CLICK.WAV", true, 11025, 8, 1, 50},
        {"sounds/list.wav", false},
        {"music/theme.ogg", false},
        {"sounds/missing.wav", false},
    };
    int audible = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        cSound* sound = nullptr;
        ASSERT_NO_THROW(sound = load(c.path));
        ASSERT_NE(sound, nullptr);
        FakeBuffer* buffer = fakeOf(sound->getBuffer());
        EXPECT_EQ(buffer != nullptr, c.audible);
        if (!buffer)
            continue;
        ++audible;
        EXPECT_EQ(buffer->rate, c.rate);
        EXPECT_EQ(buffer->bits, c.bits);
        EXPECT_EQ(buffer->channels, c.channels);
        EXPECT_EQ(buffer->uploaded, c.bytes);
    }
    // The resource manager still holds the loaded sounds here, so the two audible ones account for
    // the live buffers until the reset below.
    EXPECT_EQ(audio.liveBuffers, audible) << "a silent sound keeps no buffer";
    EXPECT_NE(syslog().find("Sound file \"sounds/missing.wav\" not found."), std::string::npos) << syslog();

    resources.reset();
    EXPECT_EQ(audio.liveBuffers, 0);
}

TEST_F(SoundResourceTest, EverySoundIsSilentWithoutAUsableOutput)
{
    {
        SCOPED_TRACE("no audio output");
        EXPECT_EQ(load("sounds/stereo.wav")->getBuffer(), nullptr);
        EXPECT_TRUE(audio.buffers.empty());
    }
    {
        SCOPED_TRACE("the output refuses the buffer");
        audio.buffersFail = true;
        openAudio();
        // A file not loaded above, so the silence cannot come from the earlier sound. One buffer
        // was asked for and none stayed alive.
        EXPECT_EQ(load("sounds/click.wav")->getBuffer(), nullptr);
        EXPECT_EQ(audio.buffers.size(), 1u);
        EXPECT_EQ(audio.liveBuffers, 0);
    }
}

} // namespace
