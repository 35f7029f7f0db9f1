/*
 * Checks which folder getRuntimeFolder picks and that it is private to the user. An absolute
 * XDG_RUNTIME_DIR is used and created; without one, a folder named after the user's id is made
 * under the given parent, and an empty string is the answer when something else holds that name.
 * Each case has its own temporary folder and restores the environment afterwards.
 */
#include "engine/platform/system/RuntimeFolder.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
using namespace TestSupport;

namespace {

unsigned folderModeOf(const fs::path& _path)
{
    // lstat looks at the entry itself, so a link is not mistaken for the folder behind it. A
    // missing entry gives 0, which cannot pass for 0700.
    struct stat info {};
    return ::lstat(_path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

} // namespace

TEST(RuntimeFolder, IsTheXdgFolderCreatedPrivateWhenMissing)
{
    TempFolder temp;
    ScopedEnvironment environment;
    // Two missing levels, so the parent has to be created as well.
    const fs::path xdg = temp.path() / "a" / "b";
    environment.set("XDG_RUNTIME_DIR", xdg.c_str());
    EXPECT_EQ(Platform::getRuntimeFolder(temp.path() / "tmp"), xdg.string());
    EXPECT_EQ(folderModeOf(xdg), 0700u);
}

TEST(RuntimeFolder, FallsBackToAFolderOfTheUsersOwn)
{
    const std::string own = "runtime-" + std::to_string(getuid());
    struct Case {
        const char* what;
        const char* xdg; // null: unset
        // Puts something at the fallback name first.
        std::function<void(const fs::path&)> prepare;
        bool accepted;
    };
    const Case cases[] = {
        {"unset, folder missing", nullptr, [](const fs::path&) {}, true},
        {"relative XDG value", "run/user", [](const fs::path&) {}, true},
        {"folder open to others is closed",
         nullptr,
         [&](const fs::path& parent) {
             fs::create_directory(parent / own);
             // Set separately, because the umask takes bits away from the mode a new folder gets.
             chmod((parent / own).c_str(), 0777);
         },
         true},
        {"a link in its place",
         nullptr,
         [&](const fs::path& parent) {
             fs::create_directory(parent / "elsewhere");
             fs::create_directory_symlink(parent / "elsewhere", parent / own);
         },
         false},
        {"a file in its place", nullptr, [&](const fs::path& parent) { std::ofstream(parent / own) << "x"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        ScopedEnvironment environment;
        environment.set("XDG_RUNTIME_DIR", c.xdg);
        c.prepare(temp.path());
        const std::string folder = Platform::getRuntimeFolder(temp.path());
        if (c.accepted) {
            EXPECT_EQ(folder, (temp.path() / own).string());
            EXPECT_EQ(folderModeOf(temp.path() / own), 0700u);
        } else {
            EXPECT_EQ(folder, "");
        }
    }
}
