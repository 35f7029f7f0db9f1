#pragma once
// The engine window on SDL2: created hidden, with a caption and minimise and
// maximise buttons, ready for the OpenGL device (depth, 8-bit stencil, double
// buffered). It owns the SDL window and is also the renderer's view of it; the
// graphics part shows and sizes it.

#include "engine/platform/window/SdlRenderWindow.h"
#include "engine/runtime/iWindow.h"

namespace Engine {
namespace Platform {

class cSdlWindow : public iWindow, public SdlRenderWindow {
public:
    // Starts SDL's video; throws the SDL error text when the window cannot be made.
    cSdlWindow(const WString& _title, Int _width, Int _height);
    ~cSdlWindow() override;
    cSdlWindow(const cSdlWindow&) = delete;
    cSdlWindow& operator=(const cSdlWindow&) = delete;

    // Shows the window and makes it the active one.
    void show() override;
    void hide() override;
    void raise() override;
    void minimize() override;
    void restore() override;
    void maximize() override;
    Bool isMinimized() const override;

    void setFullscreen(Bool _fullscreen) override;
    Bool isFullscreen() const override;

    void getClientSize(Int& _width, Int& _height) const override;
    void setClientSize(Int _width, Int _height) override;
    void getClientPosition(Int& _x, Int& _y) const override;
    void setClientPosition(Int _x, Int _y) override;
    void getBorders(Int& _top, Int& _left, Int& _bottom, Int& _right) const override;

    sScreenRect getDesktopRect() const override;
    sScreenRect getWorkArea() const override;
    using SdlRenderWindow::getWorkArea;

    void showCursor(Bool _show) override;
    // The icon the window manager shows for the window: `_pixels` are
    // `_width` × `_height` pixels of bytes blue, green, red, alpha (a decoded
    // image's layout), copied.
    void setIcon(const Byte* _pixels, UInt _width, UInt _height);

    SDL_Window* getSdlWindow() const { return window; }
};

} // namespace Platform
} // namespace Engine
