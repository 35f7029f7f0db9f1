/*
 * Probes for free descriptors by opening /dev/null repeatedly, then closes what it opened and
 * judges by how far it got. The start check throws the refusal text as a String when the probe
 * falls short of its fixed need.
 */
#include "engine/platform/system/OpenFilesLimit.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace Platform {

namespace {

constexpr int kStartNeeds = 32;

} // namespace

Bool fewerFreeFilesThan(int _count)
{
    // Opened and given back at once: only what the process can open counts,
    // whatever it already holds and whatever descriptors it was handed.
    std::vector<int> opened;
    // Room is reserved before the first open, so storing a descriptor never reallocates. A
    // negative count is treated as 0 here, opens nothing and gives false.
    opened.reserve(static_cast<size_t>(_count > 0 ? _count : 0));
    int lastError = 0;
    while (static_cast<int>(opened.size()) < _count) {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            lastError = errno;
            break;
        }
        opened.push_back(descriptor);
    }
    for (int descriptor : opened)
        ::close(descriptor);
    // With 32 wanted and 10 opened, EMFILE gives true, but ENOENT for a missing /dev/null gives
    // false.
    return static_cast<int>(opened.size()) < _count && (lastError == EMFILE || lastError == ENFILE);
}

String openFilesRefusal()
{
    struct rlimit limit {};
    const String most = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? " (" + std::to_string(limit.rlim_cur) + ")"
                            : String();
    return "The game can't open the files it needs: the limit of open files" + most
         + " is reached, so it can't reach its files, its sound or the display. Raise the limit (ulimit -n) and "
           "start again.";
}

void checkOpenFilesForStart()
{
    if (fewerFreeFilesThan(kStartNeeds))
        throw openFilesRefusal();
}

} // namespace Platform
} // namespace Engine
