#pragma once
// An open file of the data folder, a pack or the user folder. The file manager
// hands these out; the caller closes and deletes them.

#include "engine/util/Types.h"

namespace Engine {

enum eSeekFrom : Int {
    SEEK_FROM_BEGIN = 0,
    SEEK_FROM_CURRENT = 1,
    SEEK_FROM_END = 2,
};

// Access and creation values keep the numbers that callers and stored code rely on.
constexpr ULong GENERIC_READ = 0x80000000u;
constexpr ULong GENERIC_WRITE = 0x40000000u;
constexpr ULong CREATE_ALWAYS = 2;
constexpr ULong OPEN_EXISTING = 3;

class iFile {
public:
    virtual ~iFile() = default;
    virtual ULong getSize() const = 0;
    // Returns the new position from the beginning, or 0xFFFFFFFF when refused.
    virtual ULong seek(const Long _distance, const eSeekFrom _from) = 0;
    virtual ULong read(void* _buffer, const ULong _length) = 0;
    virtual ULong write(const void* _data, const ULong _length) = 0;
    virtual void close() = 0;
};

} // namespace Engine
