#include "engine/files/cZipFile.h"

#include "engine/xml/TextEncoding.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace Engine {

std::map<String, unz_file_pos> zipEntryPositions;

namespace {

// The zip library reads packs through these functions, so packs are opened like
// every other file: by UTF-8 name, through the platform layer. The library reads
// its headers a few bytes at a time and seeks before each one, so reads go
// through a buffer and seeks only move the position; large reads bypass it.
constexpr ULong kPackBufferSize = 16 * 1024;

struct sPackStream {
    Int descriptor;
    Int error;
    // Where the zip library stands, and where the descriptor does.
    LongLong position = 0;
    LongLong descriptorAt = 0;
    // The buffer holds the bytes from bufferStart on; bufferFill of them are valid.
    LongLong bufferStart = 0;
    ULong bufferFill = 0;
    // Where the file ends, once a refill has come short; -1 before. A damaged
    // pack sends the library reading past its end a few bytes at a time.
    LongLong end = -1;
    Byte buffer[kPackBufferSize];
};

voidpf ZCALLBACK openPack(voidpf, const char* file_name, int mode)
{
    if (!file_name)
        return nullptr;
    Platform::eFileAccess access = Platform::eFileAccess::READ;
    Bool create = false;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) {
        access = Platform::eFileAccess::READ;
    } else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) {
        access = Platform::eFileAccess::READ_WRITE;
    } else if (mode & ZLIB_FILEFUNC_MODE_CREATE) {
        access = Platform::eFileAccess::WRITE;
        create = true;
    } else {
        return nullptr;
    }
    const Int descriptor = Platform::openFile(file_name, access, create);
    if (descriptor < 0)
        return nullptr;
    auto* pack = new sPackStream;
    pack->descriptor = descriptor;
    pack->error = 0;
    return pack;
}

ULong clampLength(uLong size)
{
    return static_cast<ULong>(std::min<uLong>(size, 0xFFFFFFFFu));
}

// Puts the descriptor where the library stands; false when the system refuses.
Bool placeDescriptor(sPackStream* pack)
{
    if (pack->descriptorAt == pack->position)
        return true;
    const LongLong reached = Platform::seekFile(pack->descriptor, pack->position, Platform::eSeekOrigin::BEGIN);
    if (reached < 0)
        return false;
    pack->descriptorAt = reached;
    return true;
}

ULongLong systemReads = 0;

// Reads at the library's position straight into `target`.
ULong readDirect(sPackStream* pack, void* target, ULong length)
{
    if (!placeDescriptor(pack))
        return 0;
    ++systemReads;
    Int error = 0;
    const ULong count = Platform::readFile(pack->descriptor, target, length, &error);
    if (error != 0)
        pack->error = error;
    pack->descriptorAt += count;
    return count;
}

uLong ZCALLBACK readPack(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* pack = static_cast<sPackStream*>(stream);
    Byte* out = static_cast<Byte*>(buffer);
    ULong left = clampLength(size);
    ULong done = 0;
    while (left > 0) {
        const LongLong offset = pack->position - pack->bufferStart;
        if (offset >= 0 && offset < static_cast<LongLong>(pack->bufferFill)) {
            const ULong count = std::min<ULong>(left, pack->bufferFill - static_cast<ULong>(offset));
            std::memcpy(out + done, pack->buffer + offset, count);
            done += count;
            left -= count;
            pack->position += count;
            continue;
        }
        if (pack->end >= 0 && pack->position >= pack->end)
            break;
        if (left >= kPackBufferSize) {
            const ULong count = readDirect(pack, out + done, left);
            done += count;
            pack->position += count;
            break;
        }
        // The library looks for the directory's end by reading backwards: a miss
        // just before the buffer refills it with the bytes before.
        LongLong start = pack->position;
        if (pack->bufferFill > 0 && start < pack->bufferStart && start + LongLong(left) <= pack->bufferStart)
            start = std::min(start, std::max<LongLong>(0, pack->bufferStart - LongLong(kPackBufferSize)));
        const LongLong wanted = pack->position;
        pack->position = start;
        pack->bufferStart = start;
        const Int errorBefore = pack->error;
        pack->bufferFill = readDirect(pack, pack->buffer, kPackBufferSize);
        if (pack->bufferFill < kPackBufferSize && pack->error == errorBefore)
            pack->end = start + LongLong(pack->bufferFill);
        pack->position = wanted;
        if (pack->bufferFill == 0)
            break;
    }
    return done;
}

