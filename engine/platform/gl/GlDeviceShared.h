/*
 * Calls to OpenGL program functions go through one shared table, which load() fills by asking SDL
 * for each address. The context must be current when load() runs, and nothing may be called
 * through the table until it has returned true. The two inline helpers turn Direct3D-style values
 * into OpenGL terms: a number into a capability switched on or off, and a packed colour into four
 * floats.
 */
#pragma once
// What the GlDevice sources share: the program entry points taken from the
// context and two small state helpers.

#include "engine/platform/gl/GlHeaders.h"
#include "engine/util/Types.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

// The vertex-program entry points, which the OpenGL library does not export:
// they come from the context.
struct sVertexProgramCalls {
    PFNGLGENPROGRAMSARBPROC genProgramsARB = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgramARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programStringARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deleteProgramsARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4FVARBPROC programEnvParameter4fvARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FARBPROC programLocalParameter4fARB = nullptr;

    Bool load()
    {
        if (!SDL_GL_ExtensionSupported("GL_ARB_vertex_program"))
            return false;
        genProgramsARB = reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(SDL_GL_GetProcAddress("glGenProgramsARB"));
        bindProgramARB = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(SDL_GL_GetProcAddress("glBindProgramARB"));
        programStringARB =
            reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(SDL_GL_GetProcAddress("glProgramStringARB"));
        deleteProgramsARB =
            reinterpret_cast<PFNGLDELETEPROGRAMSARBPROC>(SDL_GL_GetProcAddress("glDeleteProgramsARB"));
        programEnvParameter4fvARB = reinterpret_cast<PFNGLPROGRAMENVPARAMETER4FVARBPROC>(
            SDL_GL_GetProcAddress("glProgramEnvParameter4fvARB"));
        programLocalParameter4fARB = reinterpret_cast<PFNGLPROGRAMLOCALPARAMETER4FARBPROC>(
            SDL_GL_GetProcAddress("glProgramLocalParameter4fARB"));
        // One absent address fails the whole load, though the pointers already found stay set:
        // callers go by the result, not by single pointers.
        return genProgramsARB && bindProgramARB && programStringARB && deleteProgramsARB &&
               programEnvParameter4fvARB && programLocalParameter4fARB;
    }
};

extern sVertexProgramCalls vp;

inline void enable(GLenum capability, ULong on)
{
    // Any nonzero value counts as on, so 2 switches the capability on just as 1 does.
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

inline void packedToFloats(ULong argb, GLfloat out[4])
{
    // Alpha is in the top byte but goes out last: 0xFF804020 gives about 0.50, 0.25, 0.13 and
    // alpha 1.0.
    out[0] = Float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = Float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = Float(argb & 0xFF) / 255.0f;
    out[3] = Float(argb >> 24) / 255.0f;
}

} // namespace Platform
} // namespace Engine
