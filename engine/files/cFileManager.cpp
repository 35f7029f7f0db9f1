/*
 * Builds the lookup from lower-case paths to the loose file or pack entry that serves them, and
 * opens files through it. The constructor does the indexing in a fixed order: data files and data
 * packs first, since the user folder's name is read through them, then the user folder. Two maps
 * result: one with the strongest source for each path, and one that leaves out loose user files,
 * to fall back on when such a file goes. Pack entries also have their position in the archive
 * recorded, so that an open can pass it on.
 */
#include "engine/files/cFileManager.h"

#include "engine/files/cLogManager.h"
#include "engine/files/cRealFile.h"
#include "engine/files/cZipFile.h"
#include "engine/platform/system/PosixDirectory.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/platform/system/Utf8.h"
#include "engine/runtime/PlatformUtils.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/cXML.h"

#include <memory>
#include <vector>

namespace Engine {

namespace {

// cFileManagerWrite.cpp defines the same mark for itself; the two must stay equal, since rows
// written there are compared with this one here.
const String kCommon = "#common#";

// Gives an empty path while there is no manager. The constructor hands this function to the log
// manager and the destructor takes it back.
WString userFolderForLogs()
{
    cFileManager* files = cFileManager::getInstance();
    return files ? files->getCommonPath() : WString();
}

String unreadableFolder(const WString& folder, Int error)
{
    return "Folder \"" + utf16ToUtf8(folder) + "\" can't be read: " + systemErrorText(error) + ".";
}

// Looks at whole components between separators of either kind, so "a..b" passes. In "saves/../x"
// the first component ends at 5, the next runs from 6 to 8 and is "..": true.
template <class S>
Bool hasClimbingComponent(const S& path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of(typename S::value_type('/'), start);
        const std::size_t back = path.find_first_of(typename S::value_type('\\'), start);
        if (back < end)
            end = back;
        if (end == S::npos)
            end = path.size();
        if (end - start == 2 && path[start] == '.' && path[start + 1] == '.')
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

void toSlashes(String& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

void toSlashesW(WString& path)
{
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
}

Bool climbsOut(const String& path) { return hasClimbingComponent(path); }
Bool climbsOutW(const WString& path) { return hasClimbingComponent(path); }

// The steps depend on each other: the name of the user folder can only be read once the data
// folder is indexed, and the fallback map must be split off before user files enter the index.
cFileManager::cFileManager(const WString& data_path, const String& pack_extension,
                           fPackFilter pack_filter)
    : packFilter(pack_filter)
{
    ENGINE_TRY
        try {
            dataPath = data_path;
            toSlashesW(dataPath);
            if (dataPath.empty() || dataPath.back() != L'/')
                dataPath += L'/';
            packExtension = toLowerAscii(pack_extension);
            // Without its data folder the engine can't start: say why it can't be read.
            std::vector<Platform::sFolderEntry> entries;
            Int error = 0;
            if (!Platform::listFolder(utf16ToUtf8(dataPath), entries, &error) && !Platform::isNoSuchPath(error))
                throw unreadableFolder(dataPath, error);

            std::list<String> files;
            getRelativeFileList(files, dataPath);
            toIndexFiles(files, String());
            zipEntryPositions.clear();
            cZipFile::closeIdleArchives();
            // Runs after the loose data files are in, because a pack's row overwrites the row
            // already there.
            walkPacks(dataPath, index, 1);

            // The index now serves the data folder and its packs, which is where
            // the constants come from.
            const WString name = readUserFolderName();
            // Qualified: a file batched with this one may bring Platform's
            // function of that name into Engine.
            commonPath = Engine::getAppDataFolder();
            toSlashesW(commonPath);
            if (commonPath.empty() || commonPath.back() != L'/')
                commonPath += L'/';
            commonPath += name + L"/";
            createDirectoriesW(commonPath);

            // Only user packs may be walked next. The swap moves the data rows into baseIndex and
            // leaves index empty for the loose user files.
            packs.clear();
            index.swap(baseIndex);
            files.clear();
            getRelativeFileList(files, commonPath);
            toIndexFiles(files, kCommon);
            // User packs overwrite the data rows in baseIndex, which then holds what serves each
            // path without loose user files.
            walkPacks(commonPath, baseIndex, 0);
            // insert keeps what the user folder's loose files put there.
            for (const auto& entry : baseIndex)
                index.insert(entry);
            packs.clear();
        } catch (...) {
            // The destructor does not run when a constructor throws, so the recorded positions are
            // dropped here.
            zipEntryPositions.clear();
            throw;
        }
        // Set last, once the user folder's path is complete.
        cLogManager::setUserFolderProvider(&userFolderForLogs);
    ENGINE_CATCH("cFileManager::cFileManager")
}

cFileManager::~cFileManager()
{
    // Another provider may have been set since; that one is left in place.
    if (cLogManager::getUserFolderProvider() == &userFolderForLogs)
        cLogManager::setUserFolderProvider(nullptr);
    zipEntryPositions.clear();
    cZipFile::closeIdleArchives();
}

// Needs the data folder to be indexed already. Throws when neither attribute gives a name, or when
// the name has a ".." component, as it is appended to the application-data folder.
WString cFileManager::readUserFolderName()
{
    // Released by deleting: releasing a document does nothing.
    std::unique_ptr<cXML, void (*)(cXML*)> constants(new cXML("sys/constants.xml"),
                                                     [](cXML* document) { document->destroy(); });
    iXML* game = nullptr;
    WString name;
    if (constants->get("game", game)) {
        name = (*game)[L"app_directory"];
        toSlashesW(name);
        if (name.empty())
            name = (*game)[L"window_title"];
    }
    if (name.empty())
        throw "app_directory not defined.";
    if (climbsOutW(name))
        throw "app_directory must stay inside the application-data folder.";
    return name;
}

const WString& cFileManager::getDataPath() const
{
    return dataPath;
}

const WString& cFileManager::getCommonPath() const
{
    return commonPath;
}

void cFileManager::getFileList(const WString& folder, std::list<WString>& list, Bool recursive)
{
    ENGINE_TRY
        WString base = folder;
        if (!base.empty() && base.back() != L'/')
            base += L'/';
        std::vector<Platform::sFolderEntry> entries;
        Int error = 0;
        if (!Platform::listFolder(utf16ToUtf8(base), entries, &error)) {
            // A folder that is not there adds nothing; one that is there and
            // can't be read is said, or its files would only be "not found".
            if (!Platform::isNoSuchPath(error))
                sysLog(unreadableFolder(base, error) + " Its files are left out.");
            return;
        }
        for (const Platform::sFolderEntry& entry : entries) {
            if (entry.name.empty() || entry.name[0] == '.')
                continue;
            const WString path = base + Platform::decodePath(entry.name);
            if (entry.kind == Platform::eEntryKind::FILE)
                list.push_back(path);
            else if (entry.kind == Platform::eEntryKind::FOLDER && recursive)
                getFileList(path, list, true);
        }
    ENGINE_CATCH("cFileManager::getFileList")
}

// Cuts the folder off each full path: with "/d/" as base, "/d/gfx/A.png" becomes "gfx/A.png". The
// final "/" is added first so that no result starts with one.
void cFileManager::getRelativeFileList(std::list<String>& list, const WString& folder)
{
    ENGINE_TRY
        WString base = folder;
        if (!base.empty() && base.back() != L'/')
            base += L'/';
        std::list<WString> found;
        getFileList(base, found, true);
        for (const WString& path : found)
            list.push_back(wideToNarrow(path.substr(base.size())));
    ENGINE_CATCH("cFileManager::getRelativeFileList")
}

// Splits the files by extension: packs are only collected for walkPacks and get no row of their
// own, while other files are keyed in lower case with their real path kept for opening.
void cFileManager::toIndexFiles(const std::list<String>& files, const String& source)
{
    ENGINE_TRY
        for (const String& path : files) {
            if (getFileExt(path) == packExtension) {
                packs.insert(path);
                continue;
            }
            index[toLowerAscii(path)] = sFileLocation{source, source == kCommon ? 0 : 1, path};
        }
    ENGINE_CATCH("cFileManager::toIndexFiles")
}

// Rows in `target` are overwritten, and the set gives the packs in byte order, so the last pack
// wins. Positions share one map for both folders; the user packs must therefore be walked after
// the data packs, as their rows also replace the data ones.
void cFileManager::walkPacks(const WString& folder, FILE_INDEX& target, Int in_data_folder)
{
    for (const String& pack : packs) {
        if (packFilter && !packFilter(pack))
            continue;
        // The folder may hold any character: the finder gets the path the system knows.
        cZipFile::ZIP_FILE zip = cZipFile::findOpen(utf16ToUtf8(folder + narrowToWide(pack)));
        try {
            String name;
            for (Bool found = cZipFile::findFirstFile(zip, name); found;
                 found = cZipFile::findNextFile(zip, name)) {
                String key = toLowerAscii(name);
                toSlashes(key);
                // A key that ends in "/" has no file name: it stands for a folder and gets no row.
                if (getFileName(key).empty())
                    continue;
                target[key] = sFileLocation{pack, in_data_folder, String()};
                // The index row and the entry's position always come from the
                // same pack: the one walked last.
                unz_file_pos position = {};
                unzGetFilePos(zip, &position);
                zipEntryPositions[key] = position;
            }
        } catch (...) {
            // The handle is a plain value with no owner, so it is closed here before the failure
            // passes on.
            unzClose(zip);
            throw;
        }
        cZipFile::findClose(zip);
    }
}

// Only the case of the path is changed, not its separators: keys use "/", so a path with "\" is
// not found.
iFile* cFileManager::open(const String& path)
{
    ENGINE_TRY
        const String key = toLowerAscii(path);
        const auto found = index.find(key);
        if (found == index.end()) {
            const String message = "File \"" + key + "\" not found.";
            sysLog(message);
            throw message;
        }
        const sFileLocation& location = found->second;
        if (location.source.empty())
            return new cRealFile(dataPath + narrowToWide(location.path), GENERIC_READ, OPEN_EXISTING);
        if (location.source == kCommon)
            return new cRealFile(commonPath + narrowToWide(location.path), GENERIC_READ,
                                 OPEN_EXISTING);
        // A pack's path is relative to the folder it was found in, and the flag tells which of the
        // two that is.
        const WString pack =
            (location.inDataFolder ? dataPath : commonPath) + narrowToWide(location.source);
        return new cZipFile(pack, key, &zipEntryPositions[key]);
    ENGINE_CATCH("cFileManager::open")
}

Bool cFileManager::isExist(const String& path) const
{
    return index.count(toLowerAscii(path)) != 0;
}

Bool cFileManager::isCommonExist(const String& path) const
{
    const auto found = index.find(toLowerAscii(path));
    return found != index.end() && found->second.source == kCommon;
}

LongLong cFileManager::getUserFileTime(const String& path) const
{
    const auto found = index.find(toLowerAscii(path));
    if (found == index.end() || found->second.source != kCommon)
        return -1;
    return Platform::modifiedTime(utf16ToUtf8(commonPath + narrowToWide(found->second.path)));
}

// For "gfx", the key "gfx/a.png" has its last "/" at 3, not beyond the prefix length 3, and is
// listed. "gfx/sub/b.png" has it at 7 and needs `recursive`, while "gfx2/c.png" fails both tests
// because key[3] is "2".
void cFileManager::getIndexedFilenames(const String& folder, std::list<String>& list,
                                       Bool recursive) const
{
    ENGINE_TRY
        const String prefix = toLowerAscii(folder);
        const std::size_t length = prefix.size();
        for (auto it = index.lower_bound(prefix); it != index.end(); ++it) {
            const String& key = it->first;
            // Keys are sorted, so those sharing the prefix are adjacent and the first mismatch
            // ends the search.
            if (key.compare(0, length, prefix) != 0)
                break;
            const std::size_t slash = key.rfind('/');
            if (slash != String::npos && slash <= length)
                list.push_back(key);
            else if (recursive && key.size() > length && key[length] == '/')
                list.push_back(key);
        }
    ENGINE_CATCH("cFileManager::getIndexedFilenames")
}

// Only "/" separates here, which is why walkPacks converts "\" before it calls this.
const String& cFileManager::getFileName(const String& path)
{
    static String name;
    const std::size_t slash = path.rfind('/');
    name = toLowerAscii(slash == String::npos ? path : path.substr(slash + 1));
    return name;
}

const String& cFileManager::getFileExt(const String& path)
{
    static String extension;
    const std::size_t dot = path.rfind('.');
    extension = dot == String::npos ? String() : toLowerAscii(path.substr(dot + 1));
    return extension;
}

} // namespace Engine