uLong ZCALLBACK writePack(voidpf, voidpf stream, const void* data, uLong size)
{
    auto* pack = static_cast<sPackStream*>(stream);
    // What is written may lie in the buffer, or move the end: let them be read anew.
    pack->bufferFill = 0;
    pack->end = -1;
    if (!placeDescriptor(pack))
        return 0;
    Int error = 0;
    const ULong count = Platform::writeFile(pack->descriptor, data, clampLength(size), &error);
    if (error != 0)
        pack->error = error;
    pack->descriptorAt += count;
    pack->position += count;
    return count;
}

long ZCALLBACK tellPack(voidpf, voidpf stream)
{
    return static_cast<long>(static_cast<sPackStream*>(stream)->position);
}

long ZCALLBACK seekPack(voidpf, voidpf stream, uLong offset, int origin)
{
    auto* pack = static_cast<sPackStream*>(stream);
    LongLong target = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_SET) {
        target = static_cast<LongLong>(offset);
    } else if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        target = pack->position + static_cast<LongLong>(offset);
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        const LongLong end =
            Platform::seekFile(pack->descriptor, static_cast<LongLong>(offset), Platform::eSeekOrigin::END);
        if (end < 0)
            return -1;
        pack->descriptorAt = end;
        target = end;
    } else {
        return -1;
    }
    if (target < 0)
        return -1;
    pack->position = target;
    return 0;
}

int ZCALLBACK closePack(voidpf, voidpf stream)
{
    auto* pack = static_cast<sPackStream*>(stream);
    Platform::closeFile(pack->descriptor);
    delete pack;
    return 0;
}

int ZCALLBACK testPackError(voidpf, voidpf stream)
{
    return static_cast<sPackStream*>(stream)->error;
}

unzFile openArchive(const String& utf8_path)
{
    zlib_filefunc_def functions = {openPack, readPack,  writePack,     tellPack,
                                   seekPack, closePack, testPackError, nullptr};
    return unzOpen2(utf8_path.c_str(), &functions);
}

constexpr uLong NAME_BUFFER_SIZE = 256;

// Deflate turns one 258-byte match into about two bits, so its output never
// exceeds about 1032 times its input; a stored entry is its own bytes.
constexpr unsigned long long kDeflateRatio = 1032;

Bool sizeFitsPack(const unz_file_info& _info, LongLong _pack_size)
{
    const unsigned long long packed = _info.compressed_size;
    const unsigned long long unpacked = _info.uncompressed_size;
    if (_pack_size < 0 || packed > static_cast<unsigned long long>(_pack_size))
        return false;
    if (_info.compression_method == 0)
        return unpacked == packed;
    return unpacked <= (packed + 1) * kDeflateRatio;
}

LongLong fileSize(const String& utf8_path)
{
    const Int descriptor = Platform::openFile(utf8_path, Platform::eFileAccess::READ, false);
    if (descriptor < 0)
        return -1;
    const LongLong size = Platform::seekFile(descriptor, 0, Platform::eSeekOrigin::END);
    Platform::closeFile(descriptor);
    return size;
}

// Opening an archive reads and searches the end of the pack; archives whose entry
// is closed stay open, a few at a time, for the next entry of the same pack.
struct sIdleArchive {
    String pack;
    unzFile handle;
};
constexpr size_t kIdleArchiveLimit = 4;
std::mutex idleArchivesLock;
std::vector<sIdleArchive> idleArchives;

// What is still idle when the process ends is closed with it, so no archive
// outlives the program's own objects (defined after the list, so destroyed first).
struct sIdleArchivesAtExit {
    ~sIdleArchivesAtExit() { cZipFile::closeIdleArchives(); }
} idleArchivesAtExit;

