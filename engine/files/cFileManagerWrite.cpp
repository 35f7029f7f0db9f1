// The file manager's operations that write, move and delete files and make folders.

#include "engine/files/cFileManager.h"

#include "engine/files/cRealFile.h"
#include "engine/platform/PosixDirectory.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Engine {

namespace {

const String kCommon = "#common#";

String refusal(const String& path)
{
    return "Path \"" + path + "\" leaves its folder.";
}

String creatingKey(const String& path)
{
    String key = toLowerAscii(path);
    toSlashes(key);
    return key;
}

// Copies the whole content in chunks; false on a short read or write.
Bool copyContent(const WString& from, const WString& to)
{
    constexpr ULong CHUNK = 0x20000;
    cRealFile source(from, GENERIC_READ, OPEN_EXISTING);
    cRealFile target(to, GENERIC_WRITE, CREATE_ALWAYS);
    std::vector<Byte> buffer(CHUNK);
    ULong left = source.getSize();
    while (left > 0) {
        const ULong chunk = std::min(left, CHUNK);
        const ULong read = source.read(buffer.data(), chunk);
        if (target.write(buffer.data(), read) != chunk)
            return false;
        left -= chunk;
    }
    return true;
}

} // namespace

String cFileManager::userFilePath(const String& key) const
{
    const auto found = index.find(key);
    if (found != index.end() && found->second.source == kCommon)
        return found->second.path;
    return key;
}

iFile* cFileManager::create(const String& path, Bool create_anew)
{
    ENGINE_TRY
        if (climbsOut(path))
            throw refusal(path);
        const String key = creatingKey(path);
        const String relative = userFilePath(key);
        const WString full = commonPath + narrowToWide(relative);
        createDirectoriesW(full);
        iFile* file = new cRealFile(full, GENERIC_READ | GENERIC_WRITE,
                                    create_anew ? CREATE_ALWAYS : OPEN_EXISTING);
        index[key] = sFileLocation{kCommon, 0, relative};
        return file;
    ENGINE_CATCH("cFileManager::create")
}

void cFileManager::writeWholeFile(const String& path, const void* data, ULong length)
{
    ENGINE_TRY
        if (climbsOut(path))
            throw refusal(path);
        const String key = creatingKey(path);
        const String relative = userFilePath(key);
        const WString full = commonPath + narrowToWide(relative);
        const WString temporary = full + L".tmp";
        createDirectoriesW(full);

        ULong written = 0;
        {
            cRealFile file(temporary, GENERIC_WRITE, CREATE_ALWAYS);
            written = file.write(data, length);
            file.close();
        }
        if (written != length) {
            const String reason = getLastErrorText();
            Platform::removeFile(utf16ToUtf8(temporary));
            throw String("File \"" + path + "\" can't be written.\n" + reason);
        }
        if (!Platform::renameFile(utf16ToUtf8(temporary), utf16ToUtf8(full))) {
            const String reason = getLastErrorText();
            Platform::removeFile(utf16ToUtf8(temporary));
            throw String("File \"" + path + "\" can't be replaced.\n" + reason);
        }
        index[key] = sFileLocation{kCommon, 0, relative};
    ENGINE_CATCH("cFileManager::writeWholeFile")
}

Bool cFileManager::deleteFile(const String& path)
{
    ENGINE_TRY
        if (climbsOut(path))
            throw refusal(path);
        const String key = toLowerAscii(path);
        const auto found = index.find(key);
        const Bool servedByUser = found != index.end() && found->second.source == kCommon;
        // The file on disk may differ in case from the key; the index knows its name.
        const String onDisk = servedByUser ? found->second.path : path;
        if (!Platform::removeFile(utf16ToUtf8(commonPath + narrowToWide(onDisk))))
            return false;
        if (servedByUser) {
            const auto base = baseIndex.find(key);
            if (base != baseIndex.end())
                found->second = base->second;
            else
                index.erase(found);
        }
        return true;
    ENGINE_CATCH("cFileManager::deleteFile")
}

void cFileManager::getFilesNames(const String& folder, std::list<String>& list)
{
    ENGINE_TRY
        const WString full = commonPath + narrowToWide(folder);
        std::list<WString> found;
        getFileList(full, found, false);
        for (const WString& path : found)
            list.push_back(wideToNarrow(path.substr(full.size())));
        list.remove_if([this](const String& name) { return getFileExt(name) == packExtension; });
    ENGINE_CATCH("cFileManager::getFilesNames")
}

