#pragma once
// A drawing device for unit tests: keeps the device state like the real one (from
// the same defaults), hands out buffers and textures in plain memory, and records
// every call with its arguments, so tests can check what the renderer sent.

#include "engine/platform/gl/DeviceState.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace TestSupport {

using namespace Engine;
using namespace Engine::Platform;

struct sDeviceCall {
    std::string name;
    std::vector<ULong> args;
};

class RecordingDevice : public iGraphicsDevice {
public:
    RecordingDevice(UInt width = 800, UInt height = 600);
    ~RecordingDevice() override;

    std::vector<sDeviceCall> calls;
    // Bytes the buffers were sent, counted as their locks end.
    ULongLong bytesSent = 0;
    // Bytes of the buffers whose whole contents a discarding lock threw away
    // (a driver hands out a new store of that size).
    ULongLong bytesDiscarded = 0;
    sDeviceState state;
    sPresentParameters parameters;
    // Result of the next create call (then back to DR_OK), to exercise fallbacks.
    Long nextCreateResult = DR_OK;
    // Objects created and not yet released.
    static int liveObjects;
    // Cleared: calls are not kept (a long run would keep every frame's calls),
    // nor a snapshot device's draws, and making a call costs no allocation.
    Bool recordCalls = true;
    // What shownPicture tells, where `tellsShown` is set: a window the window
    // manager gave another size shows the picture fitted.
    Bool tellsShown = false;
    sPresentRect shownRect;
    UInt shownWidth = 0;
    UInt shownHeight = 0;
    // Frames begun by letting the device follow the window's size.
    ULong windowFollows = 0;
    // State-block slots in use or free for reuse.
    size_t stateBlockSlots() const { return blocks.size(); }

    std::vector<sDeviceCall> named(const std::string& name) const;
    size_t count(const std::string& name) const { return named(name).size(); }

    void getDisplayMode(sDisplayMode& mode) override;
    Bool checkDepthStencilFormat(ULong format) override;
    Bool checkMultiSampleType(ULong type, Bool windowed) override;
    Long reset(const sPresentParameters& parameters) override;
    Long testCooperativeLevel() override;
    Long present() override;
    Long beginScene() override;
    Long endScene() override;
    Long clear(ULong flags, ULong argb, Float z, ULong stencil) override;
    Long setViewport(const sViewport& viewport) override;
    Long getViewport(sViewport& viewport) override;
    Long setRenderState(ULong state, ULong value) override;
    Long getRenderState(ULong state, ULong& value) override;
    Long setTextureStageState(UInt stage, ULong state, ULong value) override;
    Long getTextureStageState(UInt stage, ULong state, ULong& value) override;
    Long setTexture(UInt stage, iDeviceTexture* texture) override;
    Long setTransform(ULong state, const Matrix4x4& matrix) override;
    Long getTransform(ULong state, Matrix4x4& matrix) override;
    Long setMaterial(const sMaterial& material) override;
    Long getMaterial(sMaterial& material) override;
    Long setLight(UInt index, const sLight& light) override;
    Long getLight(UInt index, sLight& light) override;
    Long lightEnable(UInt index, Bool enable) override;
    Long setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride) override;
    Long setIndices(iIndexBuffer* buffer, UInt baseVertexIndex) override;
    Long setVertexShader(ULong handleOrFvf) override;
    Long drawPrimitive(ULong primitiveType, UInt startVertex, UInt primitiveCount) override;
    Long drawIndexedPrimitive(ULong primitiveType, UInt minIndex, UInt vertexCount, UInt startIndex,
                              UInt primitiveCount) override;
    Long createVertexShader(const ULong* function, ULong tokenCount, ULong& handle) override;
    Long deleteVertexShader(ULong handle) override;
    Long setVertexShaderConstant(UInt firstRegister, const void* data, UInt registerCount) override;
    Long createTexture(UInt width, UInt height, UInt levels, ULong usage, ULong format, ULong pool,
                       iDeviceTexture*& texture) override;
    Long createVertexBuffer(UInt length, ULong usage, ULong fvf, ULong pool, iVertexBuffer*& buffer) override;
    Long createIndexBuffer(UInt length, ULong usage, ULong format, ULong pool, iIndexBuffer*& buffer) override;
    Long createStateBlock(ULong type, ULong& token) override;
    Long applyStateBlock(ULong token) override;
    Long deleteStateBlock(ULong token) override;
    Long readBackBuffer(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels) override;
    void followWindow() override { ++windowFollows; }
    Bool shownPicture(sPresentRect& shown, UInt& width, UInt& height) const override
    {
        shown = shownRect;
        width = shownWidth;
        height = shownHeight;
        return tellsShown;
    }

private:
    void record(const char* name, std::initializer_list<ULong> args = {});
    Long takeCreateResult();

    std::vector<sDeviceState> blocks;
    std::vector<Bool> blockAlive;
    ULong nextShader = 1;
};

// The memory of a recording buffer, for checking what the renderer wrote.
const Byte* bufferBytes(iVertexBuffer* buffer);
const Byte* bufferBytes(iIndexBuffer* buffer);
// How many bytes from a recording buffer's start hold what the renderer sent:
// a discarding lock throws the contents away, and only what an unlock reports
// written is sent (the rest, though in the memory, a driver never receives).
UInt bufferSentBytes(iVertexBuffer* buffer);
UInt bufferSentBytes(iIndexBuffer* buffer);

} // namespace TestSupport