unzFile takeArchive(const String& utf8_path)
{
    {
        const std::lock_guard<std::mutex> hold(idleArchivesLock);
        for (auto it = idleArchives.rbegin(); it != idleArchives.rend(); ++it) {
            if (it->pack != utf8_path)
                continue;
            unzFile handle = it->handle;
            idleArchives.erase(std::next(it).base());
            return handle;
        }
    }
    return openArchive(utf8_path);
}

void keepArchive(const String& utf8_path, unzFile handle)
{
    unzFile dropped = nullptr;
    {
        const std::lock_guard<std::mutex> hold(idleArchivesLock);
        if (idleArchives.size() >= kIdleArchiveLimit) {
            dropped = idleArchives.front().handle;
            idleArchives.erase(idleArchives.begin());
        }
        idleArchives.push_back({utf8_path, handle});
    }
    if (dropped)
        unzClose(dropped);
}

} // namespace

cZipFile::ZIP_FILE cZipFile::findOpen(const String& pack_path)
{
    ENGINE_TRY
        ZIP_FILE zip = openArchive(pack_path);
        if (!zip)
            throw String(pack_path + " is cannot be opened.");
        return zip;
    ENGINE_CATCH("cZipFile::findOpen")
}

Bool cZipFile::enterEntry(ZIP_FILE zip, int moved, const char* failure, String& file_name)
{
    if (moved == UNZ_END_OF_LIST_OF_FILE)
        return false;
    if (moved != UNZ_OK)
        throw failure;
    unz_file_info info;
    // Longer names would not fit the buffer with their terminating zero; this
    // version of the library writes the record whether or not it is asked for.
    char buffer[NAME_BUFFER_SIZE];
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || info.size_filename >= NAME_BUFFER_SIZE
        || unzGetCurrentFileInfo(zip, &info, buffer, sizeof(buffer), nullptr, 0, nullptr, 0)
               != UNZ_OK)
        throw String(failure) + " (File name can't be obtained.)";
    buffer[info.size_filename] = '\0';
    file_name = buffer;
    return true;
}

Bool cZipFile::findFirstFile(cZipFile::ZIP_FILE zip_find, String& file_name)
{
    ENGINE_TRY
        const char* const failure = "Pack finder raise error during begin of search.";
        if (!zip_find)
            throw failure;
        return enterEntry(zip_find, unzGoToFirstFile(zip_find), failure, file_name);
    ENGINE_CATCH("Bool cZipFile::findFirstFile(cZipFile::ZIP_FILE zip_find, String& file_name)")
}

Bool cZipFile::findNextFile(cZipFile::ZIP_FILE zip_find, String& file_name)
{
    ENGINE_TRY
        return enterEntry(zip_find, unzGoToNextFile(zip_find),
                          "Pack finder raise error during search.", file_name);
    ENGINE_CATCH("Bool cZipFile::findNextFile(cZipFile::ZIP_FILE zip_find, String& file_name)")
}

void cZipFile::findClose(cZipFile::ZIP_FILE zip_find)
{
    ENGINE_TRY
        if (!zip_find)
            throw cString("Error has occurred while closing zip find.");
        unzClose(zip_find);
    ENGINE_CATCH("void cZipFile::findClose(cZipFile::ZIP_FILE zip_find)")
}

