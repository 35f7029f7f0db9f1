#pragma once
// Loads the OpenGL driver of the X screen on a thread of its own while the
// start reads its files, so that the window's context finds it loaded: a
// software renderer's driver and its compiler take longer to load and bind
// than everything else the start does before the window.

#include <functional>
#include <thread>

namespace Engine {
namespace Platform {

class StartEnvironment;

class GlDriverPreload {
public:
    using Load = std::function<void()>;

    // Starts nothing without an X display or where another video driver is
    // chosen. The driver reads the environment as it loads: it is final first.
    explicit GlDriverPreload(const StartEnvironment& _final);
    // Runs `_load` on the thread in place of loading the driver.
    GlDriverPreload(const StartEnvironment& _final, Load _load);
    // Waits for the thread; the driver stays loaded while a context uses it.
    ~GlDriverPreload();

    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    bool started() const { return thread.joinable(); }

private:
    void load();

    std::thread thread;
    void* display = nullptr;
    void* library = nullptr;
};

} // namespace Platform
} // namespace Engine
