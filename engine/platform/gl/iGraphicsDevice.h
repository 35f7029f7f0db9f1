#pragma once
// The drawing device the renderer talks to: states, transforms, lights, buffers,
// textures and draws in the shape of a Direct3D 8 device, so that the renderer's
// state numbers and call order carry over unchanged. The OpenGL implementation is
// GlDevice; tests use a recording one.

#include "engine/platform/gl/DeviceTypes.h"
#include "engine/util/UninitialisedAllocator.h"

#include <vector>

namespace Engine {
namespace Platform {

// Reference-counted like the device's own objects: the creator holds one
// reference, the device holds one more while the object is set on it.
class iDeviceObject {
public:
    virtual ULong addRef() = 0;
    // Deletes the object when the last reference goes.
    virtual ULong release() = 0;

protected:
    virtual ~iDeviceObject() = default;
};

// A 2D texture; only level 0 holds pixels. Locking hands out memory in the
// texture's format (A8R8G8B8: bytes blue, green, red, alpha), rows top to bottom,
// whose contents reach the device at unlock.
class iDeviceTexture : public iDeviceObject {
public:
    virtual Long lockRect(UInt level, sLockedRect& locked, ULong flags) = 0;
    virtual Long unlockRect(UInt level) = 0;
    virtual Long getLevelDesc(UInt level, sSurfaceDesc& desc) = 0;
    virtual UInt getLevelCount() = 0;

    // Takes `pixels` (level 0's width × height, rows top to bottom, no padding)
    // over as level 0's memory, leaving `pixels` empty: a decoded picture's
    // pages are then not written a second time. A texture that cannot answers
    // DR_INVALIDCALL and the caller writes the pixels through a lock.
    virtual Long takePixels(std::vector<Byte, UninitialisedAllocator<Byte>>&) { return DR_INVALIDCALL; }
};

class iVertexBuffer : public iDeviceObject {
public:
    // size 0 locks from offset to the end.
    virtual Long lock(UInt offset, UInt size, Byte*& data, ULong flags) = 0;
    virtual Long unlock() = 0;
    // Unlocks a lock of which only the first `written` bytes were written, so
    // that only those need to be sent on (a device that sends nothing just unlocks).
    virtual Long unlockWritten(UInt written)
    {
        (void)written;
        return unlock();
    }
    virtual UInt getLength() = 0;
    virtual ULong getFvf() = 0;
};

// 16-bit indices.
class iIndexBuffer : public iDeviceObject {
public:
    virtual Long lock(UInt offset, UInt size, Byte*& data, ULong flags) = 0;
    virtual Long unlock() = 0;
    virtual Long unlockWritten(UInt written)
    {
        (void)written;
        return unlock();
    }
    virtual UInt getLength() = 0;
};

class iGraphicsDevice {
public:
    virtual ~iGraphicsDevice() = default;

    // The adapter.
    virtual void getDisplayMode(sDisplayMode& mode) = 0;
    virtual Bool checkDepthStencilFormat(ULong format) = 0;
    virtual Bool checkMultiSampleType(ULong type, Bool windowed) = 0;

    // Frame and presentation. A reset applies new parameters and returns every
    // state, transform, light and binding to its default.
    virtual Long reset(const sPresentParameters& parameters) = 0;
    virtual Long testCooperativeLevel() = 0;
    virtual Long present() = 0;
    // Shows the rectangles of a frame whose other pixels are those last shown;
    // a device that cannot tell shows it all.
    virtual Long presentRects(const sPresentRect* rects, UInt count)
    {
        (void)rects, (void)count;
        return present();
    }
    virtual Long beginScene() = 0;
    virtual Long endScene() = 0;
    // Clears the viewport's rectangle, whatever the write masks in the states say.
    virtual Long clear(ULong flags, ULong argb, Float z, ULong stencil) = 0;
    virtual Long setViewport(const sViewport& viewport) = 0;
    virtual Long getViewport(sViewport& viewport) = 0;

