// Telling the player's drag of the window from the window manager's own move,
// by the pointer when the move is seen.

#include "engine/platform/input/PlayerMove.h"

#include <gtest/gtest.h>

namespace {

using Engine::Platform::movedByPlayer;
using Engine::Platform::sFramedWindow;
using Engine::Platform::sPointerNow;

TEST(PlayerMove, APointerOnTheFrameOrAHeldButtonMakesTheMoveThePlayers)
{
    // An 800x600 client area at 100,50 in a frame of 1, 20 (title bar), 1, 5.
    const sFramedWindow window{100, 50, 800, 600, 1, 20, 1, 5};
    struct sCase {
        const char* name;
        sPointerNow pointer;
        bool player;
    } cases[] = {
        {"released on the title bar", {400, 40, false}, true},
        {"on the title bar's first row", {400, 30, false}, true},
        {"on the left border", {99, 300, false}, true},
        {"on the lower right corner", {900, 654, false}, true},
        {"held anywhere", {5, 5, true}, true},
        {"held on the client area", {400, 300, true}, true},
        {"away from the window", {5, 5, false}, false},
        {"on the client area", {400, 300, false}, false},
        {"on the client area's first row", {400, 50, false}, false},
        {"just above the title bar", {400, 29, false}, false},
        {"just right of the frame", {901, 300, false}, false},
        {"just below the frame", {400, 655, false}, false},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(movedByPlayer(c.pointer, window), c.player) << c.name;
}

} // namespace
