#pragma once
// Mesa's software rasterizer (llvmpipe) starts one thread per core for each
// context and wakes them all, then waits for them, at every flush. A frame of
// the kept picture draws a few small rectangles: waking and waiting for eight
// threads costs the process more than rasterizing them, on every frame that
// draws. The game asks for a few threads instead, enough for a cascade frame
// (about two screens) to stay well within a 60 Hz frame. The driver reads the
// count once, when it opens the display for OpenGL, while a window that draws
// with OpenGL is created; no other driver reads it, and a count the user set
// is kept as it is.

namespace Engine {
namespace Platform {

class RasterizerThreads {
public:
    // The environment variable the software rasterizer reads its count from.
    static constexpr const char* kVariable = "LP_NUM_THREADS";
    // The count the game asks for where the user asked for none.
    static constexpr int kChosen = 2;

    // Around the creation of an OpenGL window, or the engine's whole life:
    // sets the count where the user set none, and takes it away again at the
    // end, so that programs the game starts (and a user's later look at the
    // environment) keep their own default. Made and ended only while no other
    // thread runs that may read the environment: setting a variable can move
    // the array such a thread walks. Inside the engine's the window's own
    // finds the count set and changes nothing.
    RasterizerThreads();
    ~RasterizerThreads();
    RasterizerThreads(const RasterizerThreads&) = delete;
    RasterizerThreads& operator=(const RasterizerThreads&) = delete;

    // Whether the game set the count (false where the user had set one).
    bool chosen() const { return set; }

private:
    bool set = false;
};

} // namespace Platform
} // namespace Engine
