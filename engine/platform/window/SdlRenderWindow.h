#pragma once
// The renderer's view of an SDL window made after GlDevice::prepareWindowAttributes,
// with SDL_WINDOW_OPENGL (the engine's cSdlWindow is one). Full screen is the
// window manager's full-screen state where one runs, else a borderless window
// covering the display; the display mode never changes.

#include "engine/platform/window/WindowPlaceState.h"
#include "engine/platform/window/iRenderWindow.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {
namespace Platform {

class SdlRenderWindow : public iRenderWindow {
public:
    // The window stays the caller's; it must outlive this object and the device.
    explicit SdlRenderWindow(SDL_Window* window);
    ~SdlRenderWindow() override;

    void getDesktopMode(sDisplayMode& mode) override;
    void getWorkArea(Int& width, Int& height) override;
    Bool checkDepthStencilFormat(ULong format) override;
    Bool checkMultiSampleType(ULong type, Bool windowed) override;
    void getFrameMargins(Int& left, Int& top, Int& right, Int& bottom) override;
    void enterFullscreen(Int width, Int height) override;
    void placeWindowed(Int clientLeft, Int clientTop, Int width, Int height) override;
    Bool getClientRect(Float (&rect)[4]) override;
    void show() override;
    void activate() override;
    void restore() override;
    void frameBegins() override;
    std::unique_ptr<iGraphicsDevice> createDevice(const sPresentParameters& parameters) override;

protected:
    int displayIndex() const;
    // Whether the window is in full screen: asked for, or the manager's own taken as it is.
    bool inFullscreen() const;

    SDL_Window* window;

private:
    // Reads the frame the window manager tells; true when it differs from the
    // one known before.
    bool measureFrame();
    // What the window system shows now, for the place state.
    sWindowSeen seen();
    // Carries out the place state's answers.
    void answer(unsigned _answers);
    // Puts the client area at clientLeft, clientTop with the frame known.
    void moveClient();
    // The window's raw events: the window manager's state and frame, and the
    // desktop's changes, are followed. A size the manager gives the window is
    // its own: the device shows the picture fitted into it.
    static int watchWindow(void* data, SDL_Event* event);
    // Whether the window's place, other than the game's, is the player's doing.
    bool playerMoved();
    // Whether the window in full screen stands at its display's corner.
    bool atDisplayCorner();

    WindowPlaceState state;
    int placedWidth = 0;
    int placedHeight = 0;
    int clientLeft = 0;
    int clientTop = 0;

    // The decorated frame, measured while the window has one.
    bool frameKnown = false;
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
};

} // namespace Platform
} // namespace Engine
