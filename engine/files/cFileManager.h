#pragma once
// One name space of relative paths over the data folder, the packs below it,
// the user folder ("#common#") and the packs below that. Paths are looked up in
// lower case; each index entry keeps the real on-disk path to open. For one
// path, strongest first: a loose user file, an entry of the last user pack (in
// byte order), an entry of the last data pack, a loose data file. A pack's
// entries sit at the root of the name space wherever the pack lies.

#include "engine/files/iFile.h"
#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <list>
#include <map>
#include <set>
#include <vector>

namespace Engine {

struct sFileLocation {
    // Empty for a loose data file, "#common#" for a loose user file, else the
    // relative path (as found) of the pack that holds the entry.
    String source;
    // 1 when `source` lies in the data folder, 0 in the user folder.
    Int inDataFolder = 0;
    // A loose file's path relative to its folder, in its case on disk.
    String path;
};

using FILE_INDEX = std::map<String, sFileLocation>;

// Why the user folder's files are not being written, as the player is told.
// The more telling reasons come later.
enum class eWriteFailure : Int {
    NONE,
    // Any other: a file that could not be read nor kept aside, say.
    OTHER,
    // A folder stands where the file goes.
    FOLDER_IN_PLACE,
    READ_ONLY,
    DISK_FULL,
};
// A user file whose last write failed.
struct sFailedWrite {
    eWriteFailure reason = eWriteFailure::NONE;
    // Numbers the failures that found the file written (or never tried): one
    // that came later than another began after it, while writes that fail
    // again keep the number of the first.
    ULong since = 0;
    // What its last whole-file write held, written again by retryFailedWrites;
    // `held` is false when the write that failed was given no bytes.
    std::vector<Byte> bytes;
    Bool held = false;
};

// Gets a pack's relative path; true lets the pack in.
using fPackFilter = Bool (*)(const String&);

class cFileManager : public cSingleton<cFileManager> {
public:
    // Indexes the data folder (failing with the reason when it is there but
    // can't be read) and its packs, reads the user folder's name from
    // "sys/constants.xml" (game/app_directory, else game/window_title), then
    // indexes the user folder and its packs.
    cFileManager(const WString& data_path, const String& pack_extension, fPackFilter pack_filter);
    ~cFileManager() override;

    // The data folder as given, with "/" separators and a final "/".
    virtual const WString& getDataPath() const;
    // The user folder, ending in "/".
    virtual const WString& getCommonPath() const;
    // Paths outside the index, relative to the current folder; their case is kept.
    virtual iFile* createUnindexedW(const WString& path, Bool create_anew);
    virtual Bool isExistUnindexedW(const WString& path);
    // Appends the files of the folder (and of its subfolders when recursive) as
    // full paths. Names that begin with "." are skipped; links to folders are
    // not followed. A folder that is there but can't be read goes to "syslog"
    // with the reason.
    virtual void getFileList(const WString& folder, std::list<WString>& list, Bool recursive);
    virtual void moveFileW(const WString& from, const WString& to);
    virtual iFile* createUnindexed(const String& path, Bool create_anew);
    // The file that serves the path; the caller closes and deletes it.
    virtual iFile* open(const String& path);
    // Creates (or, without create_anew, opens) the file in the user folder, for
    // reading and writing; from now on it serves the path.
    virtual iFile* create(const String& path, Bool create_anew);
    // Removes the user folder's file; the data folder or a pack serves the
    // path again when they have it. False when no user file was removed.
    virtual Bool deleteFile(const String& path);
    // The mark of a file kept aside because it can't be read.
    static constexpr const char* kDamagedMark = ".damaged";
    // Renames the user folder's file that serves the path to the path and the
    // mark (".damaged"), or, when such a copy is kept already, the mark and
    // ".2", ".3" and so on: a file the program can't use is kept for the player,
    // never deleted. The data folder or a pack serves the path again when they
    // have it. Returns the new path; throws with the system's reason when no
    // user file serves the path or the rename fails (a read-only disk).
    virtual String keepAside(const String& path, const String& mark);
    // The user folder's file that serves the path can't be used (`reason`
    // says why): it is kept aside, or, when that fails too, left untouched for
    // later (see leaveUntouched). "syslog" says which, and
    // whether a data copy serves the path now.
    void setDamagedUserCopyAside(const String& path, const String& reason);
    // What stands at the user folder's path and is no file (a folder, a pipe,
    // a device, a socket, a link that leads nowhere) is left out of the index,
    // so the path reads as missing while a write would fail on it for good or
    // replace it: it is set aside as a damaged copy is, with the reason an
    // open gives. True when it was found so now.
    Bool setAsideWhatIsNoFile(const String& path);
    // Whether this manager found the user folder's copy of the path damaged.
    Bool isFoundDamaged(const String& path) const;
    // A user file that can't be read and can't be kept aside (a read-only disk,
    // or every name for a kept copy taken) may be the player's only record: the
    // data folder or a pack serves its path from now on, no delete of this
    // manager removes the file, and a write to the path first keeps it aside
    // as keepAside would: the write is refused while that still fails.
    void leaveUntouched(const String& path);
    Bool isLeftUntouched(const String& path) const;
    virtual Bool isExist(const String& path) const;
    virtual Bool isExistUnindexed(const String& path);
    // True when a loose file of the user folder serves the path.
    virtual Bool isCommonExist(const String& path) const;
    // When the loose user file that serves the path was last written (in
    // nanoseconds of the system clock), so that the latest of several can be
    // told; -1 when no loose user file serves it.
    LongLong getUserFileTime(const String& path) const;
    // Appends the index keys in the folder: without a final "/" its files (and,
    // when recursive, those of its subfolders); with one, its own files only.
    virtual void getIndexedFilenames(const String& folder, std::list<String>& list,
                                     Bool recursive) const;
    // Appends the names on disk in the user folder's folder (no recursion),
    // leaving out packs.
    virtual void getFilesNames(const String& folder, std::list<String>& list);
    virtual void moveFile(const String& from, const String& to);

