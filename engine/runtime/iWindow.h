#pragma once
// The engine's window as the engine and the graphics part see it. Positions
// and sizes are of the client area, in screen pixels.

#include "engine/util/Types.h"

namespace Engine {

struct sScreenRect {
    Int x = 0;
    Int y = 0;
    Int width = 0;
    Int height = 0;
};

class iWindow {
public:
    virtual ~iWindow() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    // Brings the window to the front and gives it the input focus.
    virtual void raise() = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    virtual void maximize() = 0;
    virtual Bool isMinimized() const = 0;

    // Full screen covers the desktop at its own resolution.
    virtual void setFullscreen(Bool _fullscreen) = 0;
    virtual Bool isFullscreen() const = 0;

    virtual void getClientSize(Int& _width, Int& _height) const = 0;
    virtual void setClientSize(Int _width, Int _height) = 0;
    virtual void getClientPosition(Int& _x, Int& _y) const = 0;
    virtual void setClientPosition(Int _x, Int _y) = 0;
    // The frame the window manager puts around the client area; zeros when unknown.
    virtual void getBorders(Int& _top, Int& _left, Int& _bottom, Int& _right) const = 0;

    // The desktop of the display the window is on, and its part not taken by panels.
    virtual sScreenRect getDesktopRect() const = 0;
    virtual sScreenRect getWorkArea() const = 0;

    // Shows or hides the system cursor over the window.
    virtual void showCursor(Bool _show) = 0;
};

} // namespace Engine
