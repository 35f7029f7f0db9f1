#pragma once
// Descriptor-level file calls of the operating system. Everything above the
// platform layer reaches files through these few functions.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

enum class eFileAccess : Int {
    READ,
    WRITE,
    READ_WRITE,
};

// Reported for a path that names a pipe, a device or a socket where a file is
// wanted; a folder there gives the system's own EISDIR.
extern const Int kNotAFileError;
// The system's number for a file too large for the one who reads it.
extern const Int kFileTooLargeError;

// Opens `utf8_path` (created 0600 and emptied when `create_always`). Returns the
// descriptor, or -1 with the system's error number in `error`. Only a regular
// file is opened (links followed): anything else is refused before it is
// opened, so a pipe never blocks and a device never reads without end.
Int openFile(const String& utf8_path, eFileAccess access, Bool create_always, Int* error = nullptr);

// For tests: called with the path after the look at what stands there and
// before the open, the moment another process may put something else in the
// file's place. Nothing in the program sets it; nullptr takes it away.
using OpenWindowHook = void (*)(const String& utf8_path);
void setBetweenLookAndOpen(OpenWindowHook hook);

// Move up to `length` bytes, repeating interrupted calls; stop at the end of the
// file or on any other failure (its error number goes to `error`). Return the
// number of bytes moved.
ULong readFile(Int descriptor, void* buffer, ULong length, Int* error = nullptr);
ULong writeFile(Int descriptor, const void* data, ULong length, Int* error = nullptr);

enum class eSeekOrigin : Int {
    BEGIN,
    CURRENT,
    END,
};

// The new position from the beginning, or -1 when the system refuses the move.
LongLong seekFile(Int descriptor, LongLong distance, eSeekOrigin origin);

void closeFile(Int descriptor);

// What the path names, links followed: nothing, a regular file, or something
// else (a folder, a device, a link that leads nowhere or in a circle). For the
// last, `error` gets the system's error number of following it (0 when it
// could be followed). Nothing is opened, so a pipe never blocks.
enum class ePathKind : Int {
    NONE,
    FILE,
    OTHER,
};
ePathKind pathKind(const String& utf8_path, Int* error = nullptr);

// When the file at the path (links followed) was last written, in nanoseconds
// of the system clock; -1 when there is no such file.
LongLong modifiedTime(const String& utf8_path);

enum class eWholeFileWrite : Int {
    DONE,
    WRITE_FAILED,
    RENAME_FAILED,
};

// Replaces the file at `utf8_path` with the bytes as a whole. They go to a new
// file beside it, named `utf8_path`, ".tmp" and six characters that make it
// fresh (0600), which reaches the disk before it is renamed over the file: a
// crash or power cut leaves the old file or the new one. A file or link planted
// under a temporary name is never opened nor followed. Our own regular files of
// that naming, left by saves that were killed, are removed first. On failure no
// temporary file is left and `error` holds the system's error number.
eWholeFileWrite replaceWholeFile(const String& utf8_path, const void* data, ULong length,
                                 Int* error = nullptr);

} // namespace Platform
} // namespace Engine