cZipFile::cZipFile(const cZipWrapper::ZIP_DIR& zip_dir, const String& file_name,
                   const unz_file_pos* position)
{
    ENGINE_TRY
        const String pack = utf16ToUtf8(zip_dir);
        auto fail = [this](const String& message) {
            if (handle) {
                unzClose(handle);
                handle = nullptr;
            }
            getErrorCallStack() = message;
            throw cString(message);
        };

        handle = takeArchive(pack);
        if (!handle)
            fail("Cant't open pack file '" + pack + "'");

        unz_file_pos target = {};
        if (position)
            target = *position;
        if (!position || unzGoToFilePos(handle, &target) != UNZ_OK)
            fail("Cant't find file '" + file_name + "' in the '" + pack + "' pack.");

        if (unzOpenCurrentFile(handle) != UNZ_OK)
            fail("Cant't open file '" + file_name + "' in the '" + pack + "' pack.");

        unz_file_info info;
        if (unzGetCurrentFileInfo(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
            // Readers size their buffers by this: a damaged or hostile header
            // must not make them allocate gigabytes before the read fails.
            if (!sizeFitsPack(info, fileSize(pack)))
                fail("File '" + file_name + "' in the '" + pack
                     + "' pack claims more bytes than the pack can hold.");
            size = static_cast<ULong>(info.uncompressed_size);
        }
        entryName = file_name;
        packName = pack;
    ENGINE_CATCH("cZipFile::cZipFile(const cZipWrapper::ZIP_DIR& zip_dir, const String& file_name)")
}

cZipFile::~cZipFile()
{
    ENGINE_TRY
        close();
    ENGINE_CATCH("cZipFile::~cZipFile()")
}

ULong cZipFile::getSize() const
{
    return size;
}

ULong cZipFile::seek(const Long distance, const eSeekFrom from)
{
    ENGINE_TRY
        if (!handle)
            return 0;
        constexpr ULong REFUSED = 0xFFFFFFFFu;
        const LongLong current = static_cast<LongLong>(unztell(handle));
        LongLong target = distance;
        if (from == SEEK_FROM_CURRENT)
            target += current;
        else if (from == SEEK_FROM_END)
            target += size;
        if (target < 0 || target > static_cast<LongLong>(size))
            return REFUSED;

        // A compressed stream only runs forwards: going back starts the entry again.
        LongLong reached = current;
        if (target < current) {
            closeEntry();
            if (unzOpenCurrentFile(handle) != UNZ_OK)
                return REFUSED;
            reached = 0;
        }
        char skipped[4096];
        while (reached < target) {
            const unsigned chunk =
                static_cast<unsigned>(std::min<LongLong>(target - reached, sizeof(skipped)));
            const int result = unzReadCurrentFile(handle, skipped, chunk);
            if (result <= 0)
                return REFUSED;
            reached += result;
        }
        return static_cast<ULong>(target);
    ENGINE_CATCH("ULong cZipFile::seek(Long distance, eSeekFrom from)")
}

ULongLong cZipFile::getSystemReads() { return systemReads; }

ULong cZipFile::read(void* buffer, const ULong length)
{
    ENGINE_TRY
        if (!handle)
            return 0;
        ULong count = 0;
        while (count < length) {
            // The library counts in int; keep every call well inside it.
            const unsigned chunk = std::min<ULong>(length - count, 0x40000000u);
            const int result = unzReadCurrentFile(handle, static_cast<char*>(buffer) + count, chunk);
            if (result < 0)
                return 0;
            if (result == 0)
                break;
            count += static_cast<ULong>(result);
        }
        return count;
    ENGINE_CATCH("ULong cZipFile::read(void* buffer, const ULong length)")
}

void cZipFile::closeEntry()
{
    // The library checks the sum only when the entry was read to its end. The
    // bytes are delivered by then, so the damage can only be reported.
    if (unzCloseCurrentFile(handle) != UNZ_CRCERROR)
        return;
    try {
        sysLog("Check sum mismatch in the entry '" + entryName + "' of the '" + packName
               + "' pack.");
    } catch (...) {
        // A log that can't be opened must not turn a closing file into a failure.
    }
}

ULong cZipFile::write(const void*, const ULong)
{
    return 0;
}

void cZipFile::close()
{
    ENGINE_TRY
        if (!handle)
            return;
        closeEntry();
        keepArchive(packName, handle);
        handle = nullptr;
    ENGINE_CATCH("void cZipFile::close()")
}

void cZipFile::closeIdleArchives()
{
    std::vector<sIdleArchive> closing;
    {
        const std::lock_guard<std::mutex> hold(idleArchivesLock);
        closing.swap(idleArchives);
    }
    for (const sIdleArchive& archive : closing)
        unzClose(archive.handle);
}

} // namespace Engine
