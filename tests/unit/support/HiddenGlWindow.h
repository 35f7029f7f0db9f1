#pragma once
// A hidden 800×600 OpenGL window that a whole test suite draws into. Where there
// is no display it is never made, and the suite's tests skip themselves.

struct SDL_Window;

namespace TestSupport {

class HiddenGlWindow {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    // From SetUpTestSuite: a failure to make the window fails the suite.
    void open(const char* title);
    // From TearDownTestSuite, after everything drawing into the window is gone.
    void close();

    // Null where there is no window.
    SDL_Window* get() const { return window; }

private:
    SDL_Window* window = nullptr;
};

} // namespace TestSupport
