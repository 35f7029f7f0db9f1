#include "engine/graphics/culling/cQuadLook.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

// As in cOcclusion: a pixel centre this close to an edge may fall either way.
constexpr double kEdgeSlack = 1.0 / 64.0;
// A texel whose filter weight is below this share can move no 8-bit channel,
// so a neighbour sampled only that lightly is not counted.
constexpr double kWeightSlack = 1.0 / 4096.0;

} // namespace

Bool cQuadLook::footprint(Float _a, Float _b, Float _t0, Float _t1, UInt _size, const sQuad& _sampling,
                          UInt& _first, UInt& _last)
{
    double a = _a, b = _b, t0 = _t0, t1 = _t1;
    if (a > b) {
        std::swap(a, b);
        std::swap(t0, t1);
    }
    if (b - a <= 0.0 || _size == 0)
        return false;
    const double firstPixel = std::ceil(a - kEdgeSlack);
    const double lastPixel = std::ceil(b + kEdgeSlack) - 1.0;
    if (lastPixel < firstPixel)
        return false;
    const double slope = (t1 - t0) / (b - a);
    const double s0 = t0 + (firstPixel - a) * slope;
    const double s1 = t0 + (lastPixel - a) * slope;
    const double low = std::min(s0, s1);
    const double high = std::max(s0, s1);
    double k0, k1;
    if (_sampling.linear) {
        // Bilinear filtering reads the texels either side of the sample less half a texel.
        k0 = std::floor(low - 0.5 + kWeightSlack);
        k1 = std::ceil(high - 0.5 - kWeightSlack);
    } else {
        k0 = std::floor(low - kWeightSlack);
        k1 = std::floor(high + kWeightSlack);
    }
    const double size = double(_size);
    if (k0 < 0.0 || k1 > size - 1.0) {
        // Past the image lie the device texture's unknown pads.
        if (!_sampling.fillsTexture)
            return false;
        if (!_sampling.wraps) {
            // Clamped to the edge texels.
            k0 = std::clamp(k0, 0.0, size - 1.0);
            k1 = std::clamp(k1, 0.0, size - 1.0);
        } else {
            k0 = 0.0;
            k1 = size - 1.0;
        }
    }
    _first = UInt(k0);
    _last = UInt(k1);
    return true;
}

Bool cQuadLook::texelCentred(const sQuad& _quad, UInt _width, UInt _height)
{
    auto axis = [](Float _a, Float _b, Float _t0, Float _t1) {
        const double span = double(_b) - double(_a);
        const double texels = double(_t1) - double(_t0);
        if (span == 0.0 || std::abs(std::abs(texels) - std::abs(span)) > 1e-3)
            return false;
        const double first = std::ceil(std::min(double(_a), double(_b)) - kEdgeSlack);
        const double s = double(_t0) + (first - double(_a)) * texels / span;
        return std::abs(s - std::floor(s) - 0.5) < 1e-3;
    };
    return axis(_quad.left, _quad.right, _quad.u0 * Float(_width), _quad.u1 * Float(_width)) &&
           axis(_quad.top, _quad.bottom, _quad.v0 * Float(_height), _quad.v1 * Float(_height));
}

Bool cQuadLook::pixelAligned(Float& _a, Float& _b, Float& _t0, Float& _t1, UInt _size)
{
    const double a = _a, b = _b;
    if (!(std::abs(a) < 1.0e7 && std::abs(b) < 1.0e7) || a == b)
        return false;
    // Pixel centres lie on whole numbers; an edge admits those at or right of
    // its left (top) side and left of its right (bottom) side.
    const auto nearWhole = [](double _v) { return std::abs(_v - std::round(_v)) < kEdgeSlack; };
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    if (nearWhole(low) || nearWhole(high))
        return false;
    const double first = std::ceil(low);
    const double end = std::ceil(high);
    if (end <= first)
        return false;
    const double lowEdge = first - 0.5;
    const double highEdge = end - 0.5;
    const double newA = a < b ? lowEdge : highEdge;
    const double newB = a < b ? highEdge : lowEdge;
    if (_size == 0) {
        _a = Float(newA);
        _b = Float(newB);
        _t0 = 0.0f;
        _t1 = 0.0f;
        return true;
    }
    const double size = double(_size);
    const double t0 = double(_t0) * size;
    const double t1 = double(_t1) * size;
    if (!(std::abs(t0) < 1.0e7 && std::abs(t1) < 1.0e7))
        return false;
    const double step = (t1 - t0) / (b - a);
    const double sign = step < 0.0 ? -1.0 : 1.0;
    // A step a little off one texel drifts across the quad; the drift counts
    // against the margin from the texel edges.
    const double drift = std::abs(std::abs(step) - 1.0) * (end - first);
    if (drift > kEdgeSlack)
        return false;
    const double sample = t0 + (first - a) * step;
    const double texel = std::floor(sample);
    const double within = sample - texel;
    if (within < kEdgeSlack + drift || within > 1.0 - kEdgeSlack - drift)
        return false;
    const double centre = texel + 0.5;
    _a = Float(newA);
    _b = Float(newB);
    _t0 = Float((centre + (newA - first) * sign) / size);
    _t1 = Float((centre + (newB - first) * sign) / size);
    return true;
}

cQuadLook::eLook cQuadLook::texels(const sQuad& _quad, const cAlphaCoverage& _alpha)
{
    if (!_alpha.known())
        return LOOK_UNKNOWN;
    const Float w = Float(_alpha.getWidth());
    const Float h = Float(_alpha.getHeight());
    UInt x0, x1, y0, y1;
    if (!footprint(_quad.left, _quad.right, _quad.u0 * w, _quad.u1 * w, _alpha.getWidth(), _quad, x0, x1) ||
        !footprint(_quad.top, _quad.bottom, _quad.v0 * h, _quad.v1 * h, _alpha.getHeight(), _quad, y0, y1))
        return LOOK_UNKNOWN;
    const cAlphaCoverage::sSummary summary = _alpha.summarize(x0, y0, x1, y1);
    if (!summary.anyVisible)
        return LOOK_NOTHING;
    return summary.allOpaque ? LOOK_OPAQUE : LOOK_UNKNOWN;
}

} // namespace Engine
