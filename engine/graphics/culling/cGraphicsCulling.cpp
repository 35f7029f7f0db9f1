// Overdraw: quads that draw nothing are left out when they are batched, quads
// hidden under later opaque ones when the frame ends, and a large quad that
// shows only in parts is cut to them. On a software rasterizer the frame's
// time goes to its pixels, so every pixel not drawn is time saved.

#include "engine/graphics/cGraphics.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using namespace Platform;

namespace {

Bool upright(const iGraphics::sSprite& _sprite)
{
    const iGraphics::sCorner(&c)[4] = _sprite.corners;
    // A broken quad (a damaged document's coordinates) is drawn as it is, never measured.
    for (Float v : {c[0].x, c[0].y, c[1].x, c[2].y, _sprite.u0, _sprite.v0, _sprite.u1, _sprite.v1})
        if (!std::isfinite(v) || std::fabs(v) > 1.0e7f)
            return false;
    return c[0].x == c[2].x && c[1].x == c[3].x && c[0].y == c[1].y && c[2].y == c[3].y;
}

Byte alphaOf(ULong _color)
{
    return Byte(_color >> 24);
}

// An upright sprite's edges on the screen (as given) and the image fractions at them.
cQuadLook::sQuad sampling(const iGraphics::sSprite& _sprite, Float _left, Float _top, Float _right, Float _bottom)
{
    cQuadLook::sQuad quad;
    quad.left = _left;
    quad.top = _top;
    quad.right = _right;
    quad.bottom = _bottom;
    quad.u0 = _sprite.u0;
    quad.v0 = _sprite.v0;
    quad.u1 = _sprite.u1;
    quad.v1 = _sprite.v1;
    return quad;
}

// Cut into parts, the quad samples its texture as it did whole.
Bool samplesAlike(const cQuadLook::sQuad& _quad, const sTextureBinding& _texture)
{
    // With no texture every sample is the same white.
    if (!_texture.texture)
        return true;
    return _texture.alpha && _texture.alpha->known() &&
           cQuadLook::texelCentred(_quad, _texture.alpha->getWidth(), _texture.alpha->getHeight());
}

} // namespace

cQuadLook::eLook cGraphics::spriteLook(const sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                                       Byte _alpha_ref) const
{
    // Multiplied or invisible pictures are neither nothing nor a cover.
    if (_render_type & (RT_MULTIPLY | RT_MULTIPLY_SMOOTH | RT_INVISIBLE))
        return cQuadLook::LOOK_UNKNOWN;
    // Drawn only where the stencil allows, a quad covers nothing for sure.
    const Bool masked = (_render_type & RT_MASK_TEST) != 0;
    // No blending and no alpha test: every pixel is replaced.
    if (_render_type & RT_OPAQUE)
        return masked ? cQuadLook::LOOK_UNKNOWN : cQuadLook::LOOK_OPAQUE;
    Byte least = 0xFF;
    Byte most = 0;
    for (const sCorner& corner : _sprite.corners) {
        least = std::min(least, alphaOf(corner.color));
        most = std::max(most, alphaOf(corner.color));
    }
    // The texel's alpha is multiplied by the vertex colour's.
    if (most == 0)
        return cQuadLook::LOOK_NOTHING;
    cQuadLook::eLook texels = cQuadLook::LOOK_OPAQUE;
    // With no texture the device samples white.
    if (_texture.texture) {
        if (!_texture.alpha || !upright(_sprite))
            return cQuadLook::LOOK_UNKNOWN;
        const sCorner(&c)[4] = _sprite.corners;
        Float left = c[0].x, top = c[0].y, right = c[1].x, bottom = c[2].y;
        mapForScreen(left, top);
        mapForScreen(right, bottom);
        cQuadLook::sQuad quad = sampling(_sprite, left, top, right, bottom);
        quad.linear = (_render_type & (RT_LINEAR | RT_ANISOTROPIC)) != 0;
        quad.wraps = (_render_type & RT_TILE) != 0;
        quad.fillsTexture = _texture.uScale == 1.0f && _texture.vScale == 1.0f;
        texels = cQuadLook::texels(quad, *_texture.alpha);
    }
    if (texels == cQuadLook::LOOK_NOTHING)
        return texels;
    // Full alpha passes any alpha test but one against full alpha itself.
    if (texels == cQuadLook::LOOK_OPAQUE && least == 0xFF && alphaTestRef(_render_type, _alpha_ref) < 0xFF &&
        !masked)
        return cQuadLook::LOOK_OPAQUE;
    return cQuadLook::LOOK_UNKNOWN;
}

