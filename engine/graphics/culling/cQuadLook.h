#pragma once
// What an upright textured quad puts on the screen, judged from the texels it
// samples: nothing at all (every sampled texel has alpha 0), an opaque
// rectangle (every one has full alpha), or neither, or not known.

#include "engine/graphics/culling/cAlphaCoverage.h"

namespace Engine {

class cQuadLook {
public:
    enum eLook { LOOK_UNKNOWN, LOOK_NOTHING, LOOK_OPAQUE };

    // Edges in the batch's coordinates (pixel centres on whole numbers) and
    // the image fractions sampled at them; left/top may lie right/below.
    struct sQuad {
        Float left = 0.0f;
        Float top = 0.0f;
        Float right = 0.0f;
        Float bottom = 0.0f;
        Float u0 = 0.0f;
        Float v0 = 0.0f;
        Float u1 = 1.0f;
        Float v1 = 1.0f;
        Bool linear = false;
        // Coordinates wrap or mirror outside the image instead of clamping.
        Bool wraps = false;
        // The image fills its device texture, so clamping or wrapping stays inside it.
        Bool fillsTexture = true;
    };

    static eLook texels(const sQuad& _quad, const cAlphaCoverage& _alpha);

    // Every pixel centre samples a texel centre of an image `_width` × `_height`
    // (one texel a pixel, edges aligned): the sampled texels then do not hang
    // on the last bit of an interpolated coordinate, so drawing the quad in
    // parts samples exactly what the whole quad did.
    static Bool texelCentred(const sQuad& _quad, UInt _width, UInt _height);

    // The texels [_first, _last] the pixel centres between the edges `_a`,
    // `_b` sample, where the texel coordinates are `_t0`, `_t1`. False when
    // they are not known to lie inside the `_size` texels.
    static Bool footprint(Float _a, Float _b, Float _t0, Float _t1, UInt _size, const sQuad& _sampling,
                          UInt& _first, UInt& _last);

    // One axis of an upright quad drawn with point sampling: its edges `_a`,
    // `_b` and the texture coordinates `_t0`, `_t1` at them (fractions of
    // `_size` texels; 0 for no texture, which samples one colour). Replaced by
    // those of the quad that draws the same pixels with the same texels: edges
    // midway between pixel centres, the first pixel sampling its texel's
    // centre. Quads a part of a pixel apart that light the same pixels with the
    // same texels come out alike. False, leaving them, where a pixel centre or
    // a texel edge lies too near for the rasterizer's rounding to be known, or
    // where a pixel does not step one texel.
    static Bool pixelAligned(Float& _a, Float& _b, Float& _t0, Float& _t1, UInt _size);
};

} // namespace Engine
