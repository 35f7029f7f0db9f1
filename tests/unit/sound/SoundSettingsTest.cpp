// The sound manager the engine makes: the system's audio output through OpenAL
// Soft (its silent "null" backend, or none at all) and the volumes in the
// settings store.

#include "engine/config/cSettings.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSoundManager.h"

#include "unit/support/FileManagerScratch.h"
#include "unit/support/OwnProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

using namespace Engine;

namespace {

class SoundSettingsTest : public TestSupport::FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        putData("sys/settings.xml", "<?xml version=\"1.0\"?>\n<main>\n  <Sound Sound=\"1.5\"/>\n</main>\n");
        start();
        resources = std::make_unique<cResourceManager>();
        settings = std::make_unique<cSettings>("sys/settings.xml");
    }
    void TearDown() override
    {
        settings.reset();
        resources.reset();
        FileManagerTest::TearDown();
    }

    // The fixture's end in a test's own process, which ends without it.
    void endInThisProcess()
    {
        TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(temp.path(), ignored);
    }

    WString stored(const char* name)
    {
        WString text = L"<none>";
        settings->getPropertyT("Sound", name, text);
        return text;
    }

    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cSettings> settings;
};

TEST_F(SoundSettingsTest, VolumesAreReadFromAndSavedToTheSoundSection)
{
    environment.set("ALSOFT_DRIVERS", "null");
    {
        cSoundManager manager;
        if (!manager.isEnabled())
            GTEST_SKIP() << "OpenAL has no null output here";
        EXPECT_FLOAT_EQ(manager.soundVolume, 1.0f);
        EXPECT_FLOAT_EQ(manager.getMusicVolume(), 1.0f);
        manager.soundVolume = 0.5f;
        manager.setMusicVolume(0.25f);
    }
    EXPECT_EQ(getSoundDevice(), nullptr);
    EXPECT_EQ(stored("Sound"), L"0.5");
    EXPECT_EQ(stored("Music"), L"0.25");
}

TEST_F(SoundSettingsTest, WithoutAudioOutputTheSettingsAreLeftAlone)
{
    // OpenAL chooses its outputs once per process, whichever test came first:
    // this test's choice is made in a process of its own.
    TestSupport::inItsOwnProcess([this] {
        environment.set("ALSOFT_DRIVERS", "no-such-output");
        {
            cSoundManager manager;
            EXPECT_FALSE(manager.isEnabled()) << "OpenAL has no output of that name";
            manager.soundVolume = 0.5f;
        }
        EXPECT_EQ(stored("Sound"), L"1.5");
        EXPECT_EQ(stored("Music"), L"<none>");
        endInThisProcess();
    });
}

} // namespace