cLookMemo::sVerdict cGraphics::judgeSprite(const sSprite& _sprite, const sTextureBinding& _texture,
                                           ULong _render_type, Byte _alpha_ref, ULong _shader) const
{
    const sCorner(&c)[4] = _sprite.corners;
    cLookMemo::sVerdict verdict;
    // A vertex program may put the quad anywhere.
    verdict.look = _shader ? cQuadLook::LOOK_UNKNOWN : spriteLook(_sprite, _texture, _render_type, _alpha_ref);
    // Left out whatever its place (see noteSprite): not measured.
    if (verdict.look == cQuadLook::LOOK_NOTHING && !(_render_type & (RT_MASK_WRITE | RT_MASK_CLEAR)))
        return verdict;
    if (_shader || _sprite.subdivisions != 1 || !upright(_sprite))
        return verdict;
    cOcclusion::sQuad& quad = verdict.quad;
    quad.left = std::min(c[0].x, c[1].x);
    quad.right = std::max(c[0].x, c[1].x);
    quad.top = std::min(c[0].y, c[2].y);
    quad.bottom = std::max(c[0].y, c[2].y);
    mapForScreen(quad.left, quad.top);
    mapForScreen(quad.right, quad.bottom);
    const cOcclusion::sPixels reach = cOcclusion::touched(quad);
    if (reach.area() < cOcclusion::kNoteArea)
        return verdict;
    verdict.noted = true;
    quad.opaque = verdict.look == cQuadLook::LOOK_OPAQUE;
    // Its stencil write is more than colour.
    quad.removable = !(_render_type & RT_MASK_WRITE);
    // One colour: the parts' triangles interpolate it as the whole quad's did.
    quad.cuttable = quad.removable && c[0].color == c[1].color && c[0].color == c[2].color &&
                    c[0].color == c[3].color && reach.area() >= cOcclusion::kCutArea &&
                    samplesAlike(sampling(_sprite, c[0].x < c[1].x ? quad.left : quad.right,
                                                   c[0].y < c[2].y ? quad.top : quad.bottom,
                                                   c[0].x < c[1].x ? quad.right : quad.left,
                                                   c[0].y < c[2].y ? quad.bottom : quad.top),
                                          _texture);
    return verdict;
}

Bool cGraphics::noteSprite(const sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                           Byte _alpha_ref, ULong _shader)
{
    // A quad judged in its place last frame, with everything the judgement reads
    // the same, is judged the same: a still screen samples no texels.
    const cLookMemo::sVerdict* kept =
        lookMemo.next(cLookMemo::sInput(_sprite, _texture, _render_type, _alpha_ref, _shader));
    cLookMemo::sVerdict judged;
    if (!kept) {
        judged = judgeSprite(_sprite, _texture, _render_type, _alpha_ref, _shader);
        lookMemo.keep(judged);
    }
    const cLookMemo::sVerdict& verdict = kept ? *kept : judged;
    if (verdict.look == cQuadLook::LOOK_NOTHING) {
        // A stencil write counts even where nothing shows; a stencil clear
        // happens with its chunk, which must then keep some other quad.
        const Bool clears = (_render_type & RT_MASK_CLEAR) && current.primitiveCount == 0;
        if (!(_render_type & RT_MASK_WRITE) && !clears)
            return false;
    }
    if (verdict.look != cQuadLook::LOOK_OPAQUE)
        current.opaqueQuads = false;
    if (!verdict.noted)
        return true;
    sQuadPlace place;
    place.chunk = UInt(chunks.size());
    place.firstIndex = indexCounter;
    place.firstVertex = m_output_vertex_counter;
    occlusion.add(verdict.quad);
    quadPlaces.push_back(place);
    return true;
}

