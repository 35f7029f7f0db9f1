/*
 * Tells a player's move from other moves: a held button settles it, otherwise the pointer must lie
 * on the ring between the framed outline and the client area.
 */
#include "engine/platform/input/PlayerMove.h"

namespace Engine {
namespace Platform {

namespace {

// Right and bottom are exclusive, so a rectangle of zero width or height holds no point.
bool inside(int _x, int _y, int _left, int _top, int _right, int _bottom)
{
    return _x >= _left && _x < _right && _y >= _top && _y < _bottom;
}

} // namespace

bool movedByPlayer(const sPointerNow& _pointer, const sFramedWindow& _window)
{
    if (_pointer.held)
        return true;
    const int right = _window.x + _window.width;
    const int bottom = _window.y + _window.height;
    const bool onFramed = inside(_pointer.x, _pointer.y, _window.x - _window.frameLeft, _window.y - _window.frameTop,
                                 right + _window.frameRight, bottom + _window.frameBottom);
    return onFramed && !inside(_pointer.x, _pointer.y, _window.x, _window.y, right, bottom);
}

} // namespace Platform
} // namespace Engine
