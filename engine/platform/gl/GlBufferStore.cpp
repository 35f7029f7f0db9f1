/*
 * Pairs a memory copy with an OpenGL buffer and tracks which bytes of the two agree. A write runs
 * lock, endLock, send: send takes its range and discard flag from what the lock left behind, so it
 * must come before the next lock. makeDefined repairs the gaps that partial writes leave.
 */
#include "engine/platform/gl/GlBufferStore.h"

#include "engine/platform/gl/GlDevice.h"
#include "engine/platform/gl/GlHeaders.h"

#include <algorithm>

namespace Engine {
namespace Platform {

GlBufferStore::GlBufferStore(GlDevice& device, unsigned int _target, UInt length)
    : target(_target), memory(length)
{
    glGenBuffers(1, &name);
    device.bindBuffer(target, name);
    // Null data leaves the new storage undefined, so the valid range starts empty although the
    // memory is sized.
    glBufferData(target, GLsizeiptr(length), nullptr, GL_DYNAMIC_DRAW);
}

void GlBufferStore::destroy(GlDevice* device)
{
    if (!name)
        return;
    if (device)
        device->forgetBuffer(name);
    glDeleteBuffers(1, &name);
    name = 0;
}

Long GlBufferStore::lock(UInt offset, UInt size, Byte*& data, ULong flags)
{
    if (locked || offset > memory.size())
        return DR_INVALIDCALL;
    if (size == 0)
        size = UInt(memory.size()) - offset;
    // Subtracting cannot wrap, as offset is already within the length; offset + size could.
    if (size > memory.size() - offset)
        return DR_INVALIDCALL;
    locked = true;
    lockedReadOnly = (flags & LOCK_READONLY) != 0;
    lockedDiscard = (flags & LOCK_DISCARD) != 0;
    lockOffset = offset;
    lockSize = size;
    data = memory.data() + offset;
    return DR_OK;
}

Long GlBufferStore::endLock(UInt written, Bool& wrote)
{
    wrote = false;
    if (!locked)
        return DR_INVALIDCALL;
    locked = false;
    // Locking 400 bytes and writing 100 leaves 100 to send.
    lockSize = std::min(lockSize, written);
    wrote = !lockedReadOnly;
    return DR_OK;
}

void GlBufferStore::send(GlDevice* device)
{
    if (!device)
        return;
    upload(*device, lockOffset, lockSize, lockedDiscard);
    // After a discarding upload only the range sent holds defined bytes in
    // OpenGL; other writes widen the range they touch or join.
    const UInt end = lockOffset + lockSize;
    // With 0–100 valid, writing 100–200 gives 0–200, but writing 300–400 leaves 0–100: one range
    // cannot describe a gap, so the separate bytes count as undefined and may be sent again.
    if (lockedDiscard || validBegin == validEnd) {
        validBegin = lockOffset;
        validEnd = end;
    }
    else if (lockOffset <= validEnd && end >= validBegin) {
        validBegin = std::min(validBegin, lockOffset);
        validEnd = std::max(validEnd, end);
    }
}

void GlBufferStore::makeDefined(GlDevice* device, UInt begin, UInt end)
{
    if ((begin >= validBegin && end <= validEnd) || !device || !name)
        return;
    upload(*device, 0, UInt(memory.size()), false);
    validBegin = 0;
    validEnd = UInt(memory.size());
}

void GlBufferStore::upload(GlDevice& device, UInt offset, UInt size, Bool discard)
{
    if (!name || size == 0)
        return;
    device.bindBuffer(target, name);
    // Allocates the full length, not just the locked size, so that later offsets still fit.
    if (discard)
        glBufferData(target, GLsizeiptr(memory.size()), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), memory.data() + offset);
}

} // namespace Platform
} // namespace Engine
