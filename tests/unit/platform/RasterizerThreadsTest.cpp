// The game's window on Mesa's software rasterizer: the rasterizer runs the
// number of threads the game chose, unless the user chose a number, and the
// environment is left as the user had it. Skipped without a display, and on
// any other driver (which never reads the count).

#include "engine/platform/GlHeaders.h"
#include "engine/platform/RasterizerThreads.h"
#include "engine/platform/cSdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace Engine;
using Engine::Platform::cSdlWindow;
using Engine::Platform::RasterizerThreads;

namespace {

// The process's threads that the software rasterizer started.
int rasterizerThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.compare(0, 8, "llvmpipe") == 0)
            ++count;
    }
    closedir(tasks);
    return count;
}

// Puts the variable back as it was before the test.
class cSavedVariable {
public:
    cSavedVariable()
    {
        if (const char* value = std::getenv(RasterizerThreads::kVariable)) {
            had = true;
            saved = value;
        }
    }
    ~cSavedVariable()
    {
        if (had)
            setenv(RasterizerThreads::kVariable, saved.c_str(), 1);
        else
            unsetenv(RasterizerThreads::kVariable);
    }

private:
    bool had = false;
    std::string saved;
};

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
        const cSavedVariable saved;
        if (c.userValue)
            setenv(RasterizerThreads::kVariable, c.userValue, 1);
        else
            unsetenv(RasterizerThreads::kVariable);
        const int before = rasterizerThreads();
        auto window = std::make_unique<cSdlWindow>(L"threads", 64, 48);
        SDL_GLContext context = SDL_GL_CreateContext(window->getSdlWindow());
        ASSERT_NE(context, nullptr) << SDL_GetError();
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool software = renderer && std::string(renderer).find("llvmpipe") != std::string::npos;
        const int started = rasterizerThreads() - before;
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
