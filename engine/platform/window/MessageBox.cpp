#include "engine/platform/window/MessageBox.h"

#include "engine/platform/system/Utf8.h"
#include "engine/util/Conversions.h"

#include <SDL.h>

#include <algorithm>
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

// The most characters a line of the box may hold on this screen. SDL's box on
// X11 is as wide as its longest line (in its 12-point font, 8 pixels a
// character at 75 dots per inch) and centred on the screen, so a longer line
// put its ends off the screen. Lines are kept well inside the screen's width,
// and short enough to read.
std::size_t boxColumns()
{
    constexpr std::size_t kMost = 72, kLeast = 24;
    // Only in the box's own process: a video start there ends with it.
    SDL_Rect screen{};
    if ((!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        || SDL_GetDisplayBounds(0, &screen) != 0 || screen.w <= 0)
        return kMost;
    float dotsPerInch = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dotsPerInch, nullptr) != 0 || dotsPerInch < 75)
        dotsPerInch = 75;
    // A character's width with room to spare for wide letters and the box's
    // own margins.
    const double characterWidth = 10.0 * dotsPerInch / 75.0;
    const std::size_t fitting = std::size_t(screen.w * 0.8 / characterWidth);
    return std::max(kLeast, std::min(kMost, fitting));
}

void showWrappedBox(const String& title, const String& text)
{
    const String utf8Title = encodeUtf8(narrowToWide(title));
    const String utf8Text = encodeUtf8(narrowToWide(wrappedToColumns(text, boxColumns())));
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Title.c_str(), utf8Text.c_str(), nullptr);
}
} // namespace

String wrappedToColumns(const String& text, std::size_t columns)
{
    columns = std::max<std::size_t>(columns, 1);
    String wrapped;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        String line = text.substr(start, end - start);
        while (line.size() > columns) {
            std::size_t cut = line.rfind(' ', columns);
            const bool atSpace = cut != String::npos && cut > 0;
            if (!atSpace)
                cut = columns;
            wrapped += line.substr(0, cut) + "\n";
            line.erase(0, atSpace ? cut + 1 : cut);
        }
        wrapped += line;
        if (end == text.size())
            return wrapped;
        wrapped += "\n";
        start = end + 1;
    }
}

bool canShowMessageBox()
{
    return (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) && !std::getenv("CI");
}

void showWarningMessageBox(const String& title, const String& text)
{
    const pid_t parent = ::getpid();
    // The box is drawn by a process of its own (SDL draws it in yet another),
    // in a process group of its own, so that it can go with the game.
    const pid_t helper = ::fork();
    if (helper < 0) {
        showWrappedBox(title, text);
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
        showWrappedBox(title, text);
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
