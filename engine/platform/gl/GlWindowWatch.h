#pragma once
// The window's size as the driver last read it, and whether the window is
// still there. The driver reads the window's size at the first frame, after a
// swap, and where SDL saw it change: only then is the server asked (a round
// trip), as a vanished window answers that read with garbage. A size the
// window system told of after the last swap (where the raw window-system
// events are asked for, as the game's window does) may be the one the driver
// took, even when the window has since come back to the size known here.

#include "engine/util/Types.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {
namespace Platform {

class GlWindowWatch {
public:
    GlWindowWatch() = default;
    ~GlWindowWatch();
    GlWindowWatch(const GlWindowWatch&) = delete;
    GlWindowWatch& operator=(const GlWindowWatch&) = delete;

    // Hears the sizes the window system tells for the window from now on.
    void listen(SDL_Window* _window);
    struct sLook {
        // The window was taken away: nothing may be drawn into it.
        Bool lost = false;
        // The server has the window at a size other than the one the driver
        // last took (never at the first look): the buffers are of the old size
        // until a swap makes the driver read it again.
        Bool resized = false;
    };

    // Called before the driver may read the window's size.
    sLook look(SDL_Window* _window);
    // After a swap the driver reads the window's size again.
    void swapped()
    {
        asked = false;
        sizesAtSwap = sizesTold;
    }
    // After copies to the window: a copy to a window destroyed meanwhile raised an error.
    void lookForLoss(SDL_Window* _window);
    Bool lost() const { return windowLost; }
    Int width() const { return windowWidth; }
    Int height() const { return windowHeight; }

private:
    static int onEvent(void* _data, SDL_Event* _event);

    // The server was asked whether the window is still there, and no swap came since.
    Bool asked = false;
    Bool windowLost = false;
    Int windowWidth = 0;
    Int windowHeight = 0;
    // The sizes the window system told, each one other than the one before.
    SDL_Window* listened = nullptr;
    Int toldWidth = 0;
    Int toldHeight = 0;
    unsigned long sizesTold = 0;
    unsigned long sizesAtSwap = 0;
};

} // namespace Platform
} // namespace Engine
