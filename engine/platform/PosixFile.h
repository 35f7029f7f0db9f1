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

// Opens `utf8_path` (created 0600 and emptied when `create_always`). Returns the
// descriptor, or -1 with the system's error number in `error`.
Int openFile(const String& utf8_path, eFileAccess access, Bool create_always, Int* error = nullptr);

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

// Creates a new, empty file (0600, for writing) whose name is `utf8_prefix`
// followed by six characters chosen to make it fresh. It never opens an existing
// file and never follows a link planted under that name. Returns the descriptor
// and the name in `utf8_path`, or -1 with the system's error number in `error`.
Int createFreshFile(const String& utf8_prefix, String& utf8_path, Int* error = nullptr);

// Makes the system write the file's content to the disk; false when it cannot.
Bool syncFile(Int descriptor);

} // namespace Platform
} // namespace Engine
