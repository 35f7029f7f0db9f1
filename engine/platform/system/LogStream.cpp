#include "engine/platform/system/LogStream.h"

#include "engine/platform/system/Utf8.h"

#include <fcntl.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

std::FILE* openLogStream(const WString& path, bool truncate)
{
    const String osPath = encodeUtf8(path);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
    const int descriptor = ::open(osPath.c_str(), flags, 0600);
    if (descriptor < 0)
        return nullptr;
    // Binary mode: line ends are written by the log itself.
    std::FILE* stream = ::fdopen(descriptor, truncate ? "wb" : "ab");
    if (!stream)
        ::close(descriptor);
    return stream;
}

} // namespace Platform
} // namespace Engine
