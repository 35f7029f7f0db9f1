#pragma once
// Compiled vs.1.0 / vs.1.1 vertex shader token streams turned into OpenGL
// ARB_vertex_program text. The inputs follow the device's fixed declaration
// (v0 position, v5 diffuse colour, v7 texture coordinates); c0..c95 are the
// program's environment parameters; the position written to oPos is moved from
// Direct3D's clip space (depth 0..w, pixel centres on whole numbers) to
// OpenGL's with the local parameter 0 = (1/viewport width, -1/viewport height, 2, 0).

#include "engine/platform/gl/DeviceState.h"

namespace Engine {
namespace Platform {

// False with a reason for anything but a complete shader function of those
// versions: an unknown version, instruction or register, or no end token within
// `maxTokens`.
Bool translateVertexShader(const ULong* tokens, ULong maxTokens, String& program, String& error);

} // namespace Platform
} // namespace Engine
