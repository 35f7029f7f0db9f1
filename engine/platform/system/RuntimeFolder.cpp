/*
 * Picks the folder named by the environment if it proves to be the user's own, and otherwise makes
 * and checks one under the fallback parent.
 */
#include "engine/platform/system/RuntimeFolder.h"

#include "engine/platform/system/UserFolders.h"
#include "engine/platform/system/Utf8.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {

bool isOwnFolder(const String& _path, bool _followLink)
{
    struct stat info {};
    const int result = _followLink ? ::stat(_path.c_str(), &info) : ::lstat(_path.c_str(), &info);
    return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

} // namespace

String getRuntimeFolder(const String& _fallbackParent)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        const String folder = runtime;
        makeFolders(decodePath(folder), 0700);
        // The result of makeFolders isn't looked at because this check covers it.
        if (isOwnFolder(folder, true))
            return folder;
    }

    // Another user may have made the name first, or put a link there.
    const String folder = _fallbackParent + "/runtime-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return String();
    if (!isOwnFolder(folder, false))
        return String();
    // An existing folder keeps its old mode through mkdir, so the mode is set here, once ownership
    // is known.
    if (::chmod(folder.c_str(), 0700) != 0)
        return String();
    return folder;
}

} // namespace Platform
} // namespace Engine
