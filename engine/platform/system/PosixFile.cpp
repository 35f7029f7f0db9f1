#include "engine/platform/system/PosixFile.h"

#include "engine/platform/system/FolderFault.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {

bool isTransient(int error_number)
{
    return error_number == EINTR || error_number == EAGAIN;
}

void report(Int* error, int error_number)
{
    if (error)
        *error = error_number;
}

// Moves up to `length` bytes with `transfer` (the system's read or write),
// repeating interrupted calls and stopping at the end or on any other failure.
template <class Transfer>
ULong transferAll(ULong length, Int* error, Transfer transfer)
{
    report(error, 0);
    ULong count = 0;
    while (count < length) {
        const ssize_t result = transfer(count, length - count);
        if (result > 0) {
            count += static_cast<ULong>(result);
        } else if (result == 0) {
            break;
        } else if (!isTransient(errno)) {
            report(error, errno);
            break;
        }
    }
    return count;
}

constexpr char kTemporaryMark[] = ".tmp";
constexpr std::size_t kTemporaryMarkLength = sizeof(kTemporaryMark) - 1;
// mkostemp's six characters.
constexpr std::size_t kUniqueLength = 6;

bool isTemporaryOf(const String& name, const String& base)
{
    if (name.size() != base.size() + kTemporaryMarkLength + kUniqueLength)
        return false;
    if (name.compare(0, base.size(), base) != 0
        || name.compare(base.size(), kTemporaryMarkLength, kTemporaryMark) != 0)
        return false;
    for (std::size_t i = name.size() - kUniqueLength; i < name.size(); ++i) {
        const char c = name[i];
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alphanumeric)
            return false;
    }
    return true;
}

// A save killed between creating its temporary file and the rename leaves that
// file behind; the next save of the same file clears them. Only our own regular
// files of exactly that naming go: a link is neither followed nor removed.
void removeStaleTemporaries(const String& utf8_path)
{
    const std::size_t slash = utf8_path.rfind('/');
    const String folder = slash == String::npos ? String(".") : utf8_path.substr(0, slash + 1);
    const String base = slash == String::npos ? utf8_path : utf8_path.substr(slash + 1);
    if (base.empty())
        return;
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return;
    DIR* listing = ::fdopendir(folderDescriptor);
    if (!listing) {
        ::close(folderDescriptor);
        return;
    }
    std::vector<String> stale;
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryOf(entry->d_name, base))
            stale.emplace_back(entry->d_name);
    }
    for (const String& name : stale) {
        struct stat info {};
        if (::fstatat(folderDescriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlinkat(folderDescriptor, name.c_str(), 0);
    }
    ::closedir(listing);
}

// Why what the stat describes can't be opened as a file: a folder with the
// system's own "Is a directory"; a pipe, a device or a socket with an error
// of ours, as the system has none that says so.
int refusalOf(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : kNotAFileError;
}

// 0 when the path (links followed) names a regular file or nothing yet.
int notAFileError(const String& utf8_path)
{
    struct stat info {};
    if (::stat(utf8_path.c_str(), &info) != 0)
        return 0;
    return refusalOf(info);
}

std::atomic<OpenWindowHook> betweenLookAndOpen{nullptr};

} // namespace

void setBetweenLookAndOpen(OpenWindowHook hook)
{
    betweenLookAndOpen = hook;
}

const Int kNotAFileError = 0x10000;
const Int kFileTooLargeError = EFBIG;

