/*
 * Keeps textures, vertex buffers and index buffers in two places: a copy in ordinary memory, which
 * callers lock and write, and an OpenGL object, which is brought up to date on unlock. A lock
 * hands out a pointer into the memory copy and records the range and flags; the matching unlock
 * uses these to decide what to send. Buffers also track one contiguous byte range known to be
 * defined in OpenGL, and makeDefined sends the whole copy when a requested range reaches beyond
 * it. Each object attaches itself to its device when built and is reference counted, deleting
 * itself on the last release.
 */
#include "engine/platform/GlObjects.h"

#include "engine/platform/GlDevice.h"
#include "engine/platform/GlHeaders.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace Platform {

GlObject::GlObject(GlDevice* _device) : device(_device)
{
    // The device must not be null here, though later uses of the pointer do check it.
    device->attach(this);
}

GlObject::~GlObject()
{
    // Base destructors run last, so the derived class has already deleted its OpenGL name when the
    // device is told.
    if (device)
        device->detach(this);
}

// ---- texture ----------------------------------------------------------------

GlTexture::GlTexture(GlDevice* _device, UInt width, UInt height, ULong _format, ULong _pool, UInt)
    : GlObject(_device), w(width), h(height), format(_format), pool(_pool),
      memory(size_t(width) * height * 4, 0)
{
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The texture has a single level; limiting the range to it keeps the texture complete without
    // mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, memory.data());
    device->restoreTextureBinding();
}

GlTexture::~GlTexture()
{
    if (name)
        glDeleteTextures(1, &name);
}

ULong GlTexture::release()
{
    // The count is copied to a local because the member no longer exists after the delete.
    ULong left = --references;
    if (left == 0)
        delete this;
    return left;
}

Long GlTexture::lockRect(UInt level, sLockedRect& lockedRect, ULong flags)
{
    if (level != 0 || locked)
        return DR_INVALIDCALL;
    locked = true;
    lockedReadOnly = (flags & LOCK_READONLY) != 0;
    // Pixels take four bytes whatever format was asked for, so a width of 3 gives a pitch of 12.
    // Rows have no padding, which also suits the unpack alignment of 4 used on upload.
    lockedRect.pitch = Int(w * 4);
    lockedRect.bits = memory.data();
    return DR_OK;
}

Long GlTexture::unlockRect(UInt level)
{
    if (level != 0 || !locked)
        return DR_INVALIDCALL;
    locked = false;
    // A read-only lock sends nothing. Any other sends the whole image, as texture locks record no
    // range.
    if (!lockedReadOnly && name && device) {
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE,
                        memory.data());
        device->restoreTextureBinding();
    }
    return DR_OK;
}

Long GlTexture::getLevelDesc(UInt level, sSurfaceDesc& desc)
{
    if (level != 0)
        return DR_INVALIDCALL;
    desc.format = format;
    desc.pool = pool;
    desc.width = w;
    desc.height = h;
    return DR_OK;
}

// ---- buffers ----------------------------------------------------------------

namespace {

Long lockRange(std::vector<Byte>& memory, Bool& locked, Bool& readOnly, UInt& lockOffset,
               UInt& lockSize, UInt offset, UInt size, Byte*& data, ULong flags)
{
    if (locked || offset > memory.size())
        return DR_INVALIDCALL;
    // A size of 0 means everything from the offset on: with 100 bytes and offset 40, the range is
    // 60 bytes. The offset was checked above, so the subtraction cannot wrap.
    if (size == 0)
        size = UInt(memory.size()) - offset;
    if (size > memory.size() - offset)
        return DR_INVALIDCALL;
    locked = true;
    readOnly = (flags & LOCK_READONLY) != 0;
    lockOffset = offset;
    lockSize = size;
    data = memory.data() + offset;
    return DR_OK;
}

// A discarding lock orphans the buffer's storage first, so OpenGL need not wait
// for draws that still read the old contents; only the locked range is sent.
void upload(GlDevice& device, GLenum target, unsigned int name, const std::vector<Byte>& memory, UInt offset,
            UInt size, Bool discard)
{
    if (!name || size == 0)
        return;
    device.bindBuffer(target, name);
    if (discard)
        glBufferData(target, GLsizeiptr(memory.size()), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), memory.data() + offset);
}

unsigned int makeBuffer(GlDevice& device, GLenum target, size_t length)
{
    unsigned int name = 0;
    glGenBuffers(1, &name);
    device.bindBuffer(target, name);
    // The storage starts with undefined contents, while the memory copy starts as zeros;
    // makeDefined closes that gap when a range is needed.
    glBufferData(target, GLsizeiptr(length), nullptr, GL_DYNAMIC_DRAW);
    return name;
}

// After a discarding upload only the range sent holds defined bytes in OpenGL;
// other writes widen the range they touch or join.
void noteUpload(UInt& validBegin, UInt& validEnd, UInt offset, UInt size, Bool discard)
{
    // With [0, 100) valid, a write of 50 bytes at 100 touches it and gives [0, 150). A further
    // write at 200 leaves a gap, so it is not recorded; the cost is at most a full resend later.
    if (discard || offset > validEnd || offset + size < validBegin) {
        if (discard || validBegin == validEnd) {
            validBegin = offset;
            validEnd = offset + size;
        }
        return;
    }
    validBegin = std::min(validBegin, offset);
    validEnd = std::max(validEnd, offset + size);
}

