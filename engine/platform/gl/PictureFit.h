#pragma once
// Where a picture of fixed size shows in a window (or screen) of any size: the
// largest rectangle of the picture's proportions, centred, the rest black. The
// device shows the picture there, and the pointer is read back through the
// same rectangle, so a click lands on what it shows.

#include "engine/platform/gl/DeviceTypes.h"
#include "engine/util/Vector.h"

namespace Engine {
namespace Platform {

// The rectangle (the window's pixels, y down) that a picture of
// `_picture_width` × `_picture_height` fills in a window of `_width` × `_height`.
sPresentRect fittedPicture(UInt _width, UInt _height, UInt _picture_width, UInt _picture_height);

// A point of the window (its pixels from the top left) as the point of the
// picture shown in `_shown`; and back. A point on the black around the picture
// maps outside it.
Vector2 windowToPicture(const Vector2& _point, const sPresentRect& _shown, UInt _picture_width,
                        UInt _picture_height);
Vector2 pictureToWindow(const Vector2& _point, const sPresentRect& _shown, UInt _picture_width,
                        UInt _picture_height);

} // namespace Platform
} // namespace Engine
