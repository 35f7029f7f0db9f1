// Overdraw: quads that draw nothing are left out when they are batched, and
// the large ones are judged and noted for the pass that leaves out, when the
// frame ends, what later opaque quads hide (cHiddenQuads).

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
    cHiddenQuads::sQuadPlace place;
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
        hiddenQuads.cull(batchFrame(), occlusion, quadPlaces, culled);
        for (const cHiddenQuads::sPoints& points : culled.points)
            std::fill(indexOut + points.firstIndex, indexOut + points.firstIndex + 6, points.vertex);
        if (!culled.vertices.empty()) {
            reserveBatch(UInt(culled.vertices.size()), UInt(culled.indices.size()));
            std::copy(culled.vertices.begin(), culled.vertices.end(), vertexOut + m_output_vertex_counter);
            std::copy(culled.indices.begin(), culled.indices.end(), indexOut + indexCounter);
            m_output_vertex_counter += UInt(culled.vertices.size());
            indexCounter += UInt(culled.indices.size());
        }
        chunks.swap(culled.chunks);
    }
    occlusion.clear();
    quadPlaces.clear();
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