    // Replaces the user folder's file at `path` with the bytes as a whole: they
    // go to a new file "<name>.tmp" and six characters beside it, which reaches
    // the disk and is then renamed over the file, so a crash never leaves half a
    // file. The file then serves the path. A write that fails keeps the
    // bytes, to be written at the next write that works or at a retry; one
    // that works writes them first.
    void writeWholeFile(const String& path, const void* data, ULong length);
    // Writes again each user file whose last whole-file write failed, with
    // what that write held; those that still fail are kept for later,
    // silently. True when none is left failing.
    Bool retryFailedWrites();
    // How often held writes are tried again, in real seconds.
    static constexpr Float kRetryEvery = 5.0f;
    // The loop calls this at every turn, minimised or paused too, with its
    // real clock's milliseconds: once kRetryEvery passed since the held writes
    // were last tried (or first seen held), they are tried again. A kill
    // between retries then loses no more than what the disk could not take.
    // True when they were tried.
    Bool retryHeldWritesWhenDue(UInt now);
    // Real seconds until the held writes are tried again; infinity while
    // none is held. The loop rests no longer than that.
    Float heldRetryIn(UInt now) const;
    // Some failed write holds bytes to write again.
    Bool holdsWrites() const;
    // The most telling reason among the user files whose last write failed
    // (a full disk over a folder that refuses writes over any other); NONE
    // once each of them was written or deleted since.
    eWriteFailure getWriteFailure() const;
    // Each such file, by its key (its path in lower case).
    const std::map<String, sFailedWrite>& getFailedWrites() const { return failedWrites; }

    void getRelativeFileList(std::list<String>& list, const WString& folder);
    void toIndexFiles(const std::list<String>& files, const String& source);

    // The text after the last "/" (or after the last "."), lower-cased. Each
    // returns one shared string that its next call overwrites.
    static const String& getFileName(const String& path);
    static const String& getFileExt(const String& path);

    // Makes every folder on the way to the last "/" (0700).
    static void createDirectories(const String& path);
    static void createDirectoriesW(const WString& path);

private:
    void walkPacks(const WString& folder, FILE_INDEX& target, Int in_data_folder);
    WString readUserFolderName();
    struct sUserFile {
        String key;
        // Relative to the user folder, in its case on disk.
        String relative;
        WString full;
    };
    // Where a write to `path` lands in the user folder; makes its folders and
    // refuses paths that climb out.
    sUserFile prepareUserFile(const String& path);
    // The user file of the entry no longer serves it: the data folder or a
    // pack does, or nothing.
    void serveFromBase(FILE_INDEX::iterator found);
    // Both moves: false when the copy that stands in for a failed rename fell
    // short. A target inside the user folder then serves its path.
    Bool moveTo(const WString& from, const WString& to);

    WString dataPath;
    WString commonPath;
    FILE_INDEX index;
    FILE_INDEX baseIndex;
    std::set<String> packs;
    // Renames the file (its path on disk) to the path and the mark, or the next
    // free ".2" ... ".99" after it, which it puts in `aside`; false with the
    // system's error when the rename fails, or with `aside` empty when every
    // name is taken. The new name then serves its path.
    Bool moveAside(const String& onDisk, const String& mark, String& aside, Int* error);
    // Keys of the files left untouched, with their paths on disk.
    std::map<String, String> untouched;
    std::set<String> foundDamaged;
    std::map<String, sFailedWrite> failedWrites;
    ULong failuresBegun = 0;
    // Whether the retry clock runs (some write is held), and since when.
    Bool retryClockRuns = false;
    UInt retriedAt = 0;
    void noteWriteFailure(const String& key, Int error);
    // writeWholeFile without the retry of the others.
    void writeWholeFileOnce(const String& path, const void* data, ULong length);
    String packExtension;
    fPackFilter packFilter = nullptr;
};

void toSlashes(String& path);
void toSlashesW(WString& path);

// True when a component of the path is "..".
Bool climbsOut(const String& path);
Bool climbsOutW(const WString& path);

} // namespace Engine