void cFileManager::createDirectories(const String& path)
{
    ENGINE_TRY
        createDirectoriesW(narrowToWide(path));
    ENGINE_CATCH("cFileManager::createDirectories")
}

void cFileManager::createDirectoriesW(const WString& path)
{
    ENGINE_TRY
        // Only the user may read or write what the program keeps.
        for (std::size_t slash = path.find(L'/'); slash != WString::npos;
             slash = path.find(L'/', slash + 1)) {
            if (slash > 0)
                Platform::makeFolder(utf16ToUtf8(path.substr(0, slash)), 0700);
        }
    ENGINE_CATCH("cFileManager::createDirectoriesW")
}

Bool cFileManager::isExistUnindexed(const String& path)
{
    return Platform::isReadableFile(utf16ToUtf8(narrowToWide(path)));
}

Bool cFileManager::isExistUnindexedW(const WString& path)
{
    ENGINE_TRY
        return Platform::isReadableFile(utf16ToUtf8(path));
    ENGINE_CATCH("cFileManager::isExistUnindexedW")
}

iFile* cFileManager::createUnindexed(const String& path, Bool create_anew)
{
    ENGINE_TRY
        if (climbsOut(path))
            throw refusal(path);
        // The path names a place of its own on a case-sensitive system, so its
        // case is kept.
        String target = path;
        toSlashes(target);
        createDirectories(target);
        return new cRealFile(target, GENERIC_READ | GENERIC_WRITE,
                             create_anew ? CREATE_ALWAYS : OPEN_EXISTING);
    ENGINE_CATCH("cFileManager::createUnindexed")
}

iFile* cFileManager::createUnindexedW(const WString& path, Bool create_anew)
{
    ENGINE_TRY
        if (climbsOutW(path))
            throw refusal(wideToNarrow(path));
        WString target = path;
        toSlashesW(target);
        createDirectoriesW(target);
        return new cRealFile(target, GENERIC_READ | GENERIC_WRITE,
                             create_anew ? CREATE_ALWAYS : OPEN_EXISTING);
    ENGINE_CATCH("cFileManager::createUnindexedW")
}

void cFileManager::moveFile(const String& from, const String& to)
{
    ENGINE_TRY
        const WString source = narrowToWide(from);
        WString target = narrowToWide(to);
        toSlashesW(target);
        if (isExistUnindexedW(target))
            Platform::removeFile(utf16ToUtf8(target));
        createDirectoriesW(target);
        if (!Platform::renameFile(utf16ToUtf8(source), utf16ToUtf8(target))) {
            if (!copyContent(source, target))
                throw String("File \"" + from + "\" can't be moved into \"" + to + "\".\n"
                             + getLastErrorText());
            Platform::removeFile(utf16ToUtf8(source));
        }
        indexMovedFile(target);
    ENGINE_CATCH("cFileManager::moveFile")
}

void cFileManager::moveFileW(const WString& from, const WString& to)
{
    ENGINE_TRY
        WString target = to;
        toSlashesW(target);
        if (isExistUnindexedW(target))
            Platform::removeFile(utf16ToUtf8(target));
        createDirectoriesW(target);
        if (!Platform::renameFile(utf16ToUtf8(from), utf16ToUtf8(target))) {
            if (!copyContent(from, target))
                throw WString(L"File \"" + from + L"\" can't be moved into \"" + to + L"\".\n"
                              + narrowToWide(getLastErrorText()));
            Platform::removeFile(utf16ToUtf8(from));
        }
        indexMovedFile(target);
    ENGINE_CATCH("cFileManager::moveFileW")
}

void cFileManager::indexMovedFile(const WString& target)
{
    // Only a target inside the user folder can be served by the index; any
    // other place is no part of the name space.
    if (target.compare(0, commonPath.size(), commonPath) != 0)
        return;
    const String relative = wideToNarrow(target.substr(commonPath.size()));
    const String key = toLowerAscii(relative);
    index[key] = sFileLocation{kCommon, 0, relative};
    if (cResourceManager::exists())
        cResourceManager::getInstance()->removeResourceFromList(key);
}

} // namespace Engine
