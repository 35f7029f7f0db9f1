#pragma once
// Everything a device's setters change, starting from Direct3D 8's defaults. Both
// the OpenGL device and the recording test device keep one; a state block is a copy.

#include "engine/platform/gl/iGraphicsDevice.h"

#include <array>

namespace Engine {
namespace Platform {

constexpr UInt kLightSlots = 8;
constexpr UInt kShaderConstantRegisters = 96;

// Points a binding slot at the object, keeping one reference on what it holds.
template <class T> void bindObject(T*& slot, T* object)
{
    if (slot == object)
        return;
    if (object)
        object->addRef();
    if (slot)
        slot->release();
    slot = object;
}

struct sDeviceState {
    std::array<ULong, kRenderStateSlots> renderStates{};
    std::array<ULong, kStageStateSlots> stageStates{};
    Matrix4x4 view{};
    Matrix4x4 projection{};
    std::array<Matrix4x4, kWorldMatrixCount> world{};
    sMaterial material;
    std::array<sLight, kLightSlots> lights{};
    std::array<Bool, kLightSlots> lightEnabled{};
    iDeviceTexture* texture = nullptr;
    iVertexBuffer* stream = nullptr;
    UInt stride = 0;
    iIndexBuffer* indices = nullptr;
    UInt baseVertexIndex = 0;
    ULong vertexShader = 0;
    sViewport viewport;
    std::array<Float, kShaderConstantRegisters * 4> shaderConstants{};

    // Defaults of a device whose back buffer is width × height with a depth buffer.
    static sDeviceState defaults(UInt width, UInt height);

    // Reads and writes that need no device; DR_INVALIDCALL for a state, stage,
    // slot or register range a device does not have.
    Long getRenderState(ULong state, ULong& value) const;
    Long getStageState(UInt stage, ULong state, ULong& value) const;
    // The matrix a transform state names, or null.
    Matrix4x4* transform(ULong state);
    Long getTransform(ULong state, Matrix4x4& matrix) const;
    Long getLight(UInt index, sLight& light) const;
    Long setShaderConstants(UInt firstRegister, const void* data, UInt registerCount);
    // A copy kept as a state block holds references of its own on the bound objects.
    void holdObjects();
    void releaseObjects();
};

Bool isKnownRenderState(ULong state);
Bool isKnownStageState(ULong state);
Bool sameMatrix(const Matrix4x4& a, const Matrix4x4& b);
Bool sameLight(const sLight& a, const sLight& b);
Bool sameMaterial(const sMaterial& a, const sMaterial& b);

} // namespace Platform
} // namespace Engine
