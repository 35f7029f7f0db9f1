#pragma once
// The renderer's view of an SDL window made after GlDevice::prepareWindowAttributes,
// with SDL_WINDOW_OPENGL (the engine's cSdlWindow is one). Full screen is the
// window manager's full-screen state where one runs, else a borderless window
// covering the display; the display mode never changes.

#include "engine/platform/iRenderWindow.h"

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
    // The window manager told a frame: a move waiting for it is made, and a
    // window fitted with another frame is fitted again.
    void frameTold();
    // The move that waits for the window manager to leave its full screen.
    void placePending();
    // Puts the client area at clientLeft, clientTop with the frame known.
    void moveClient();
    // Back from full screen, the window manager's own restored place gives
    // way to the game's.
    void keepPlace();
    // The window's raw events: the window manager's state and frame, and the
    // desktop's changes, are followed. A size the manager gives the window is
    // its own: the device shows the picture fitted into it.
    static int watchWindow(void* data, SDL_Event* event);
    // A full-screen state that the window manager took or left by itself is
    // told to the game, which then places the window for it.
    void followWindowManager();
    // Back from minimised, or just gone into full screen, a window in full
    // screen may be shown by the window manager decorated and off the
    // display's corner while it is marked full screen (fluxbox at times: SDL
    // leaves full screen while the window is unmapped and asks for it again
    // once it shows; and when the screen shrank under the window). Unmapped and mapped
    // again, a few times at the most, the window is managed anew, in full screen.
    void keepFullscreenPlace();
    // Whether the window's place, other than the game's, is the player's doing.
    bool playerMoved();

    // A few corrections of the window's place, made while the watch lasts:
    // its time run out ends it.
    struct sPlaceWatch {
        int left = 0;
        unsigned end = 0;
        void start(int _corrections);
        // Whether a correction may still be made now.
        bool watching();
    };

    int placedWidth = 0;
    int placedHeight = 0;
    bool placedFullscreen = false;
    // What the game last placed or was told of the manager's full screen:
    // the game acts on a notice only a frame later, and the manager may have
    // changed its mind meanwhile.
    bool toldFullscreen = false;
    // In the manager's own full screen, taken as it was without asking for
    // it: a request made later reaches the manager after whatever the player
    // did meanwhile, and would undo a way out the player took.
    bool takenFromManager = false;
    bool shownByWindowManager = false;
    int clientLeft = 0;
    int clientTop = 0;
    bool placeWaiting = false;
    // Back from full screen: the window manager's own restored place.
    sPlaceWatch placeWatch;
    // Back from minimised in full screen, or just in it: the place the
    // manager shows it at.
    sPlaceWatch fullscreenWatch;
    // Full screen left and asked again to cover a screen of another size: the
    // window the manager shows meanwhile is no way out of full screen.
    sPlaceWatch refitWatch;

    // The decorated frame, measured while the window has one.
    bool frameKnown = false;
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
};

} // namespace Platform
} // namespace Engine
