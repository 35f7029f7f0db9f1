#include "engine/platform/start/GlDriverPreload.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace Engine {
namespace Platform {

namespace {

// The library SDL opens for OpenGL on X11.
constexpr const char* kGlLibrary = "libGL.so.1";

bool x11Chosen()
{
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return display && *display && (!driver || !*driver || std::strcmp(driver, "x11") == 0);
}

} // namespace

GlDriverPreload::GlDriverPreload(const StartEnvironment& _final) : GlDriverPreload(_final, [this] { load(); }) {}

GlDriverPreload::GlDriverPreload(const StartEnvironment&, Load _load)
{
    if (!x11Chosen())
        return;
    // SDL's display and this one are opened from two threads.
    if (!XInitThreads())
        return;
    thread = std::thread(std::move(_load));
}

GlDriverPreload::~GlDriverPreload()
{
    if (thread.joinable())
        thread.join();
    // Closing the display lets the driver go; a context made meanwhile holds it.
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
    if (library)
        dlclose(library);
}

void GlDriverPreload::load()
{
    Display* opened = XOpenDisplay(nullptr);
    if (!opened)
        return;
    display = opened;
    library = dlopen(kGlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    // The first question about a screen makes the vendor library load the
    // screen's driver.
    using QueryExtensions = const char* (*)(Display*, int);
    auto query = reinterpret_cast<QueryExtensions>(dlsym(library, "glXQueryExtensionsString"));
    if (query)
        query(opened, DefaultScreen(opened));
}

} // namespace Platform
} // namespace Engine
