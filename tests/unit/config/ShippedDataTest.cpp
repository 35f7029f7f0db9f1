/*
 * Starts the settings, constants and string stores on a copy of the shipped data folder and checks
 * the values they give out. Destroying the settings store then has to leave its file in the user
 * folder.
 */
#include "unit/config/ConfigFixture.h"

#include "engine/config/PlayerProfileName.h"
#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Engine;

using ShippedDataTest = ConfigTest::ConfigFixture;

TEST_F(ShippedDataTest, StoresStartOnTheDefaultData)
{
    // The old folder goes first so that shipped files alone are present, and the copy comes before
    // startManagers() so that the managers find it.
    std::filesystem::remove_all(data);
    std::filesystem::copy(SHIPPED_DATA_DIR, data, std::filesystem::copy_options::recursive);
    startManagers();
    auto constants = std::make_unique<cConstants>("sys/constants.xml");
    auto settings = std::make_unique<cSettings>("sys/settings.xml");
    auto strings = std::make_unique<cStringManager>();

    EXPECT_EQ(cProfile::getProfilesDir(), "profiles/");
    EXPECT_FALSE(strings->getDumpStrings());
    EXPECT_EQ(strings->getString(L"Default"), L"Default");
    Int width = 0;
    Int height = 0;
    Bool music = false;
    EXPECT_TRUE(settings->getPropertyT("graphics", "width", width));
    EXPECT_TRUE(settings->getPropertyT("graphics", "height", height));
    EXPECT_TRUE(settings->getPropertyT("Sound", "Music", music));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_TRUE(music);
    EXPECT_EQ(choosePlayerProfileName(L""), L"Default");

    // The stores are ended by hand because the check below needs the settings already written.
    strings.reset();
    settings.reset();
    EXPECT_TRUE(std::filesystem::exists(appData / "Vesperquarry/sys/settings.xml"))
        << "closing saves the settings into the user folder";
}
