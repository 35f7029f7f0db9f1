// The file manager's operations that write, move and delete files and make folders.

#include "engine/files/cFileManager.h"

#include "engine/files/cRealFile.h"
#include "engine/platform/system/PosixDirectory.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/platform/system/UserFolders.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace Engine {

namespace {

const String kCommon = "#common#";

// Copies of one file kept aside: past this many, the file is left as it is.
constexpr UInt kMostKept = 99;

String refusal(const String& path)
{
    return "Path \"" + path + "\" leaves its folder.";
}

String untouchedRefusal(const String& path)
{
    return "File \"" + path + "\" could not be read nor kept aside: it is not written over until it can be kept aside.";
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

void cFileManager::serveFromBase(FILE_INDEX::iterator found)
{
    const auto base = baseIndex.find(found->first);
    if (base != baseIndex.end())
        found->second = base->second;
    else
        index.erase(found);
}

cFileManager::sUserFile cFileManager::prepareUserFile(const String& path)
{
    if (climbsOut(path))
        throw refusal(path);
    sUserFile file;
    file.key = creatingKey(path);
    const auto left = untouched.find(file.key);
    if (left != untouched.end()) {
        // A fault that kept the file from being moved aside may have passed
        // (a disk remounted writable): it is tried again at every write, so a
        // brief fault costs no more than what was played during it.
        Int error = 0;
        String aside;
        if (Platform::pathKind(utf16ToUtf8(commonPath + narrowToWide(left->second))) == Platform::ePathKind::NONE)
            sysLog("The user folder's copy of \"" + path + "\" that could not be read is gone: it is written again.");
        else if (moveAside(left->second, kDamagedMark, aside, &error))
            sysLog("The user folder's copy of \"" + path + "\" that could not be read is kept as \"" + aside
                   + "\" now: it is written again.");
        else {
            noteWriteFailure(file.key, error);
            throw untouchedRefusal(path) + (error ? "\n" + systemErrorText(error) : String());
        }
        untouched.erase(left);
    }
    // A user file that serves the key already keeps its case on disk.
    const auto found = index.find(file.key);
    file.relative = found != index.end() && found->second.source == kCommon ? found->second.path
                                                                             : file.key;
    file.full = commonPath + narrowToWide(file.relative);
    createDirectoriesW(file.full);
    return file;
}

iFile* cFileManager::create(const String& path, Bool create_anew)
{
    ENGINE_TRY
        const sUserFile target = prepareUserFile(path);
        iFile* file = new cRealFile(target.full, GENERIC_READ | GENERIC_WRITE,
                                    create_anew ? CREATE_ALWAYS : OPEN_EXISTING);
        index[target.key] = sFileLocation{kCommon, 0, target.relative};
        return file;
    ENGINE_CATCH("cFileManager::create")
}

void cFileManager::writeWholeFile(const String& path, const void* data, ULong length)
{
    ENGINE_TRY
        try {
            writeWholeFileOnce(path, data, length);
        } catch (...) {
            const auto failed = failedWrites.find(creatingKey(path));
            if (failed != failedWrites.end()) {
                const Byte* bytes = static_cast<const Byte*>(data);
                failed->second.bytes.assign(bytes, bytes + length);
                failed->second.held = true;
            }
            throw;
        }
        // Writes work again: what failed before waits no longer than this.
        if (!failedWrites.empty())
            retryFailedWrites();
    ENGINE_CATCH("cFileManager::writeWholeFile")
}

void cFileManager::writeWholeFileOnce(const String& path, const void* data, ULong length)
{
    const sUserFile target = prepareUserFile(path);
    const String full = utf16ToUtf8(target.full);

    Int error = 0;
    const Platform::eWholeFileWrite result = Platform::replaceWholeFile(full, data, length, &error);
    if (result != Platform::eWholeFileWrite::DONE)
        noteWriteFailure(target.key, error);
    if (result == Platform::eWholeFileWrite::WRITE_FAILED)
        throw String("File \"" + path + "\" can't be written.\n" + systemErrorText(error));
    if (result == Platform::eWholeFileWrite::RENAME_FAILED)
        throw String("File \"" + path + "\" can't be replaced.\n" + systemErrorText(error));
    index[target.key] = sFileLocation{kCommon, 0, target.relative};
    failedWrites.erase(target.key);
}

Bool cFileManager::retryFailedWrites()
{
    ENGINE_TRY
        std::vector<String> keys;
        for (const auto& failed : failedWrites)
            if (failed.second.held)
                keys.push_back(failed.first);
        for (const String& key : keys) {
            // A copy: the write that works drops the entry that holds them.
            const std::vector<Byte> bytes = failedWrites[key].bytes;
            try {
                writeWholeFileOnce(key, bytes.data(), ULong(bytes.size()));
                sysLog("File \"" + key + "\" that could not be written is written now.");
            } catch (...) {
                // Logged once already, when it first failed; the entry stays.
            }
        }
        return failedWrites.empty();
    ENGINE_CATCH("cFileManager::retryFailedWrites")
}

Bool cFileManager::holdsWrites() const
{
    for (const auto& failed : failedWrites)
        if (failed.second.held)
            return true;
    return false;
}

Bool cFileManager::retryHeldWritesWhenDue(UInt now)
{
    ENGINE_TRY
        if (!holdsWrites()) {
            retryClockRuns = false;
            return false;
        }
        if (!retryClockRuns) {
            retryClockRuns = true;
            retriedAt = now;
            return false;
        }
        // Unsigned: the counter may wrap between two turns.
        if (UInt(now - retriedAt) < UInt(kRetryEvery * 1000.0f))
            return false;
        retriedAt = now;
        retryFailedWrites();
        return true;
    ENGINE_CATCH("Bool cFileManager::retryHeldWritesWhenDue(UInt now)")
}

Float cFileManager::heldRetryIn(UInt now) const
{
    if (!holdsWrites())
        return std::numeric_limits<Float>::infinity();
    if (!retryClockRuns)
        return kRetryEvery;
    return std::max(kRetryEvery - Float(UInt(now - retriedAt)) * 0.001f, 0.0f);
}

Bool cFileManager::deleteFile(const String& path)
{
    ENGINE_TRY
        if (climbsOut(path))
            throw refusal(path);
        const String key = creatingKey(path);
        // What failed to be written is wanted no longer, whether or not a
        // file stood there to delete: it must not come back at a retry.
        failedWrites.erase(key);
        if (untouched.count(key))
            return false;
        const auto found = index.find(key);
        const Bool servedByUser = found != index.end() && found->second.source == kCommon;
        // The file on disk may differ in case from the key; the index knows its name.
        const String onDisk = servedByUser ? found->second.path : path;
        if (!Platform::removeFile(utf16ToUtf8(commonPath + narrowToWide(onDisk))))
            return false;
        if (servedByUser)
            serveFromBase(found);
        return true;
    ENGINE_CATCH("cFileManager::deleteFile")
}

String cFileManager::keepAside(const String& path, const String& mark)
{
    ENGINE_TRY
        if (climbsOut(path) || climbsOut(mark))
            throw refusal(path + mark);
        const String key = toLowerAscii(path);
        const auto found = index.find(key);
        const auto full = [this](const String& relative) { return utf16ToUtf8(commonPath + narrowToWide(relative)); };
        const Bool servedByUser = found != index.end() && found->second.source == kCommon;
        // A file written beside the program in this session is not indexed
        // yet, and what is no file (a folder, a pipe) never is.
        const Bool unindexed = !servedByUser && Platform::pathKind(full(path)) != Platform::ePathKind::NONE;
        if (!servedByUser && !unindexed)
            throw String("File \"" + path + "\" is no file of the user folder.");
        const String onDisk = unindexed ? path : found->second.path;
        Int error = 0;
        String aside;
        if (!moveAside(onDisk, mark, aside, &error) && aside.empty())
            throw String("File \"" + path + "\" can't be kept aside: " + std::to_string(kMostKept)
                         + " copies are kept already.");
        if (error != 0)
            throw String("File \"" + path + "\" can't be kept aside as \"" + aside + "\".\n"
                         + systemErrorText(error));
        if (!unindexed)
            serveFromBase(found);
        if (cResourceManager::exists())
            cResourceManager::getInstance()->removeResourceFromList(key);
        return aside;
    ENGINE_CATCH("cFileManager::keepAside")
}

Bool cFileManager::moveAside(const String& onDisk, const String& mark, String& aside, Int* error)
{
    const auto full = [this](const String& relative) { return utf16ToUtf8(commonPath + narrowToWide(relative)); };
    // An earlier copy kept aside stays: the next free name is taken.
    aside = onDisk + mark;
    for (UInt n = 2; Platform::pathKind(full(aside)) != Platform::ePathKind::NONE; ++n) {
        if (n > kMostKept) {
            aside.clear();
            return false;
        }
        aside = onDisk + mark + "." + std::to_string(n);
    }
    if (!Platform::renameFile(full(onDisk), full(aside), error))
        return false;
    index[toLowerAscii(aside)] = sFileLocation{kCommon, 0, aside};
    return true;
}

void cFileManager::noteWriteFailure(const String& key, Int error)
{
    const auto noted = failedWrites.try_emplace(key);
    if (noted.second)
        noted.first->second.since = ++failuresBegun;
    noted.first->second.reason = Platform::isNoRoomError(error)         ? eWriteFailure::DISK_FULL
                      : Platform::isRefusedWriteError(error) ? eWriteFailure::READ_ONLY
                      : Platform::isFolderInPlaceError(error) ? eWriteFailure::FOLDER_IN_PLACE
                                                              : eWriteFailure::OTHER;
}

eWriteFailure cFileManager::getWriteFailure() const
{
    eWriteFailure most = eWriteFailure::NONE;
    for (const auto& failed : failedWrites)
        most = std::max(most, failed.second.reason);
    return most;
}

void cFileManager::setDamagedUserCopyAside(const String& path, const String& reason)
{
    ENGINE_TRY
        foundDamaged.insert(creatingKey(path));
        String kept;
        try {
            kept = "it is kept as \"" + keepAside(path, kDamagedMark) + "\" and ";
        } catch (const cString& failure) {
            leaveUntouched(path);
            kept = "it can't be kept aside (" + String(failure).substr(String(failure).rfind('\n') + 1)
                 + ") and is not written over until it can be; ";
        }
        sysLog("The user folder's copy of \"" + path + "\" can't be read (" + reason + "): " + kept
               + (isExist(path) ? "the data copy is used." : "there is no data copy."));
    ENGINE_CATCH("cFileManager::setDamagedUserCopyAside")
}

Bool cFileManager::setAsideWhatIsNoFile(const String& path)
{
    ENGINE_TRY
        // One that could not be moved is left untouched already: writes keep
        // it aside first, as for a damaged file.
        if (climbsOut(path) || isCommonExist(path) || isLeftUntouched(path))
            return false;
        const WString full = commonPath + narrowToWide(path);
        if (Platform::pathKind(utf16ToUtf8(full)) != Platform::ePathKind::OTHER)
            return false;
        // The reason an open gives, as for one put there while the program runs;
        // the open looks at what stands there before it waits on it.
        String reason = "it is no file";
        try {
            std::unique_ptr<iFile> probe(new cRealFile(full, GENERIC_READ, OPEN_EXISTING));
        } catch (const cString& failure) {
            reason = String(failure).substr(String(failure).rfind('\n') + 1);
        }
        setDamagedUserCopyAside(path, reason);
        return true;
    ENGINE_CATCH("cFileManager::setAsideWhatIsNoFile")
}

void cFileManager::leaveUntouched(const String& path)
{
    ENGINE_TRY
        const String key = creatingKey(path);
        const auto found = index.find(key);
        const Bool servedByUser = found != index.end() && found->second.source == kCommon;
        untouched.emplace(key, servedByUser ? found->second.path : path);
        if (!servedByUser)
            return;
        serveFromBase(found);
        if (cResourceManager::exists())
            cResourceManager::getInstance()->removeResourceFromList(key);
    ENGINE_CATCH("cFileManager::leaveUntouched")
}

Bool cFileManager::isFoundDamaged(const String& path) const
{
    return foundDamaged.count(creatingKey(path)) != 0;
}

Bool cFileManager::isLeftUntouched(const String& path) const
{
    return untouched.count(creatingKey(path)) != 0;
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
        // The text after the last "/" names the file, not a folder. Failures
        // are left to the open that follows. Only the user may read or write
        // what the program keeps.
        const std::size_t last = path.rfind(L'/');
        if (last != WString::npos && last > 0)
            Platform::makeFolders(path.substr(0, last), 0700);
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
        if (!moveTo(narrowToWide(from), narrowToWide(to)))
            throw String("File \"" + from + "\" can't be moved into \"" + to + "\".\n"
                         + getLastErrorText());
    ENGINE_CATCH("cFileManager::moveFile")
}

void cFileManager::moveFileW(const WString& from, const WString& to)
{
    ENGINE_TRY
        if (!moveTo(from, to))
            throw WString(L"File \"" + from + L"\" can't be moved into \"" + to + L"\".\n"
                          + narrowToWide(getLastErrorText()));
    ENGINE_CATCH("cFileManager::moveFileW")
}

Bool cFileManager::moveTo(const WString& from, const WString& to)
{
    WString target = to;
    toSlashesW(target);
    if (isExistUnindexedW(target))
        Platform::removeFile(utf16ToUtf8(target));
    createDirectoriesW(target);
    if (!Platform::renameFile(utf16ToUtf8(from), utf16ToUtf8(target))) {
        if (!copyContent(from, target))
            return false;
        Platform::removeFile(utf16ToUtf8(from));
    }

    // Only a target inside the user folder can be served by the index; any
    // other place is no part of the name space.
    if (target.compare(0, commonPath.size(), commonPath) != 0)
        return true;
    const String relative = wideToNarrow(target.substr(commonPath.size()));
    const String key = toLowerAscii(relative);
    index[key] = sFileLocation{kCommon, 0, relative};
    if (cResourceManager::exists())
        cResourceManager::getInstance()->removeResourceFromList(key);
    return true;
}

} // namespace Engine
