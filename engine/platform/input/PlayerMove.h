#pragma once
// Whether a move of the window that the game did not ask for is the player's
// own: a drag of its frame, which the game leaves where the player put it, or
// the window manager's, which the game may put right.

namespace Engine {
namespace Platform {

// The pointer as the window system has it when the move is seen.
struct sPointerNow {
    int x = 0;
    int y = 0;
    // A button of the pointer is held.
    bool held = false;
};

// The window's client area on the screen and the frame round it.
struct sFramedWindow {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
};

// A move seen while a button is held, or with the pointer left on the frame
// (a manager may tell a drag only once the button is up, the pointer still on
// the title bar), is the player's. The pointer on the client area tells
// nothing: it rests there whenever the player uses the game.
bool movedByPlayer(const sPointerNow& _pointer, const sFramedWindow& _window);

} // namespace Platform
} // namespace Engine
