#pragma once
// The device objects of GlDevice. Each keeps its contents in memory; locking hands
// that memory out and unlocking sends it to OpenGL, so nothing is lost on a reset
// and a skinned mesh can be blended from the vertices in memory.

#include "engine/platform/gl/GlBufferStore.h"
#include "engine/platform/gl/iGraphicsDevice.h"
#include "engine/util/ZeroedBytes.h"

#include <memory>
#include <vector>

namespace Engine {
namespace Platform {

class GlDevice;

class GlObject {
public:
    explicit GlObject(GlDevice* device);
    virtual ~GlObject();
    // The device is going away: forget it and the OpenGL names without touching OpenGL.
    void orphan()
    {
        device = nullptr;
        forgetGlNames();
    }

protected:
    virtual void forgetGlNames() = 0;

    GlDevice* device;
    ULong references = 1;
};

class GlTexture final : public iDeviceTexture, public GlObject {
public:
    GlTexture(GlDevice* device, UInt width, UInt height, ULong format, ULong pool, UInt levels);
    ~GlTexture() override;

    ULong addRef() override { return ++references; }
    ULong release() override;
    Long lockRect(UInt level, sLockedRect& locked, ULong flags) override;
    Long unlockRect(UInt level) override;
    Long getLevelDesc(UInt level, sSurfaceDesc& desc) override;
    UInt getLevelCount() override { return 1; }
    Long takePixels(std::vector<Byte, UninitialisedAllocator<Byte>>& pixels) override;

    // The name to bind; a texture not yet written gets its zeros first.
    unsigned int glName() const;
    UInt width() const { return w; }
    UInt height() const { return h; }
    const Byte* pixels() const { return bytes; }

    // Addressing and filters as last given to OpenGL (the stage states' numbers).
    ULong addressU = TADDRESS_WRAP;
    ULong addressV = TADDRESS_WRAP;
    ULong magFilter = TEXF_POINT;
    ULong minFilter = TEXF_POINT;

private:
    void forgetGlNames() override { name = 0; }
    // The whole shadow copy into the GL store.
    void upload() const;

    unsigned int name = 0;
    // The GL store has no content yet.
    mutable Bool unwritten = true;
    UInt w;
    UInt h;
    ULong format;
    ULong pool;
    // The memory: zeros of its own until it takes a picture's pixels.
    std::unique_ptr<ZeroedBytes> memory;
    std::vector<Byte, UninitialisedAllocator<Byte>> taken;
    Byte* bytes;
    Bool locked = false;
    Bool lockedReadOnly = false;
};

class GlVertexBuffer final : public iVertexBuffer, public GlObject {
public:
    GlVertexBuffer(GlDevice* device, UInt length, ULong fvf);
    ~GlVertexBuffer() override;

    ULong addRef() override { return ++references; }
    ULong release() override;
    Long lock(UInt offset, UInt size, Byte*& data, ULong flags) override;
    Long unlock() override;
    Long unlockWritten(UInt written) override;
    UInt getLength() override { return store.length(); }
    ULong getFvf() override { return fvf; }

    unsigned int glName() const { return store.glName(); }
    const Byte* bytes() const { return store.bytes(); }
    // Sends the whole contents when the byte range is not all defined in OpenGL.
    void makeDefined(UInt begin, UInt end);

private:
    void forgetGlNames() override { store.forgetName(); }

    ULong fvf;
    GlBufferStore store;
};

class GlIndexBuffer final : public iIndexBuffer, public GlObject {
public:
    GlIndexBuffer(GlDevice* device, UInt length);
    ~GlIndexBuffer() override;

    ULong addRef() override { return ++references; }
    ULong release() override;
    Long lock(UInt offset, UInt size, Byte*& data, ULong flags) override;
    Long unlock() override;
    Long unlockWritten(UInt written) override;
    UInt getLength() override { return store.length(); }

    unsigned int glName() const { return store.glName(); }
    const Byte* bytes() const { return store.bytes(); }
    // No index in the buffer is larger (a bound, kept over writes).
    UInt16 largest() const { return largestIndex; }
    void makeDefined(UInt begin, UInt end);

private:
    void forgetGlNames() override { store.forgetName(); }

    GlBufferStore store;
    UInt16 largestIndex = 0;
};

} // namespace Platform
} // namespace Engine
