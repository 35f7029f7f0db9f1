/*
 * Fits a picture into a window by integer arithmetic and maps points between the two by shifting
 * and scaling with the resulting rectangle.
 */
#include "engine/platform/gl/PictureFit.h"

namespace Engine {
namespace Platform {

sPresentRect fittedPicture(UInt _width, UInt _height, UInt _picture_width, UInt _picture_height)
{
    if (!_picture_width || !_picture_height)
        return {0, 0, _width, _height};
    // Compared across, so that a window of the picture's proportions is filled
    // whole, without a rounding's line of black.
    const unsigned long long across = static_cast<unsigned long long>(_width) * _picture_height;
    const unsigned long long down = static_cast<unsigned long long>(_height) * _picture_width;
    sPresentRect shown;
    // A 640 by 480 picture in a 1920 by 1080 window gives 921600 across and 691200 down: the
    // height is filled, the width is 691200 / 480 = 1440, and x becomes 240.
    if (across <= down) {
        shown.width = _width;
        shown.height = UInt(across / _picture_width);
    } else {
        shown.width = UInt(down / _picture_height);
        shown.height = _height;
    }
    // An odd pixel left over goes to the right or the bottom.
    shown.x = (_width - shown.width) / 2;
    shown.y = (_height - shown.height) / 2;
    return shown;
}

Vector2 windowToPicture(const Vector2& _point, const sPresentRect& _shown, UInt _picture_width, UInt _picture_height)
{
    // An empty rectangle would divide by zero, so the point comes back unchanged.
    if (!_shown.width || !_shown.height)
        return _point;
    return {(_point.x - Float(_shown.x)) * Float(_picture_width) / Float(_shown.width),
            (_point.y - Float(_shown.y)) * Float(_picture_height) / Float(_shown.height)};
}

Vector2 pictureToWindow(const Vector2& _point, const sPresentRect& _shown, UInt _picture_width, UInt _picture_height)
{
    if (!_picture_width || !_picture_height)
        return _point;
    return {Float(_shown.x) + _point.x * Float(_shown.width) / Float(_picture_width),
            Float(_shown.y) + _point.y * Float(_shown.height) / Float(_picture_height)};
}

} // namespace Platform
} // namespace Engine
