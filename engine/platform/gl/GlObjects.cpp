/*
 * Keeps texture, vertex and index data in memory and passes it on to OpenGL when a writing lock
 * ends. Each object attaches itself to its device when built and detaches when destroyed, unless
 * orphan() has already cleared the device pointer. An orphaned texture can still be locked and
 * read, but sends nothing. Reference counts start at one, and the release that reaches zero
 * deletes the object.
 */
#include "engine/platform/gl/GlObjects.h"

#include "engine/platform/gl/GlDevice.h"
#include "engine/platform/gl/GlHeaders.h"

#include <algorithm>

namespace Engine {
namespace Platform {

GlObject::GlObject(GlDevice* _device) : device(_device)
{
    // The derived part is not built yet: attach may keep the pointer, but must not call the pure
    // virtual forgetGlNames through it.
    device->attach(this);
}

GlObject::~GlObject()
{
    if (device)
        device->detach(this);
}

// ---- texture ----------------------------------------------------------------

GlTexture::GlTexture(GlDevice* _device, UInt width, UInt height, ULong _format, ULong _pool, UInt)
    : GlObject(_device), w(width), h(height), format(_format), pool(_pool),
      memory(std::make_unique<ZeroedBytes>(size_t(width) * height * 4)), bytes(memory->data())
{
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 exists; this limit keeps the texture complete even under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // These four must match the starting values of addressU, addressV, magFilter and minFilter,
    // which record what OpenGL was last given.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Storage only: nearly every texture is written whole right after (a
    // picture's pixels), and its zeros would be copied in for nothing. One
    // drawn before its first write gets them then (glName).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    device->restoreTextureBinding();
}

void GlTexture::upload() const
{
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are w * 4 bytes, so an alignment of 4 adds no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, bytes);
    device->restoreTextureBinding();
    unwritten = false;
}

unsigned int GlTexture::glName() const
{
    if (unwritten && name && device)
        upload();
    return name;
}

GlTexture::~GlTexture()
{
    // The name is 0 after orphan(), so no OpenGL call is made then.
    if (name)
        glDeleteTextures(1, &name);
}

ULong GlTexture::release()
{
    // Kept in a local because the count itself is gone after the delete.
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
    // Remembered for unlockRect, which skips the upload after a read-only lock.
    lockedReadOnly = (flags & LOCK_READONLY) != 0;
    lockedRect.pitch = Int(w * 4);
    lockedRect.bits = bytes;
    return DR_OK;
}

Long GlTexture::unlockRect(UInt level)
{
    if (level != 0 || !locked)
        return DR_INVALIDCALL;
    locked = false;
    if (!lockedReadOnly && name && device) {
        upload();
        device->countTextureWrite();
    }
    return DR_OK;
}

Long GlTexture::takePixels(std::vector<Byte, UninitialisedAllocator<Byte>>& pixels)
{
    // A lock holds a pointer into the old memory, so it must end first. The size must match
    // exactly: 64 by 32 needs 8192 bytes.
    if (locked || pixels.size() != size_t(w) * h * 4)
        return DR_INVALIDCALL;
    taken = std::move(pixels);
    pixels.clear();
    // From here on, pointers got earlier from pixels() are no longer valid.
    bytes = taken.data();
    memory.reset();
    if (name && device) {
        upload();
        device->countTextureWrite();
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

GlVertexBuffer::GlVertexBuffer(GlDevice* _device, UInt length, ULong _fvf)
    : GlObject(_device), fvf(_fvf), store(*_device, GL_ARRAY_BUFFER, length)
{
}

GlVertexBuffer::~GlVertexBuffer()
{
    // Runs before the base destructor detaches, so the device pointer is still set here unless the
    // buffer was orphaned.
    store.destroy(device);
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
    return store.lock(offset, size, data, flags);
}

Long GlVertexBuffer::unlock()
{
    return unlockWritten(~UInt(0));
}

Long GlVertexBuffer::unlockWritten(UInt written)
{
    Bool wrote = false;
    const Long result = store.endLock(written, wrote);
    if (wrote)
        store.send(device);
    return result;
}

GlIndexBuffer::GlIndexBuffer(GlDevice* _device, UInt length)
    : GlObject(_device), store(*_device, GL_ELEMENT_ARRAY_BUFFER, length)
{
}

GlIndexBuffer::~GlIndexBuffer()
{
    store.destroy(device);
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
    return store.lock(offset, size, data, flags);
}

Long GlIndexBuffer::unlock()
{
    return unlockWritten(~UInt(0));
}

Long GlIndexBuffer::unlockWritten(UInt written)
{
    Bool wrote = false;
    const Long result = store.endLock(written, wrote);
    if (!wrote)
        return result;
    // The largest index written: draws whose range covers it need no index walk.
    UInt16 largest = 0;
    // Bytes to 16-bit indices: an offset of 6 and a size of 8 give an end of 7, so indices 3 to 6
    // are read.
    const size_t end = (size_t(store.lockedOffset()) + store.lockedSize()) / 2;
    const UInt16* indices = reinterpret_cast<const UInt16*>(store.bytes());
    for (size_t i = store.lockedOffset() / 2; i < end; ++i)
        largest = std::max(largest, indices[i]);
    // Without a discard the old bound stays: writing 10 over a 900 leaves 900, which is too large
    // but still a bound.
    largestIndex = store.discarded() ? largest : std::max(largestIndex, largest);
    store.send(device);
    return result;
}

void GlVertexBuffer::makeDefined(UInt begin, UInt end)
{
    store.makeDefined(device, begin, end);
}

void GlIndexBuffer::makeDefined(UInt begin, UInt end)
{
    store.makeDefined(device, begin, end);
}

} // namespace Platform
} // namespace Engine