// Sends the whole contents when [begin, end) is not all defined in OpenGL.
void defineAll(GlDevice* device, GLenum target, unsigned int name, const std::vector<Byte>& memory,
               UInt& validBegin, UInt& validEnd, UInt begin, UInt end)
{
    if ((begin >= validBegin && end <= validEnd) || !device || !name)
        return;
    // Sent without discarding, from the memory copy that holds every byte, so the whole buffer
    // counts as defined afterwards.
    upload(*device, target, name, memory, 0, UInt(memory.size()), false);
    validBegin = 0;
    validEnd = UInt(memory.size());
}

void deleteBuffer(GlDevice* device, unsigned int name)
{
    if (!name)
        return;
    // The device hears of the name before it is deleted, since OpenGL may give the same name to a
    // later buffer.
    if (device)
        device->forgetBuffer(name);
    glDeleteBuffers(1, &name);
}

} // namespace

GlVertexBuffer::GlVertexBuffer(GlDevice* _device, UInt length, ULong _fvf)
    : GlObject(_device), fvf(_fvf), memory(length, 0)
{
    name = makeBuffer(*device, GL_ARRAY_BUFFER, length);
}

GlVertexBuffer::~GlVertexBuffer()
{
    deleteBuffer(device, name);
}

ULong GlVertexBuffer::release()
{
    ULong left = --references;
    if (left == 0)
        delete this;
    return left;
}

Long GlVertexBuffer::lock(UInt offset, UInt size, Byte*& data, ULong flags)
{
    lockedDiscard = (flags & LOCK_DISCARD) != 0;
    return lockRange(memory, locked, lockedReadOnly, lockOffset, lockSize, offset, size, data, flags);
}

Long GlVertexBuffer::unlock()
{
    if (!locked)
        return DR_INVALIDCALL;
    locked = false;
    if (!lockedReadOnly && device) {
        upload(*device, GL_ARRAY_BUFFER, name, memory, lockOffset, lockSize, lockedDiscard);
        noteUpload(validBegin, validEnd, lockOffset, lockSize, lockedDiscard);
    }
    return DR_OK;
}

// For callers that lock more than they fill: after locking 4096 bytes and writing 512, only the
// first 512 are sent. A larger count cannot widen the locked range.
Long GlVertexBuffer::unlockWritten(UInt written)
{
    if (locked)
        lockSize = std::min(lockSize, written);
    return unlock();
}

GlIndexBuffer::GlIndexBuffer(GlDevice* _device, UInt length) : GlObject(_device), memory(length, 0)
{
    name = makeBuffer(*device, GL_ELEMENT_ARRAY_BUFFER, length);
}

GlIndexBuffer::~GlIndexBuffer()
{
    deleteBuffer(device, name);
}

ULong GlIndexBuffer::release()
{
    ULong left = --references;
    if (left == 0)
        delete this;
    return left;
}

Long GlIndexBuffer::lock(UInt offset, UInt size, Byte*& data, ULong flags)
{
    lockedDiscard = (flags & LOCK_DISCARD) != 0;
    return lockRange(memory, locked, lockedReadOnly, lockOffset, lockSize, offset, size, data, flags);
}

Long GlIndexBuffer::unlock()
{
    if (!locked)
        return DR_INVALIDCALL;
    locked = false;
    if (lockedReadOnly)
        return DR_OK;
    // The largest index written: draws whose range covers it need no index walk.
    UInt16 largest = 0;
    // Byte positions become 16-bit index positions: offset 4 and size 6 scan indices 2 to 4.
    const size_t end = (size_t(lockOffset) + lockSize) / 2;
    const UInt16* indices = reinterpret_cast<const UInt16*>(memory.data());
    for (size_t i = lockOffset / 2; i < end; ++i)
        largest = std::max(largest, indices[i]);
    // After a discard only the new indices count. Otherwise the old maximum is kept, so it may be
    // higher than any index still present, but not lower than one written since the last discard.
    largestIndex = lockedDiscard ? largest : std::max(largestIndex, largest);
    if (device) {
        upload(*device, GL_ELEMENT_ARRAY_BUFFER, name, memory, lockOffset, lockSize, lockedDiscard);
        noteUpload(validBegin, validEnd, lockOffset, lockSize, lockedDiscard);
    }
    return DR_OK;
}

Long GlIndexBuffer::unlockWritten(UInt written)
{
    if (locked)
        lockSize = std::min(lockSize, written);
    return unlock();
}

void GlVertexBuffer::makeDefined(UInt begin, UInt end)
{
    defineAll(device, GL_ARRAY_BUFFER, name, memory, validBegin, validEnd, begin, end);
}

void GlIndexBuffer::makeDefined(UInt begin, UInt end)
{
    defineAll(device, GL_ELEMENT_ARRAY_BUFFER, name, memory, validBegin, validEnd, begin, end);
}

} // namespace Platform
} // namespace Engine