    // States.
    virtual Long setRenderState(ULong state, ULong value) = 0;
    virtual Long getRenderState(ULong state, ULong& value) = 0;
    virtual Long setTextureStageState(UInt stage, ULong state, ULong value) = 0;
    virtual Long getTextureStageState(UInt stage, ULong state, ULong& value) = 0;
    virtual Long setTexture(UInt stage, iDeviceTexture* texture) = 0;
    virtual Long setTransform(ULong state, const Matrix4x4& matrix) = 0;
    virtual Long getTransform(ULong state, Matrix4x4& matrix) = 0;
    virtual Long setMaterial(const sMaterial& material) = 0;
    virtual Long getMaterial(sMaterial& material) = 0;
    virtual Long setLight(UInt index, const sLight& light) = 0;
    virtual Long getLight(UInt index, sLight& light) = 0;
    virtual Long lightEnable(UInt index, Bool enable) = 0;

    // Geometry.
    virtual Long setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride) = 0;
    virtual Long setIndices(iIndexBuffer* buffer, UInt baseVertexIndex) = 0;
    // A vertex format (eFvf bits) or a handle from createVertexShader.
    virtual Long setVertexShader(ULong handleOrFvf) = 0;
    virtual Long drawPrimitive(ULong primitiveType, UInt startVertex, UInt primitiveCount) = 0;
    virtual Long drawIndexedPrimitive(ULong primitiveType, UInt minIndex, UInt vertexCount,
                                      UInt startIndex, UInt primitiveCount) = 0;

    // Vertex shaders read the 24-byte vertex: position into v0, colour into v5,
    // texture coordinates into v7. The function is a compiled shader token stream
    // of at most `tokenCount` tokens; handles are odd, vertex formats even.
    virtual Long createVertexShader(const ULong* function, ULong tokenCount, ULong& handle) = 0;
    virtual Long deleteVertexShader(ULong handle) = 0;
    virtual Long setVertexShaderConstant(UInt firstRegister, const void* data, UInt registerCount) = 0;

    // Objects.
    virtual Long createTexture(UInt width, UInt height, UInt levels, ULong usage, ULong format,
                               ULong pool, iDeviceTexture*& texture) = 0;
    virtual Long createVertexBuffer(UInt length, ULong usage, ULong fvf, ULong pool,
                                    iVertexBuffer*& buffer) = 0;
    virtual Long createIndexBuffer(UInt length, ULong usage, ULong format, ULong pool,
                                   iIndexBuffer*& buffer) = 0;

    // A state block holds everything the setters above change.
    virtual Long createStateBlock(ULong type, ULong& token) = 0;
    virtual Long applyStateBlock(ULong token) = 0;
    virtual Long deleteStateBlock(ULong token) = 0;

    // Pixels of the back buffer, rows top to bottom, bytes blue, green, red, alpha.
    virtual Long readBackBuffer(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels) = 0;

    // Asks that frames be composed in a target of the device's own, of the back
    // buffer's size, which keeps its pixels from frame to frame and through
    // resets of the same size; present then shows that target, and read-backs
    // read it. False where the device has no such target (the back buffer's
    // pixels are then unknown after a present).
    virtual Bool keepPicture(Bool on)
    {
        (void)on;
        return false;
    }
    // Draws and clears reach only this rectangle (back-buffer pixels, y down)
    // until a call with `enable` false.
    virtual Long setScissor(Bool enable, UInt x, UInt y, UInt width, UInt height)
    {
        (void)enable, (void)x, (void)y, (void)width, (void)height;
        return DR_INVALIDCALL;
    }
    // Called as a frame begins, before anything is drawn: a window that the
    // window manager gave another size (a drag, a tile, a half maximise) shows
    // the picture fitted into it from this frame on. A new place loses the
    // picture shown.
    virtual void followWindow() {}
    // Where the picture shows in the window (its pixels, y down), and the
    // picture's size; false where the device does not tell (the picture then
    // fills the window one to one).
    virtual Bool shownPicture(sPresentRect& shown, UInt& width, UInt& height) const
    {
        (void)shown, (void)width, (void)height;
        return false;
    }
    // Grows whenever a texture's pixels are written: the same draws may then
    // give a different picture.
    virtual ULong textureWrites() const { return 0; }
    // Grows whenever the device itself loses the picture it showed or kept (a
    // black frame shown while the window changed size): the same draws must
    // then be drawn whole.
    virtual ULong pictureLosses() const { return 0; }
};

} // namespace Platform
} // namespace Engine
