#include "engine/platform/MessageBox.h"

#include "engine/platform/Utf8.h"
#include "engine/util/Conversions.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {
bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] != '\0';
}

volatile sig_atomic_t helperGroup = 0;

void endHelper(int)
{
    if (helperGroup > 0)
        ::kill(-helperGroup, SIGKILL);
}

// In the box's process: SDL draws the box in a child of its own, which the
// game's end would not reach; the whole group goes instead.
void endBoxGroup(int) { ::kill(0, SIGKILL); }
} // namespace

bool canShowMessageBox()
{
    return (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) && !std::getenv("CI");
}

void showWarningMessageBox(const String& title, const String& text)
{
    const String utf8Title = encodeUtf8(narrowToWide(title));
    const String utf8Text = encodeUtf8(narrowToWide(text));
    const pid_t parent = ::getpid();
    // The box is drawn by a process of its own (SDL draws it in yet another),
    // in a process group of its own, so that it can go with the game.
    const pid_t helper = ::fork();
    if (helper < 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Title.c_str(), utf8Text.c_str(), nullptr);
        return;
    }
    if (helper == 0) {
        ::setpgid(0, 0);
        struct sigaction orphaned {};
        orphaned.sa_handler = &endBoxGroup;
        sigemptyset(&orphaned.sa_mask);
        ::sigaction(SIGTERM, &orphaned, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(0);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Title.c_str(), utf8Text.c_str(), nullptr);
        ::_exit(0);
    }
    ::setpgid(helper, helper);

    // A termination signal while the box is open takes the box away; the game
    // then goes on to its end.
    helperGroup = helper;
    struct sigaction ending {};
    ending.sa_handler = &endHelper;
    sigemptyset(&ending.sa_mask);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous[3];
    for (int i = 0; i < 3; ++i)
        ::sigaction(signals[i], &ending, &previous[i]);
    int status = 0;
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
    }
    for (int i = 0; i < 3; ++i)
        ::sigaction(signals[i], &previous[i], nullptr);
    helperGroup = 0;
}

} // namespace Platform
} // namespace Engine
