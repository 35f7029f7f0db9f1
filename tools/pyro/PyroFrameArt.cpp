/*
 * Draws the particle pictures by mapping each pixel to a point of the square -1..1 and asking the
 * chosen shape how much it covers there. draw() finds the shape's function by name, scales the
 * colour's alpha by the coverage and gives every pixel the same red, green and blue.
 */
#include "tools/pyro/PyroFrameArt.h"

#include "engine/util/cString.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace PyroTools {

using namespace Engine;

namespace {

using fCoverage = std::function<double(double x, double y)>;

double clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

// Coverage over the square -1..1 of each shape.
const std::map<String, fCoverage>& shapes()
{
    static const std::map<String, fCoverage> table = {
        {"dot", [](double x, double y) { return std::pow(clamp01(1 - std::hypot(x, y)), 2); }},
        {"ring", [](double x, double y) { return clamp01(1 - std::fabs(std::hypot(x, y) - 0.7) / 0.2); }},
        {"star",
         [](double x, double y) {
             const double r = std::hypot(x, y);
             const double rays = std::max(clamp01(1 - std::fabs(x) * 8), clamp01(1 - std::fabs(y) * 8));
             return clamp01(1 - r) * std::max(rays, clamp01(1 - r * 3));
         }},
        {"spark", [](double x, double y) { return clamp01(1 - std::fabs(x)) * clamp01(1 - std::fabs(y) * 4); }},
        {"square", [](double, double) { return 1.0; }},
    };
    return table;
}

} // namespace

TgaImage PyroFrameArt::draw(const String& shape, UInt size, ULong argb)
{
    const auto found = shapes().find(shape);
    if (found == shapes().end())
        throw cString("unknown frame shape \"" + shape + "\"");
    if (size < 1 || size > 256)
        throw cString("frame size must be 1 to 256");
    TgaImage image(size, size);
    const double alpha = double(argb >> 24);
    for (UInt y = 0; y < size; ++y) {
        // With size 4 the centres fall at -0.75, -0.25, 0.25 and 0.75 on both axes.
        for (UInt x = 0; x < size; ++x) {
            // Pixel centres, so that the picture is symmetric.
            const double fx = (x + 0.5) / size * 2 - 1;
            const double fy = (y + 0.5) / size * 2 - 1;
            // With an alpha of 200, a ring pixel at distance 0.8 has coverage 1 - 0.1 / 0.2 = 0.5
            // and gets 100. The clamp keeps the result within one byte, so the shift below can't
            // lose bits.
            const ULong a = ULong(std::lround(alpha * clamp01(found->second(fx, fy))));
            image.at(x, y) = a << 24 | (argb & 0xFFFFFFu);
        }
    }
    return image;
}

} // namespace PyroTools
