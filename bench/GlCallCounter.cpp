/*
 * Counts OpenGL calls by defining functions with the library's own names, which the program's
 * calls then reach first. Each definition raises one shared counter and hands its arguments
 * unchanged to the next definition of that name, which dlsym finds. glCallCount reads the running
 * total, so the calls of one frame are the difference of two readings. GlFrameCapture.cpp defines
 * many of the same names, such as glBindBuffer, so one executable cannot link both.
 */
#include "GlCallCounter.h"

#include "engine/platform/gl/GlHeaders.h"

#include <dlfcn.h>

namespace {

// One plain total for all functions and contexts, neither atomic nor locked, so it expects GL
// calls from one thread at a time.
unsigned long long calls = 0;

} // namespace

namespace Bench {

// The total is never set back: 1200 before a frame and 1450 after it mean 250 calls.
unsigned long long glCallCount()
{
    return calls;
}

} // namespace Bench

// Each definition stands in for the library's and passes the call on.
#define COUNTED(name, params, args)                                                                                \
    extern "C" void name params                                                                                  \
    {                                                                                                            \
        ++calls;                                                                                                 \
        static auto real = reinterpret_cast<void(*) params>(dlsym(RTLD_NEXT, #name));                           \
        real args;                                                                                               \
    }

// Each line expands to a C function whose parameter list must match the library's, since the real
// pointer is cast to that same list. RTLD_NEXT skips the definition here; a plain lookup could
// find it again and recurse without end. The static pointer is looked up on the first call only.
// The macro returns nothing, so it fits void functions alone, and a GL function not listed goes to
// the library uncounted.
COUNTED(glBindBuffer, (GLenum t, GLuint b), (t, b))
COUNTED(glBufferData, (GLenum t, GLsizeiptr s, const void* d, GLenum u), (t, s, d, u))
COUNTED(glBufferSubData, (GLenum t, GLintptr o, GLsizeiptr s, const void* d), (t, o, s, d))
COUNTED(glVertexPointer, (GLint n, GLenum t, GLsizei s, const GLvoid* p), (n, t, s, p))
COUNTED(glNormalPointer, (GLenum t, GLsizei s, const GLvoid* p), (t, s, p))
COUNTED(glColorPointer, (GLint n, GLenum t, GLsizei s, const GLvoid* p), (n, t, s, p))
COUNTED(glTexCoordPointer, (GLint n, GLenum t, GLsizei s, const GLvoid* p), (n, t, s, p))
COUNTED(glEnableClientState, (GLenum c), (c))
COUNTED(glDisableClientState, (GLenum c), (c))
COUNTED(glNormal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
COUNTED(glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
COUNTED(glMultiTexCoord2f, (GLenum t, GLfloat s, GLfloat u), (t, s, u))
COUNTED(glEnable, (GLenum c), (c))
COUNTED(glDisable, (GLenum c), (c))
COUNTED(glDrawArrays, (GLenum m, GLint f, GLsizei n), (m, f, n))
COUNTED(glDrawElements, (GLenum m, GLsizei n, GLenum t, const GLvoid* i), (m, n, t, i))
COUNTED(glDrawRangeElements, (GLenum m, GLuint s, GLuint e, GLsizei n, GLenum t, const void* i),
        (m, s, e, n, t, i))
COUNTED(glBindTexture, (GLenum t, GLuint x), (t, x))
COUNTED(glTexParameteri, (GLenum t, GLenum p, GLint v), (t, p, v))
COUNTED(glTexEnvi, (GLenum t, GLenum p, GLint v), (t, p, v))
COUNTED(glMatrixMode, (GLenum m), (m))
COUNTED(glLoadMatrixf, (const GLfloat* m), (m))
COUNTED(glBlendFunc, (GLenum s, GLenum d), (s, d))
COUNTED(glBlendEquation, (GLenum m), (m))
COUNTED(glAlphaFunc, (GLenum f, GLclampf r), (f, r))
COUNTED(glStencilFunc, (GLenum f, GLint r, GLuint m), (f, r, m))
COUNTED(glStencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))
COUNTED(glStencilMask, (GLuint m), (m))
COUNTED(glDepthMask, (GLboolean f), (f))
COUNTED(glDepthFunc, (GLenum f), (f))
COUNTED(glClear, (GLbitfield m), (m))
COUNTED(glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))
COUNTED(glClearDepth, (GLclampd d), (d))
COUNTED(glClearStencil, (GLint s), (s))
COUNTED(glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
COUNTED(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
COUNTED(glFlush, (), ())
COUNTED(glPolygonMode, (GLenum f, GLenum m), (f, m))
COUNTED(glCullFace, (GLenum m), (m))
COUNTED(glFrontFace, (GLenum m), (m))
COUNTED(glLightModelfv, (GLenum p, const GLfloat* v), (p, v))
COUNTED(glMaterialfv, (GLenum f, GLenum p, const GLfloat* v), (f, p, v))
COUNTED(glLightfv, (GLenum l, GLenum p, const GLfloat* v), (l, p, v))
COUNTED(glDrawRangeElementsBaseVertex, (GLenum m, GLuint s, GLuint e, GLsizei n, GLenum t, const void* i, GLint b),
        (m, s, e, n, t, i, b))
