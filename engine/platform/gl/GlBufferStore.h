#pragma once
// The contents of one OpenGL buffer object kept in memory, with its lock: what
// the vertex and the index buffers of GlDevice share. A lock hands out the
// memory; ending it sends the bytes written, and a discarding lock orphans the
// storage first so that OpenGL need not wait for draws still reading it.

#include "engine/util/Types.h"
#include "engine/util/ZeroedBytes.h"

namespace Engine {
namespace Platform {

class GlDevice;

class GlBufferStore {
public:
    GlBufferStore(GlDevice& device, unsigned int target, UInt length);

    // Deletes the OpenGL buffer; without a device (it has gone) nothing is touched.
    void destroy(GlDevice* device);
    void forgetName() { name = 0; }

    Long lock(UInt offset, UInt size, Byte*& data, ULong flags);
    // Ends the lock, of which at most the first `written` bytes count as written;
    // `wrote` tells whether any were (a read-only lock writes none).
    Long endLock(UInt written, Bool& wrote);
    // Sends what the lock just ended wrote.
    void send(GlDevice* device);
    // Sends the whole contents when the byte range is not all defined in OpenGL.
    void makeDefined(GlDevice* device, UInt begin, UInt end);

    unsigned int glName() const { return name; }
    const Byte* bytes() const { return memory.data(); }
    UInt length() const { return UInt(memory.size()); }
    // The range of the last lock, and whether it discarded the rest.
    UInt lockedOffset() const { return lockOffset; }
    UInt lockedSize() const { return lockSize; }
    Bool discarded() const { return lockedDiscard; }

private:
    void upload(GlDevice& device, UInt offset, UInt size, Bool discard);

    unsigned int target;
    unsigned int name = 0;
    // Starts as the system's fresh zero pages: the particles' 1.5 MB buffer is
    // made before the first frame and written only once an effect plays.
    ZeroedBytes memory;
    Bool locked = false;
    Bool lockedReadOnly = false;
    Bool lockedDiscard = false;
    UInt lockOffset = 0;
    UInt lockSize = 0;
    // The bytes whose contents OpenGL holds as written (all, until a discard).
    UInt validBegin = 0;
    UInt validEnd = 0;
};

} // namespace Platform
} // namespace Engine
