#include "engine/platform/AudioMixingPace.h"

#include <stdlib.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {

constexpr char kSettings[] = "[general]\nperiod_size = 2048\nperiods = 2\n";

// The settings live in a file in memory for the process's life: nothing is
// written to disk, and the library opens it by its /proc name. Empty when no
// such file can be made; the library then keeps its own pace.
std::string settingsFile()
{
    const int file = memfd_create("alsoft.conf", MFD_CLOEXEC);
    if (file < 0)
        return {};
    const ssize_t size = sizeof kSettings - 1;
    if (write(file, kSettings, size) != size) {
        close(file);
        return {};
    }
    return "/proc/self/fd/" + std::to_string(file);
}

} // namespace

void paceAudioMixing()
{
    if (getenv("ALSOFT_CONF"))
        return;
    static const std::string file = settingsFile();
    if (!file.empty())
        setenv("ALSOFT_CONF", file.c_str(), 0);
}

} // namespace Platform
} // namespace Engine
