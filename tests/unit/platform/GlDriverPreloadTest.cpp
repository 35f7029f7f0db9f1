// The OpenGL driver loaded on a thread of its own during the start: the thread
// starts only where SDL will open an X11 display, and it sees the environment
// the start sets already set (a variable set while a library loading on another
// thread reads the environment can move the array it walks, and the process
// ends).

#include "engine/platform/GlDriverPreload.h"
#include "engine/platform/RasterizerThreads.h"
#include "engine/platform/StartEnvironment.h"

#include "unit/support/SavedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using Engine::Platform::GlDriverPreload;
using Engine::Platform::RasterizerThreads;
using Engine::Platform::StartEnvironment;
using TestSupport::SavedVariable;

namespace {

constexpr const char* kAudioQuiet = "ALSOFT_LOGLEVEL";

void setOrUnset(const char* _name, const char* _value)
{
    if (_value)
        setenv(_name, _value, 1);
    else
        unsetenv(_name);
}

} // namespace

TEST(GlDriverPreload, StartsOnlyWhereSdlOpensAnX11Display)
{
    SavedVariable display("DISPLAY");
    SavedVariable driver("SDL_VIDEODRIVER");
    const struct {
        const char* display;
        const char* driver;
        bool started;
    } cases[] = {
        {":0", nullptr, true},   {":0", "", true},          {":0", "x11", true},
        {":0", "wayland", false}, {":0", "offscreen", false}, {nullptr, nullptr, false},
        {"", nullptr, false},
    };
    for (const auto& c : cases) {
        setOrUnset("DISPLAY", c.display);
        setOrUnset("SDL_VIDEODRIVER", c.driver);
        const StartEnvironment environment(false);
        bool ran = false;
        {
            const GlDriverPreload preload(environment, [&ran] { ran = true; });
            EXPECT_EQ(preload.started(), c.started) << (c.display ? c.display : "no display") << " "
                                                    << (c.driver ? c.driver : "no driver");
        }
        EXPECT_EQ(ran, c.started);
    }
}

TEST(GlDriverPreload, TheDriverThreadSeesTheStartsEnvironmentAlreadySet)
{
    SavedVariable display("DISPLAY");
    SavedVariable driver("SDL_VIDEODRIVER");
    SavedVariable quiet(kAudioQuiet);
    SavedVariable rasterizers(RasterizerThreads::kVariable);
    setenv("DISPLAY", ":0", 1);
    unsetenv("SDL_VIDEODRIVER");
    for (const bool sound : {true, false}) {
        unsetenv(kAudioQuiet);
        unsetenv(RasterizerThreads::kVariable);
        std::string seenQuiet = "unset";
        std::string seenRasterizers = "unset";
        {
            const StartEnvironment environment(sound);
            const GlDriverPreload preload(environment, [&] {
                if (const char* value = std::getenv(kAudioQuiet))
                    seenQuiet = value;
                if (const char* value = std::getenv(RasterizerThreads::kVariable))
                    seenRasterizers = value;
            });
            ASSERT_TRUE(preload.started());
        }
        EXPECT_EQ(seenQuiet, sound ? "0" : "unset") << "sound " << sound;
        EXPECT_EQ(seenRasterizers, std::to_string(RasterizerThreads::kChosen)) << "sound " << sound;
    }
}
