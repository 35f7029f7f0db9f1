/*
 * Keeps one simulated fault for the whole process and tells, by path prefix, which error a change
 * meets.
 */
#include "engine/platform/system/FolderFault.h"

#include <cerrno>

namespace Engine {
namespace Platform {

namespace {

struct sFault {
    String folder;
    eFolderFault kind = eFolderFault::NONE;
};

sFault& fault()
{
    static sFault instance;
    return instance;
}

} // namespace

void setFolderFault(const String& utf8_folder, eFolderFault kind)
{
    sFault& current = fault();
    current.folder = utf8_folder;
    // The closing slash keeps a fault on /tmp/a from matching /tmp/ab.
    if (!current.folder.empty() && current.folder.back() != '/')
        current.folder += '/';
    // An empty folder would be a prefix of every path, so it lifts the fault.
    current.kind = current.folder.empty() ? eFolderFault::NONE : kind;
}

Int folderFaultOf(const String& utf8_path, bool needsRoom)
{
    const sFault& current = fault();
    if (current.kind == eFolderFault::NONE || utf8_path.compare(0, current.folder.size(), current.folder) != 0)
        return 0;
    if (current.kind == eFolderFault::READ_ONLY)
        return EROFS;
    return needsRoom ? ENOSPC : 0;
}

} // namespace Platform
} // namespace Engine
