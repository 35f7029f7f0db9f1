#pragma once
// The arithmetic of placing the logical drawing area on the screen: the centred
// 4:3 rectangle of full screen, the centred window, the window-or-full-screen
// decision, the projection, and the light directions of the 3D pass.

#include "engine/platform/gl/DeviceTypes.h"
#include "engine/util/MathUtils.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {

struct sScreenFit {
    Int fitWidth = 0;
    Int fitHeight = 0;
    Float scaleX = 1.0f;
    Float scaleY = 1.0f;
    Float offsetX = 0.0f;
    Float offsetY = 0.0f;
};

// The largest 4:3 rectangle inside the desktop, centred, and the scale that
// takes a width × height area into it.
sScreenFit fitToDesktop(Int _desktop_width, Int _desktop_height, Int _width, Int _height);

struct sFrameMargins {
    Int left = 0;
    Int top = 0;
    Int right = 0;
    Int bottom = 0;
};

// The fitted rectangle in whole pixels of the desktop.
Platform::sPresentRect shownRect(const sScreenFit& _fit);

// Whether a window with a client area of width × height and its frame fits the work area.
Bool windowFits(Int _width, Int _height, const sFrameMargins& _frame, Int _work_width, Int _work_height);

// The client area's left-top corner for a window centred in the work area; a
// frame that would start above or left of the screen is moved to 0.
void centreWindow(Int _width, Int _height, const sFrameMargins& _frame, Int _work_width,
                  Int _work_height, Int& _client_left, Int& _client_top);

// Left-handed orthographic projection of (0, 0)-(width, height), y down, z −8000..8000.
Matrix4x4 orthoProjection(Float _width, Float _height);

// Scale (scaleX, scaleY, 1) followed by translation (offsetX, offsetY, 0).
Matrix4x4 screenFitMatrix(const sScreenFit& _fit);

// A configured light direction as the device takes it: y flipped, brought to
// about unit length with one refinement step of a fast reciprocal square root.
Vector3 lightDirection(const Vector3& _configured);

} // namespace Engine