Int openFile(const String& utf8_path, eFileAccess access, Bool create_always, Int* error)
{
    int flags = O_CLOEXEC;
    switch (access) {
    case eFileAccess::READ: flags |= O_RDONLY; break;
    case eFileAccess::WRITE: flags |= O_WRONLY; break;
    case eFileAccess::READ_WRITE: flags |= O_RDWR; break;
    }
    if (create_always)
        flags |= O_CREAT | O_TRUNC;
    if (access != eFileAccess::READ || create_always) {
        if (const Int injected = folderFaultOf(utf8_path, true)) {
            report(error, injected);
            return -1;
        }
    }

    // What stands at the path is looked at before it is opened: opening a
    // device may do something, and a pipe would wait for the other side.
    if (const Int refused = notAFileError(utf8_path)) {
        report(error, refused);
        return -1;
    }
    if (const OpenWindowHook hook = betweenLookAndOpen)
        hook(utf8_path);
    for (;;) {
        // Without O_NONBLOCK a pipe put there since would still block the
        // open; a regular file, the only thing kept open, ignores the flag.
        const int descriptor = ::open(utf8_path.c_str(), flags | O_NONBLOCK, 0600);
        if (descriptor >= 0) {
            struct stat info {};
            const int error_number = ::fstat(descriptor, &info) != 0 ? errno : refusalOf(info);
            if (error_number != 0) {
                closeFile(descriptor);
                report(error, error_number);
                return -1;
            }
            report(error, 0);
            return descriptor;
        }
        const int error_number = errno;
        if (!isTransient(error_number)) {
            report(error, error_number);
            return -1;
        }
    }
}

ULong readFile(Int descriptor, void* buffer, ULong length, Int* error)
{
    return transferAll(length, error, [&](ULong done, ULong left) {
        return ::read(descriptor, static_cast<char*>(buffer) + done, left);
    });
}

ULong writeFile(Int descriptor, const void* data, ULong length, Int* error)
{
    return transferAll(length, error, [&](ULong done, ULong left) {
        return ::write(descriptor, static_cast<const char*>(data) + done, left);
    });
}

LongLong seekFile(Int descriptor, LongLong distance, eSeekOrigin origin)
{
    int whence = SEEK_SET;
    if (origin == eSeekOrigin::CURRENT)
        whence = SEEK_CUR;
    else if (origin == eSeekOrigin::END)
        whence = SEEK_END;
    return static_cast<LongLong>(::lseek(descriptor, static_cast<off_t>(distance), whence));
}

void closeFile(Int descriptor)
{
    // Not repeated on EINTR: Linux has already released the descriptor by then,
    // and a second close could hit a descriptor another thread just opened.
    ::close(descriptor);
}

ePathKind pathKind(const String& utf8_path, Int* error)
{
    report(error, 0);
    struct stat info {};
    if (::lstat(utf8_path.c_str(), &info) != 0)
        return ePathKind::NONE;
    if (::stat(utf8_path.c_str(), &info) != 0) {
        report(error, errno);
        return ePathKind::OTHER;
    }
    return S_ISREG(info.st_mode) ? ePathKind::FILE : ePathKind::OTHER;
}

LongLong modifiedTime(const String& utf8_path)
{
    struct stat info {};
    if (::stat(utf8_path.c_str(), &info) != 0)
        return -1;
    return LongLong(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

eWholeFileWrite replaceWholeFile(const String& utf8_path, const void* data, ULong length, Int* error)
{
    if (const Int injected = folderFaultOf(utf8_path, true)) {
        report(error, injected);
        return eWholeFileWrite::WRITE_FAILED;
    }
    removeStaleTemporaries(utf8_path);
    // mkostemp creates with O_EXCL: a name that exists, a link included, is
    // passed over for another.
    const String pattern = utf8_path + ".tmpXXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    int descriptor = -1;
    do {
        std::copy(pattern.begin(), pattern.end(), temporary.begin());
        descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        report(error, errno);
        return eWholeFileWrite::WRITE_FAILED;
    }

    Int failure = 0;
    if (writeFile(descriptor, data, length, &failure) != length) {
        if (failure == 0)
            failure = ENOSPC;
    } else {
        int synced = 0;
        do {
            synced = ::fsync(descriptor);
        } while (synced != 0 && errno == EINTR);
        if (synced != 0)
            failure = errno;
    }
    closeFile(descriptor);
    eWholeFileWrite result = eWholeFileWrite::WRITE_FAILED;
    if (failure == 0) {
        if (::rename(temporary.data(), utf8_path.c_str()) == 0) {
            report(error, 0);
            return eWholeFileWrite::DONE;
        }
        failure = errno;
        result = eWholeFileWrite::RENAME_FAILED;
    }
    ::unlink(temporary.data());
    report(error, failure);
    return result;
}

} // namespace Platform
} // namespace Engine
