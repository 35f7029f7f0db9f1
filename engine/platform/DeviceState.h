#pragma once
// Everything a device's setters change, starting from Direct3D 8's defaults. Both
// the OpenGL device and the recording test device keep one; a state block is a copy.

#include "engine/platform/iGraphicsDevice.h"

#include <array>

namespace Engine {
namespace Platform {

constexpr UInt kLightSlots = 8;
constexpr UInt kShaderConstantRegisters = 96;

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
};

Bool isKnownRenderState(ULong state);
Bool isKnownStageState(ULong state);
Matrix4x4 identityMatrix();
Bool sameMatrix(const Matrix4x4& a, const Matrix4x4& b);
Bool sameLight(const sLight& a, const sLight& b);
Bool sameMaterial(const sMaterial& a, const sMaterial& b);

} // namespace Platform
} // namespace Engine
