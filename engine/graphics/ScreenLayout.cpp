/*
 * Works out where the logical picture goes on the desktop, its matrices, and the device's form of
 * a light direction. The functions share no state: the result of fitToDesktop is meant for
 * shownRect and screenFitMatrix, while windowFits and centreWindow serve the windowed case.
 */
#include "engine/graphics/ScreenLayout.h"

#include <algorithm>
#include <cstring>

namespace Engine {

sScreenFit fitToDesktop(Int _desktop_width, Int _desktop_height, Int _width, Int _height)
{
    sScreenFit fit;
    // A 1920 × 1080 desktop gives 1440 × 1080; an 800 × 600 area then scales by 1.8, with offsets
    // 240 and 0.
    fit.fitWidth = std::min(_desktop_width, Int(Float(_desktop_height) * 4.0f / 3.0f));
    fit.fitHeight = std::min(_desktop_height, Int(Float(_desktop_width) * 0.75f));
    // A side of zero or less keeps the default scale of 1 instead of being divided by.
    if (_width > 0)
        fit.scaleX = Float(fit.fitWidth) / Float(_width);
    if (_height > 0)
        fit.scaleY = Float(fit.fitHeight) / Float(_height);
    fit.offsetX = Float(_desktop_width - fit.fitWidth) * 0.5f;
    fit.offsetY = Float(_desktop_height - fit.fitHeight) * 0.5f;
    return fit;
}

Platform::sPresentRect shownRect(const sScreenFit& _fit)
{
    return {UInt(std::max(0.0f, _fit.offsetX)), UInt(std::max(0.0f, _fit.offsetY)), UInt(std::max(0, _fit.fitWidth)),
            UInt(std::max(0, _fit.fitHeight))};
}

Bool windowFits(Int _width, Int _height, const sFrameMargins& _frame, Int _work_width, Int _work_height)
{
    return _work_width >= _width + _frame.left + _frame.right &&
           _work_height >= _height + _frame.top + _frame.bottom;
}

void centreWindow(Int _width, Int _height, const sFrameMargins& _frame, Int _work_width,
                  Int _work_height, Int& _client_left, Int& _client_top)
{
    _client_left = Int(Float(_work_width - _width) * 0.5f);
    _client_top = Int(Float(_work_height - _height) * 0.5f);
    const Int windowLeft = _client_left - _frame.left;
    const Int windowTop = _client_top - _frame.top;
    // The centring ignored the frame: a client top of 10 under a 30 pixel top margin starts the
    // frame at −20, so the client moves to 30.
    if (windowLeft < 0)
        _client_left -= windowLeft;
    if (windowTop < 0)
        _client_top -= windowTop;
}

Matrix4x4 orthoProjection(Float _width, Float _height)
{
    const Float zNear = -8000.0f;
    const Float zFar = 8000.0f;
    Matrix4x4 m{};
    m.m[0][0] = 2.0f / _width;
    m.m[1][1] = -2.0f / _height;
    m.m[2][2] = 1.0f / (zFar - zNear);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    // Together with m[2][2] this takes z −8000 to 0, 0 to 0.5 and 8000 to 1.
    m.m[3][2] = zNear / (zNear - zFar);
    m.m[3][3] = 1.0f;
    return m;
}

Matrix4x4 screenFitMatrix(const sScreenFit& _fit)
{
    Matrix4x4 m{};
    m.m[0][0] = _fit.scaleX;
    m.m[1][1] = _fit.scaleY;
    m.m[2][2] = 1.0f;
    m.m[3][0] = _fit.offsetX;
    m.m[3][1] = _fit.offsetY;
    m.m[3][3] = 1.0f;
    return m;
}

Vector3 lightDirection(const Vector3& _configured)
{
    const Vector3 d(_configured.x, -_configured.y, _configured.z);
    const Float s = d.x * d.x + d.y * d.y + d.z * d.z;
    std::uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    // The first estimate of 1/√s and a single refinement: close to unit length,
    // not exactly (the lights are shaded with it as it is).
    const std::uint32_t estimate = (0xBE800000u - bits) >> 1;
    Float r;
    std::memcpy(&r, &estimate, sizeof r);
    // For s = 2 the estimate 0.75 becomes about 0.706, against the exact 0.707. A zero vector
    // stays zero, because r is finite.
    r = r * (1.47f - 0.47f * s * r * r);
    return Vector3(d.x * r, d.y * r, d.z * r);
}

} // namespace Engine
