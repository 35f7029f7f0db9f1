// The OpenGL driver loaded on a thread of its own during the start: the thread
// starts only where SDL will open an X11 display, and it sees the environment
// the start sets already set (a variable set while a library loading on another
// thread reads the environment can move the array it walks, and the process
// ends).

#include "engine/platform/start/GlDriverPreload.h"
#include "engine/platform/gl/RasterizerThreads.h"
#include "engine/platform/start/StartEnvironment.h"

#include "unit/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Platform::GlDriverPreload;
using Engine::Platform::RasterizerThreads;
using Engine::Platform::StartEnvironment;
using TestSupport::ScopedEnvironment;

namespace {

constexpr const char* kAudioQuiet = "ALSOFT_LOGLEVEL";

} // namespace

TEST(GlDriverPreload, StartsOnlyWhereSdlOpensAnX11Display)
{
    ScopedEnvironment environmentVariables;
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
        environmentVariables.set("DISPLAY", c.display);
        environmentVariables.set("SDL_VIDEODRIVER", c.driver);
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
    ScopedEnvironment environmentVariables;
    environmentVariables.set("DISPLAY", ":0");
    environmentVariables.set("SDL_VIDEODRIVER", nullptr);
    for (const bool sound : {true, false}) {
        environmentVariables.set(kAudioQuiet, nullptr);
        environmentVariables.set(RasterizerThreads::kVariable, nullptr);
        std::string seenQuiet;
        std::string seenRasterizers;
        {
            const StartEnvironment environment(sound);
            const GlDriverPreload preload(environment, [&] {
                seenQuiet = ScopedEnvironment::valueOf(kAudioQuiet);
                seenRasterizers = ScopedEnvironment::valueOf(RasterizerThreads::kVariable);
            });
            ASSERT_TRUE(preload.started());
        }
        EXPECT_EQ(seenQuiet, sound ? "0" : "(not set)") << "sound " << sound;
        EXPECT_EQ(seenRasterizers, std::to_string(RasterizerThreads::kChosen)) << "sound " << sound;
    }
}
