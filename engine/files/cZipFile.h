#pragma once
// One entry of a zip pack, read as a file; and the pack finder that lists a
// pack's entries while the file manager builds its index.

#include "engine/files/cZipWrapper.h"
#include "engine/files/iFile.h"

#include <minizip/unzip.h>

#include <map>

namespace Engine {

class cZipFile : public iFile {
public:
    using ZIP_FILE = unzFile;

    // The finder, given the pack's path as the system names it (UTF-8). After a
    // find that answered true, unzGetFilePos on the handle gives the reported
    // entry's position in the central directory.
    static ZIP_FILE findOpen(const String& pack_path);
    static Bool findFirstFile(ZIP_FILE zip_find, String& file_name);
    static Bool findNextFile(ZIP_FILE zip_find, String& file_name);
    static void findClose(ZIP_FILE zip_find);

    // Opens the pack (or takes it from those kept idle) and the entry at
    // `position`; `file_name` only names the entry in failure texts.
    cZipFile(const cZipWrapper::ZIP_DIR& zip_dir, const String& file_name,
             const unz_file_pos* position);
    ~cZipFile() override;

    ULong getSize() const override;
    // Moves the read position within the entry (backwards by reopening it);
    // targets outside the entry are refused with 0xFFFFFFFF.
    ULong seek(const Long distance, const eSeekFrom from) override;
    ULong read(void* buffer, const ULong length) override;
    ULong write(const void* data, const ULong length) override;
    void close() override;

    // Closes the archives kept open after their entries were closed; a pack that
    // may have changed on disk is then opened anew.
    static void closeIdleArchives();
    // The reads of pack files that reached the system since the start; tests
    // check that the zip library's small reads are served from the buffer.
    static ULongLong getSystemReads();

    cZipFile(const cZipFile&) = delete;
    cZipFile& operator=(const cZipFile&) = delete;

private:
    // After a move to an entry (`moved` is the library's answer): false at the
    // end of the list, else true with the entry's name; failures throw
    // `failure`, with a note when the name can't be read.
    static Bool enterEntry(ZIP_FILE zip, int moved, const char* failure, String& file_name);
    // Closes the open entry; an entry read to its end whose check sum does not
    // match goes to "syslog".
    void closeEntry();

    unzFile handle = nullptr;
    ULong size = 0;
    String entryName;
    String packName;
};

// Central-directory position of every indexed pack entry, by index key.
extern std::map<String, unz_file_pos> zipEntryPositions;

} // namespace Engine
