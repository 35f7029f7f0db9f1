/*
 * Draws a prepared scene with plain OpenGL calls in a context of its own. setIndices must upload a
 * scene's indices before frame draws it, because frame uploads only the vertices and takes each
 * draw's range from the index buffer. addTexture, setIndices and frame make the loop's context
 * current and leave it so, while the constructor puts back the one that was current before.
 */
#include "RawGlLoop.h"

#include <stdexcept>

namespace Bench {

// In an 800 by 600 window pixel (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
void orthoProjection(GLfloat (&_m)[16], int _width, int _height)
{
    const GLfloat m[16] = {2.0f / GLfloat(_width), 0, 0, 0, 0, -2.0f / GLfloat(_height), 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    for (int i = 0; i < 16; ++i)
        _m[i] = m[i];
}

RawGlLoop::RawGlLoop(SDL_Window* _window, bool _shareWithCurrent) : window(_window)
{
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    // Sharing works with the context current at creation, so the attribute goes first; it is
    // cleared afterwards so that later contexts do not share by accident.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, _shareWithCurrent ? 1 : 0);
    context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!context)
        throw std::runtime_error(SDL_GetError());
    SDL_GL_MakeCurrent(window, context);
    // Without this, waiting for the display's refresh could set the frame time.
    SDL_GL_SetSwapInterval(0);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    if (previous)
        SDL_GL_MakeCurrent(previousWindow, previous);
}

RawGlLoop::~RawGlLoop()
{
    SDL_GL_DeleteContext(context);
}

GLuint RawGlLoop::addTexture(int _side, const unsigned int* _argb)
{
    SDL_GL_MakeCurrent(window, context);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter needs mipmaps, and with none uploaded the texture would not be
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _side, _side, 0, GL_BGRA, GL_UNSIGNED_BYTE, _argb);
    textures.push_back(name);
    return name;
}

void RawGlLoop::setIndices(const sRawScene& _scene)
{
    SDL_GL_MakeCurrent(window, context);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_scene.indices.size() * sizeof(GLuint)), _scene.indices.data(),
                 GL_STATIC_DRAW);
}

void RawGlLoop::frame(const sRawScene& _scene)
{
    SDL_GL_MakeCurrent(window, context);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(_scene.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    const GLsizeiptr bytes = GLsizeiptr(_scene.vertices.size() * sizeof(sRawVertex));
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _scene.vertices.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Offsets follow sRawVertex: three floats end at byte 12, the colour at 16, the whole vertex
    // at 24.
    glVertexPointer(3, GL_FLOAT, sizeof(sRawVertex), nullptr);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(sRawVertex), reinterpret_cast<void*>(12));
    glTexCoordPointer(2, GL_FLOAT, sizeof(sRawVertex), reinterpret_cast<void*>(16));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    GLuint texture = ~0u;
    GLenum source = 0;
    GLenum destination = 0;
    for (const sRawDraw& d : _scene.draws) {
        if (d.texture != texture) {
            texture = d.texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        if (d.sourceBlend != source || d.destinationBlend != destination) {
            source = d.sourceBlend;
            destination = d.destinationBlend;
            glBlendFunc(source, destination);
        }
        // The offset is in bytes: firstIndex 6 gives 24.
        glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(GLuint)));
    }
    SDL_GL_SwapWindow(window);
    // Waits for the GPU, so a timed frame includes the drawing and not only the issuing of calls.
    glFinish();
}

} // namespace Bench
