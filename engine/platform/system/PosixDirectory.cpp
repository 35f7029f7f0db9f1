/*
 * Wraps the POSIX folder and file-name calls, turning their results into booleans and, where the
 * caller passes a place for it, an errno value. Making, removing and renaming first ask
 * folderFaultOf about the path; a nonzero answer takes the place of the system call's failure. The
 * small predicates sort the error numbers, so callers need not know errno names.
 */
#include "engine/platform/system/PosixDirectory.h"

#include "engine/platform/system/FolderFault.h"
#include "engine/platform/system/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {

eEntryKind kindOf(const String& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return eEntryKind::OTHER;
    if (S_ISDIR(info.st_mode))
        return eEntryKind::FOLDER;
    if (S_ISREG(info.st_mode))
        return eEntryKind::FILE;
    // The second stat overwrites the link's own details with its target's, so a link to a folder,
    // or one that leads nowhere, falls through to OTHER.
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return eEntryKind::FILE;
    return eEntryKind::OTHER;
}

} // namespace

bool listFolder(const String& utf8_path, std::vector<sFolderEntry>& entries, Int* error)
{
    // An empty path lists the current folder, and the prefix then stays empty so that names
    // resolve against that same folder.
    DIR* folder = ::opendir(utf8_path.empty() ? "." : utf8_path.c_str());
    if (!folder) {
        if (error)
            *error = errno;
        return false;
    }
    String prefix = utf8_path;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    while (const dirent* entry = ::readdir(folder)) {
        const String name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Entries are appended; what the vector already held stays.
        entries.push_back(sFolderEntry{name, kindOf(prefix + name)});
    }
    ::closedir(folder);
    return true;
}

bool isNoSuchPath(Int error) { return error == ENOENT; }

bool isNoRoomError(Int error) { return error == ENOSPC || error == EDQUOT; }

bool isRefusedWriteError(Int error) { return error == EROFS || error == EACCES || error == EPERM; }

bool isFolderInPlaceError(Int error) { return error == EISDIR; }

bool makeFolder(const String& utf8_path, unsigned mode)
{
    struct stat info {};
    // With a fault reported no mkdir is tried, yet a folder that already stands there still counts
    // as success.
    if (folderFaultOf(utf8_path, true) != 0)
        return ::stat(utf8_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (::mkdir(utf8_path.c_str(), static_cast<mode_t>(mode)) == 0)
        return true;
    // EEXIST is also what a plain file of that name gives, so stat decides; a link to a folder
    // passes.
    return errno == EEXIST && ::stat(utf8_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isReadableFile(const String& utf8_path)
{
    struct stat info {};
    if (::stat(utf8_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The stat proves only the kind of file; opening it is what tests the read permission.
    const Int descriptor = openFile(utf8_path, eFileAccess::READ, false);
    if (descriptor < 0)
        return false;
    closeFile(descriptor);
    return true;
}

bool removeFile(const String& utf8_path, Int* error)
{
    const Int injected = folderFaultOf(utf8_path, false);
    if (injected == 0 && ::unlink(utf8_path.c_str()) == 0)
        return true;
    if (error)
        *error = injected != 0 ? injected : errno;
    return false;
}

bool renameFile(const String& utf8_from, const String& utf8_to, Int* error)
{
    Int injected = folderFaultOf(utf8_from, false);
    if (injected == 0)
        injected = folderFaultOf(utf8_to, false);
    if (injected == 0 && std::rename(utf8_from.c_str(), utf8_to.c_str()) == 0)
        return true;
    // An injected fault comes first because no system call ran in that case, so errno would be
    // unrelated.
    if (error)
        *error = injected != 0 ? injected : errno;
    return false;
}

} // namespace Platform
} // namespace Engine