void cGraphics::cullHidden()
{
    if (cullingFrame && !wireframe && !occlusion.empty()) {
        occlusion.resolve(occlusionResult);
        for (UInt q : occlusionResult.hidden) {
            const sQuadPlace& place = quadPlaces[q];
            // Its two triangles become points: nothing is drawn, the chunk's counts stay.
            const UInt16 first = UInt16(place.firstVertex - chunks[place.chunk].minVertexIndex);
            std::fill(indexOut + place.firstIndex, indexOut + place.firstIndex + 6, first);
        }
        for (const cOcclusion::sResult::sCut& cut : occlusionResult.cuts) {
            sChunk& chunk = chunks[quadPlaces[cut.quad].chunk];
            // Only a quad drawn alone may be replaced by its parts in its place.
            if (chunk.primitiveCount == 2 && chunk.startIndex == quadPlaces[cut.quad].firstIndex &&
                cut.partCount * 4 <= 65536)
                writeParts(chunk, cut.quad, occlusionResult.parts.data() + cut.firstPart, cut.partCount);
        }
    }
    occlusion.clear();
    quadPlaces.clear();
}

void cGraphics::writeParts(sChunk& _chunk, UInt _quad, const cOcclusion::sPixels* _parts, UInt _count)
{
    const UInt count = _count;
    const UInt firstVertex = quadPlaces[_quad].firstVertex;
    // The quad as written: top left, top right, bottom left, bottom right.
    const sBatchVertex v[4] = {vertexOut[firstVertex], vertexOut[firstVertex + 1], vertexOut[firstVertex + 2],
                               vertexOut[firstVertex + 3]};
    const cOcclusion::sPixels whole = cOcclusion::touched(occlusion.quad(_quad));
    reserveBatch(4 * count, 6 * count);
    const UInt first = m_output_vertex_counter;
    const UInt startIndex = indexCounter;
    // Outer edges stay where they were; inner ones fall between pixel centres,
    // where no pixel can go either way. Coordinates between are the whole
    // quad's, interpolated as the rasterizer would.
    auto along = [](Float _p0, Float _p1, Float _q0, Float _q1, Int _pixel, Int _outer, Bool _low, Float& _p,
                    Float& _q) {
        const Bool first = (_p0 <= _p1) == _low;
        if (_pixel == _outer) {
            _p = first ? _p0 : _p1;
            _q = first ? _q0 : _q1;
            return;
        }
        _p = Float(_pixel) - 0.5f;
        _q = Float(double(_q0) + (double(_p) - double(_p0)) * (double(_q1) - double(_q0)) / (double(_p1) - double(_p0)));
    };
    sBatchVertex* out = vertexOut + first;
    UInt16* index = indexOut + startIndex;
    for (UInt i = 0; i < count; ++i) {
        const cOcclusion::sPixels& part = _parts[i];
        Float x0, x1, y0, y1, u0, u1, t0, t1;
        along(v[0].x, v[1].x, v[0].u, v[1].u, part.x0, whole.x0, true, x0, u0);
        along(v[0].x, v[1].x, v[0].u, v[1].u, part.x1, whole.x1, false, x1, u1);
        along(v[0].y, v[2].y, v[0].v, v[2].v, part.y0, whole.y0, true, y0, t0);
        along(v[0].y, v[2].y, v[0].v, v[2].v, part.y1, whole.y1, false, y1, t1);
        const ULong color = v[0].color;
        out[0] = {x0, y0, 0.0f, color, u0, t0};
        out[1] = {x1, y0, 0.0f, color, u1, t0};
        out[2] = {x0, y1, 0.0f, color, u0, t1};
        out[3] = {x1, y1, 0.0f, color, u1, t1};
        const UInt16 g = UInt16(4 * i);
        for (UInt16 k : {g, UInt16(g + 2), UInt16(g + 1), UInt16(g + 1), UInt16(g + 2), UInt16(g + 3)})
            *index++ = k;
        out += 4;
    }
    m_output_vertex_counter += 4 * count;
    indexCounter += 6 * count;
    _chunk.minVertexIndex = first;
    _chunk.startIndex = startIndex;
    _chunk.vertexCount = 4 * count;
    _chunk.primitiveCount = 2 * count;
}

Bool cGraphics::writesMaskWithPicture(const sChunk& _chunk) const
{
    // Every fragment has full alpha, so the stencil pass's alpha test passes
    // exactly where the picture draws, and the picture's blending replaces:
    // writing the stencil while drawing the picture gives both the same.
    const ULong rt = _chunk.renderType;
    return cullingFrame && !wireframe && _chunk.opaqueQuads && (rt & RT_MASK_WRITE) &&
           !(rt & (RT_OPAQUE | RT_MASK_TEST | RT_INVISIBLE | RT_MULTIPLY | RT_MULTIPLY_SMOOTH)) && !_chunk.unit &&
           !_chunk.pyroData && !_chunk.shader && !_chunk.primitiveType;
}

} // namespace Engine
