#include "engine/graphics/culling/cOverdrawCulling.h"

#include <algorithm>

namespace Engine {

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

void cOverdrawCulling::beginFrame()
{
    cover = 0;
    covered = false;
    frameCulls = enabled;
    memo.beginFrame();
    // A frame left open leaves its notes behind.
    occlusion.clear();
    places.clear();
}

void cOverdrawCulling::endFrame()
{
    lastCovered = covered;
    lastCover = cover;
}

void cOverdrawCulling::noteCover(const iGraphics::sSprite& _sprite, ULong _render_type, UInt _chunk, Int _width,
                                 Int _height)
{
    // Blended, tested, masked or invisible pictures let what is under them count.
    if (!(_render_type & RT_OPAQUE) ||
        (_render_type & (RT_MULTIPLY | RT_MULTIPLY_SMOOTH | RT_MASK_WRITE | RT_MASK_TEST | RT_INVISIBLE)))
        return;
    // An upright rectangle, corners in the sprite's order: top left, top right,
    // bottom left, bottom right.
    const iGraphics::sCorner(&c)[4] = _sprite.corners;
    if (c[0].x != c[2].x || c[1].x != c[3].x || c[0].y != c[1].y || c[2].y != c[3].y)
        return;
    const Float left = std::min(c[0].x, c[1].x);
    const Float right = std::max(c[0].x, c[1].x);
    const Float top = std::min(c[0].y, c[2].y);
    const Float bottom = std::max(c[0].y, c[2].y);
    // In the logical picture's pixels, wherever it is shown.
    if (left <= 0.0f && top <= 0.0f && right >= Float(_width) && bottom >= Float(_height)) {
        cover = _chunk;
        covered = true;
    }
}

cQuadLook::eLook cOverdrawCulling::look(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture,
                                        ULong _render_type, Byte _alpha_ref)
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
    for (const iGraphics::sCorner& corner : _sprite.corners) {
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
        const iGraphics::sCorner(&c)[4] = _sprite.corners;
        Float left = c[0].x, top = c[0].y, right = c[1].x, bottom = c[2].y;
        sBatchVertex::mapForScreen(left, top);
        sBatchVertex::mapForScreen(right, bottom);
        cQuadLook::sQuad quad = sampling(_sprite, left, top, right, bottom);
        quad.linear = (_render_type & (RT_LINEAR | RT_ANISOTROPIC)) != 0;
        quad.wraps = (_render_type & RT_TILE) != 0;
        quad.fillsTexture = _texture.uScale == 1.0f && _texture.vScale == 1.0f;
        texels = cQuadLook::texels(quad, *_texture.alpha);
    }
    if (texels == cQuadLook::LOOK_NOTHING)
        return texels;
    // Full alpha passes any alpha test but one against full alpha itself.
    if (texels == cQuadLook::LOOK_OPAQUE && least == 0xFF &&
        sBatchChunk::alphaTestRef(_render_type, _alpha_ref) < 0xFF && !masked)
        return cQuadLook::LOOK_OPAQUE;
    return cQuadLook::LOOK_UNKNOWN;
}

cLookMemo::sVerdict cOverdrawCulling::judge(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture,
                                            ULong _render_type, Byte _alpha_ref, ULong _shader)
{
    const iGraphics::sCorner(&c)[4] = _sprite.corners;
    cLookMemo::sVerdict verdict;
    // A vertex program may put the quad anywhere.
    verdict.look = _shader ? cQuadLook::LOOK_UNKNOWN : look(_sprite, _texture, _render_type, _alpha_ref);
    // Left out whatever its place (see note): not measured.
    if (verdict.look == cQuadLook::LOOK_NOTHING && !(_render_type & (RT_MASK_WRITE | RT_MASK_CLEAR)))
        return verdict;
    if (_shader || _sprite.subdivisions != 1 || !upright(_sprite))
        return verdict;
    cOcclusion::sQuad& quad = verdict.quad;
    quad.left = std::min(c[0].x, c[1].x);
    quad.right = std::max(c[0].x, c[1].x);
    quad.top = std::min(c[0].y, c[2].y);
    quad.bottom = std::max(c[0].y, c[2].y);
    sBatchVertex::mapForScreen(quad.left, quad.top);
    sBatchVertex::mapForScreen(quad.right, quad.bottom);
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

Bool cOverdrawCulling::note(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                            Byte _alpha_ref, ULong _shader, const sPlace& _place, sBatchChunk& _open)
{
    // A quad judged in its place last frame, with everything the judgement reads
    // the same, is judged the same: a still screen samples no texels.
    const cLookMemo::sVerdict* kept = memo.next(cLookMemo::sInput(_sprite, _texture, _render_type, _alpha_ref, _shader));
    cLookMemo::sVerdict judged;
    if (!kept) {
        judged = judge(_sprite, _texture, _render_type, _alpha_ref, _shader);
        memo.keep(judged);
    }
    const cLookMemo::sVerdict& verdict = kept ? *kept : judged;
    if (verdict.look == cQuadLook::LOOK_NOTHING) {
        // A stencil write counts even where nothing shows; a stencil clear
        // happens with its chunk, which must then keep some other quad.
        const Bool clears = (_render_type & RT_MASK_CLEAR) && _open.primitiveCount == 0;
        if (!(_render_type & RT_MASK_WRITE) && !clears)
            return false;
    }
    if (verdict.look != cQuadLook::LOOK_OPAQUE)
        _open.opaqueQuads = false;
    if (!verdict.noted)
        return true;
    occlusion.add(verdict.quad);
    places.push_back(_place);
    return true;
}

cHiddenQuads::sOutput* cOverdrawCulling::cullHidden(const sBatchFrame& _frame)
{
    cHiddenQuads::sOutput* out = nullptr;
    if (frameCulls && !_frame.wireframe && !occlusion.empty()) {
        hiddenQuads.cull(_frame, occlusion, places, culled);
        out = &culled;
    }
    dropNotes();
    return out;
}

void cOverdrawCulling::dropNotes()
{
    occlusion.clear();
    places.clear();
}

Bool cOverdrawCulling::writesMaskWithPicture(const sBatchChunk& _chunk, Bool _wireframe) const
{
    // Every fragment has full alpha, so the stencil pass's alpha test passes
    // exactly where the picture draws, and the picture's blending replaces:
    // writing the stencil while drawing the picture gives both the same.
    const ULong rt = _chunk.renderType;
    return frameCulls && !_wireframe && _chunk.opaqueQuads && (rt & RT_MASK_WRITE) &&
           !(rt & (RT_OPAQUE | RT_MASK_TEST | RT_INVISIBLE | RT_MULTIPLY | RT_MULTIPLY_SMOOTH)) && !_chunk.unit &&
           !_chunk.pyroData && !_chunk.shader && !_chunk.primitiveType;
}

} // namespace Engine
