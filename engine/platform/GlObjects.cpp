#include "engine/platform/GlObjects.h"

#include "engine/platform/GlDevice.h"
#include "engine/platform/GlHeaders.h"

#include <cstring>

namespace Engine {
namespace Platform {

GlObject::GlObject(GlDevice* _device) : device(_device)
{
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
      memory(size_t(width) * height * 4, 0)
{
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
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
    lockedRect.pitch = Int(w * 4);
    lockedRect.bits = memory.data();
    return DR_OK;
}

Long GlTexture::unlockRect(UInt level)
{
    if (level != 0 || !locked)
        return DR_INVALIDCALL;
    locked = false;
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

void upload(GLenum target, unsigned int name, const std::vector<Byte>& memory, UInt offset, UInt size)
{
    if (!name || size == 0)
        return;
    glBindBuffer(target, name);
    glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), memory.data() + offset);
    glBindBuffer(target, 0);
}

unsigned int makeBuffer(GLenum target, size_t length)
{
    unsigned int name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, GLsizeiptr(length), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(target, 0);
    return name;
}

} // namespace

GlVertexBuffer::GlVertexBuffer(GlDevice* _device, UInt length, ULong _fvf)
    : GlObject(_device), fvf(_fvf), memory(length, 0)
{
    name = makeBuffer(GL_ARRAY_BUFFER, length);
}

GlVertexBuffer::~GlVertexBuffer()
{
    if (name)
        glDeleteBuffers(1, &name);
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
    return lockRange(memory, locked, lockedReadOnly, lockOffset, lockSize, offset, size, data, flags);
}

Long GlVertexBuffer::unlock()
{
    if (!locked)
        return DR_INVALIDCALL;
    locked = false;
    if (!lockedReadOnly && device)
        upload(GL_ARRAY_BUFFER, name, memory, lockOffset, lockSize);
    return DR_OK;
}

GlIndexBuffer::GlIndexBuffer(GlDevice* _device, UInt length) : GlObject(_device), memory(length, 0)
{
    name = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, length);
}

GlIndexBuffer::~GlIndexBuffer()
{
    if (name)
        glDeleteBuffers(1, &name);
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
    return lockRange(memory, locked, lockedReadOnly, lockOffset, lockSize, offset, size, data, flags);
}

Long GlIndexBuffer::unlock()
{
    if (!locked)
        return DR_INVALIDCALL;
    locked = false;
    if (!lockedReadOnly && device)
        upload(GL_ELEMENT_ARRAY_BUFFER, name, memory, lockOffset, lockSize);
    return DR_OK;
}

} // namespace Platform
} // namespace Engine
