// The game's window on Mesa's software rasterizer: the rasterizer runs the
// number of threads the game chose, unless the user chose a number, and the
// environment is left as the user had it. Skipped without a display, and on
// any other driver (which never reads the count).

#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/gl/RasterizerThreads.h"
#include "engine/platform/window/cSdlWindow.h"

#include "unit/support/ScopedEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace Engine;
using Engine::Platform::cSdlWindow;
using Engine::Platform::RasterizerThreads;

namespace {

struct sThread {
    std::string name;
    bool runnable = false;  // started or running, not waiting
};

// The process's threads by id.
std::map<std::string, sThread> threads()
{
    std::map<std::string, sThread> found;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return found;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        sThread thread;
        std::string stat;
        if (!std::getline(std::ifstream(folder + "/comm"), thread.name)
            || !std::getline(std::ifstream(folder + "/stat"), stat))
            continue;
        const size_t state = stat.rfind(") ");
        thread.runnable = state != std::string::npos && stat.compare(state + 2, 1, "R") == 0;
        found[task->d_name] = thread;
    }
    closedir(tasks);
    return found;
}

// The software rasterizer's threads that started after `_before` was taken.
// A rasterizer thread names itself first thing, and on a busy machine that may
// be a while after its start: until then it bears the name it inherited and
// waits to run, and the count waits for it. Threads that were ending as
// `_before` was taken (the previous window's) are not counted again.
int rasterizerThreadsSince(const std::map<std::string, sThread>& _before)
{
    std::string inherited;
    std::getline(std::ifstream("/proc/self/comm"), inherited);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        int started = 0;
        bool unnamed = false;
        for (const auto& [id, thread] : threads()) {
            if (_before.count(id))
                continue;
            if (thread.name.compare(0, 8, "llvmpipe") == 0)
                ++started;
            else if (thread.name == inherited && thread.runnable)
                unnamed = true;
        }
        if (!unnamed || std::chrono::steady_clock::now() > deadline)
            return started;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}


struct sThreadsCase {
    const char* userValue;  // nullptr: the user set none
    int threads;
};

} // namespace

TEST(RasterizerThreads, TheGamesWindowRunsTheChosenCountUnlessTheUserChoseOne)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const sThreadsCase cases[] = {
        {nullptr, RasterizerThreads::kChosen},
        {"3", 3},
        {"0", 0},
    };
    for (const sThreadsCase& c : cases) {
        SCOPED_TRACE(c.userValue ? c.userValue : "(not set)");
        TestSupport::ScopedEnvironment environment;
        environment.set(RasterizerThreads::kVariable, c.userValue);
        const auto before = threads();
        auto window = std::make_unique<cSdlWindow>(L"threads", 64, 48);
        SDL_GLContext context = SDL_GL_CreateContext(window->getSdlWindow());
        ASSERT_NE(context, nullptr) << SDL_GetError();
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool software = renderer && std::string(renderer).find("llvmpipe") != std::string::npos;
        const int started = rasterizerThreadsSince(before);
        SDL_GL_DeleteContext(context);
        window.reset();
        if (!software)
            GTEST_SKIP() << "not Mesa's software rasterizer: " << (renderer ? renderer : "(none)");
        EXPECT_EQ(started, c.threads);
        // The environment is the user's again: set as they set it, or not at all.
        const char* after = std::getenv(RasterizerThreads::kVariable);
        if (c.userValue)
            EXPECT_STREQ(after, c.userValue);
        else
            EXPECT_EQ(after, nullptr);
    }
}
