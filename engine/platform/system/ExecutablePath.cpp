#include "engine/platform/system/ExecutablePath.h"

#include "engine/platform/system/Utf8.h"

#include <unistd.h>
#include <vector>

namespace Engine {
namespace Platform {

WString getExecutablePath()
{
    // readlink does not say whether it cut the path: grow until it fits.
    for (std::size_t size = 256; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return WString();
        if (static_cast<std::size_t>(length) < buffer.size())
            return decodePath(String(buffer.data(), static_cast<std::size_t>(length)));
    }
    return WString();
}

} // namespace Platform
} // namespace Engine
