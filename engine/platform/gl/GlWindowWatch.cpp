#include "engine/platform/gl/GlWindowWatch.h"

#include "engine/platform/desktop/LostWindow.h"
#include "engine/platform/desktop/WindowManagerFrame.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

GlWindowWatch::~GlWindowWatch()
{
    if (listened)
        SDL_DelEventWatch(&GlWindowWatch::onEvent, this);
}

void GlWindowWatch::listen(SDL_Window* _window)
{
    if (listened || !_window)
        return;
    listened = _window;
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    toldWidth = width;
    toldHeight = height;
    SDL_AddEventWatch(&GlWindowWatch::onEvent, this);
}

int GlWindowWatch::onEvent(void* _data, SDL_Event* _event)
{
    GlWindowWatch* self = static_cast<GlWindowWatch*>(_data);
    int width = 0, height = 0;
    if (!windowConfigured(*_event, self->listened, width, height)
        || (width == self->toldWidth && height == self->toldHeight))
        return 0;
    self->toldWidth = width;
    self->toldHeight = height;
    ++self->sizesTold;
    return 0;
}

GlWindowWatch::sLook GlWindowWatch::look(SDL_Window* _window)
{
    // Between the reads, copies to the window read nothing of it: a window
    // destroyed meanwhile is told by its destroy notice, or by the error a copy
    // to it raised.
    sLook result;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    // The window may have passed through another size since the last swap,
    // which the driver may have taken: its own size now tells nothing then.
    const Bool toldSinceSwap = sizesTold != sizesAtSwap;
    if (asked && !toldSinceSwap && width == windowWidth && height == windowHeight) {
        result.lost = windowLost = lossKnown(_window);
        return result;
    }
    Int askedWidth = 0;
    Int askedHeight = 0;
    result.lost = windowLost = windowGone(_window, &askedWidth, &askedHeight);
    asked = true;
    if (windowLost || askedWidth <= 0 || askedHeight <= 0 ||
        (askedWidth == windowWidth && askedHeight == windowHeight && !toldSinceSwap))
        return result;
    // A window that changed size after the device's reset (the window manager
    // answers later) would keep buffers of the old size, and the picture would
    // be placed from the old height's bottom.
    result.resized = windowWidth != 0;
    windowWidth = askedWidth;
    windowHeight = askedHeight;
    return result;
}

void GlWindowWatch::lookForLoss(SDL_Window* _window)
{
    windowLost = lossKnown(_window);
}

} // namespace Platform
} // namespace Engine
