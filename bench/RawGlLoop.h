#pragma once
// The hand-written OpenGL loop the drawing benchmarks compare the renderer
// against: its own context on a window, one vertex buffer filled every frame,
// one static index buffer, a texture bind or blend change only where a draw
// needs another, then the present and glFinish.

#include "engine/platform/gl/GlHeaders.h"

#include <SDL.h>

#include <vector>

namespace Bench {

struct sRawVertex {
    float x, y, z;
    unsigned int color;
    float u, v;
};

struct sRawDraw {
    GLuint texture = 0;
    GLenum sourceBlend = GL_SRC_ALPHA;
    GLenum destinationBlend = GL_ONE_MINUS_SRC_ALPHA;
    unsigned int firstIndex = 0;
    unsigned int indexCount = 0;
};

// Triangles by index; the projection in the column order glLoadMatrixf takes.
struct sRawScene {
    std::vector<sRawVertex> vertices;
    std::vector<GLuint> indices;
    std::vector<sRawDraw> draws;
    GLfloat projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Pixels to clip space for a window of the given size, y down.
void orthoProjection(GLfloat (&_m)[16], int _width, int _height);

class RawGlLoop {
public:
    // With `_shareWithCurrent` the loop's context sees the current context's
    // textures. The current context is left as it was.
    RawGlLoop(SDL_Window* _window, bool _shareWithCurrent);
    ~RawGlLoop();

    // A square texture of packed ARGB pixels, drawn with nearest filtering.
    GLuint addTexture(int _side, const unsigned int* _argb);
    // Uploads the scene's indices, which stay until the next call.
    void setIndices(const sRawScene& _scene);
    // One frame: clear, fill the vertex buffer, the draws, present, glFinish.
    // Makes the loop's context current and leaves it so.
    void frame(const sRawScene& _scene);

private:
    SDL_Window* window;
    SDL_GLContext context = nullptr;
    std::vector<GLuint> textures;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
};

} // namespace Bench
