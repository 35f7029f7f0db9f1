#pragma once
// What the renderer needs of the window it draws into and of the display it is
// on: the display's mode and abilities, the usable desktop, placing the window
// for a window or for full screen, and making the drawing device for it. The
// window itself belongs to the engine object; this only looks after it.

#include "engine/platform/gl/iGraphicsDevice.h"

#include <memory>

namespace Engine {
namespace Platform {

class iRenderWindow {
public:
    virtual ~iRenderWindow() = default;

    // The display's current (desktop) mode.
    virtual void getDesktopMode(sDisplayMode& mode) = 0;
    // The desktop without panels and task bars.
    virtual void getWorkArea(Int& width, Int& height) = 0;
    virtual Bool checkDepthStencilFormat(ULong format) = 0;
    virtual Bool checkMultiSampleType(ULong type, Bool windowed) = 0;
    // The frame the decorated (windowed) style puts around the client area,
    // also while the window is in full screen.
    virtual void getFrameMargins(Int& left, Int& top, Int& right, Int& bottom) = 0;

    // Without decoration, covering the display at (0, 0), above other windows,
    // without taking the focus.
    virtual void enterFullscreen(Int width, Int height) = 0;
    // Decorated again, not above other windows, the client area at the given
    // screen position and size, without taking the focus.
    virtual void placeWindowed(Int clientLeft, Int clientTop, Int width, Int height) = 0;
    // The client area in screen coordinates (left, top, right, bottom); false
    // when the system cannot tell.
    virtual Bool getClientRect(Float (&rect)[4]) = 0;

    // Shows the window and makes it the active one.
    virtual void show() = 0;
    // Restores a minimised window, raises it and gives it the focus.
    virtual void activate() = 0;
    // Restores the window from minimised or maximised (the system's restore command).
    virtual void restore() = 0;

    // Called as each frame begins: what the window waits for of the window
    // system is looked at again.
    virtual void frameBegins() {}
    // The drawing device for this window; throws when there can be none.
    virtual std::unique_ptr<iGraphicsDevice> createDevice(const sPresentParameters& parameters) = 0;
};

} // namespace Platform
} // namespace Engine
