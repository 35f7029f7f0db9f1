/*
 * Finds the folder for the user's application data from the environment or the user database, and
 * creates it with its parents.
 */
#include "engine/platform/system/UserFolders.h"

#include "engine/platform/system/PosixDirectory.h"
#include "engine/platform/system/Utf8.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace Platform {

namespace {

String homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    // getpwuid_r places the strings that entry points to in this buffer; the return copies the
    // folder into a String before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "/";
}

} // namespace

bool makeFolders(const WString& path, unsigned mode)
{
    const String osPath = encodeUtf8(path);
    if (osPath.empty())
        return false;
    // Each prefix that ends before a separator is a parent to create first.
    for (std::size_t end = osPath.find('/', 1); ; end = osPath.find('/', end + 1)) {
        // For "/a/b" this makes "/a", then the whole path once no separator is left; the search
        // starts at 1 to skip the root.
        if (!makeFolder(osPath.substr(0, end), mode))
            return false;
        if (end == String::npos)
            return true;
    }
}

WString getAppDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    String folder;
    if (dataHome && dataHome[0] == '/') {
        folder = dataHome;
    } else {
        folder = homeFolder();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        folder += ".local/share";
    }
    // Trailing separators go, but a lone "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const WString path = decodePath(folder);
    // The path is returned even if the folder couldn't be made.
    makeFolders(path, 0700);
    return path;
}

} // namespace Platform
} // namespace Engine
