#pragma once
// The renderer's overdraw culling, a frame at a time. While a frame is batched
// it leaves out the quads that draw nothing, judges the large ones and notes
// where they lie, and keeps where the frame's last opaque picture covering the
// whole screen lies (the chunks before it are neither compared nor drawn). When
// the frame is drawn it leaves out what later opaque quads hide (cHiddenQuads)
// and cuts large quads to the parts that show.
//
// Everything it keeps belongs to the frame and starts afresh when the next
// begins; only the judgements of the last frame's quads (which a still frame
// takes again) and the last ended frame's cover are kept past it. It needs no
// device: it reads the sprites and the closed frame, and says what to leave
// out; the renderer writes and draws.

#include "engine/graphics/culling/cHiddenQuads.h"
#include "engine/graphics/culling/cLookMemo.h"
#include "engine/graphics/culling/cOcclusion.h"
#include "engine/graphics/culling/cQuadLook.h"
#include "engine/graphics/iGraphics.h"
#include "engine/graphics/sBatchChunk.h"
#include "engine/graphics/sBatchFrame.h"
#include "engine/graphics/sTextureBinding.h"

#include <cmath>
#include <vector>

namespace Engine {

class cOverdrawCulling {
public:
    // Where a sprite is written in the batch: its chunk's number, its first index and vertex.
    using sPlace = cHiddenQuads::sQuadPlace;

    // On by default; a frame takes the setting it had when it began.
    void setEnabled(Bool _on) { enabled = _on; }
    Bool isEnabled() const { return enabled; }

    // A frame begins: it culls when the setting is on; no cover and no note of
    // the last frame's is left (nor of one left open).
    void beginFrame();
    // The frame ended (drawn or not): its cover becomes the last frame's.
    void endFrame();
    // Whether this frame culls.
    Bool culls() const { return frameCulls; }

    // Notes the sprite, about to be written into the frame's `_chunk`th chunk,
    // as an opaque picture covering the whole `_width` × `_height` screen where
    // it is one. The sprite has no shader.
    void noteCover(const iGraphics::sSprite& _sprite, ULong _render_type, UInt _chunk, Int _width, Int _height);
    // Chunks before this one lie under the frame's cover (0: none).
    UInt coverChunk() const { return cover; }
    // Some opaque picture of the frame covers the whole screen: no pixel keeps the clear colour.
    Bool screenCovered() const { return covered; }
    // Whether a chunk at `_position` of the last ended frame lay under its cover.
    Bool underLastCover(Long _position) const { return lastCovered && _position < Long(lastCover); }

    // Whether the culling leaves out a sprite about to be written at `_place`
    // into `_open`, the open chunk (it draws nothing); a large one is judged and
    // noted. The open chunk learns whether its quads all draw full alpha.
    // Inlined where sprites are batched: per sprite, a call and its register
    // saves cost about a tenth of the sprite.
    [[gnu::always_inline]] Bool leavesOut(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                   Byte _alpha_ref, ULong _shader, const sPlace& _place, sBatchChunk& _open)
    {
        if (judges(_sprite, _texture, _render_type))
            return !note(_sprite, _texture, _render_type, _alpha_ref, _shader, _place, _open);
        return leavesOutUnjudged(_sprite, _render_type, _shader, _open);
    }
    // Whether the culling judges the quad, and notes it for the hidden ones: a
    // small untextured quad costs the rasterizer less than judging it.
    [[gnu::always_inline]] static Bool judges(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type)
    {
        const iGraphics::sCorner(&c)[4] = _sprite.corners;
        // The sides from the first corner, as the quad's vertices are written from them.
        const FloatPair d1 = cornerAt(c[1]) - cornerAt(c[0]);
        const FloatPair d2 = cornerAt(c[2]) - cornerAt(c[0]);
        const Float area = std::fabs(d1[0] * d2[1] - d1[1] * d2[0]);
        return _texture.texture || area >= Float(cOcclusion::kNoteArea) || (_render_type & RT_MASK_WRITE);
    }
    // A quad the culling does not judge is only left out when its corners are
    // all transparent, and it is never noted.
    [[gnu::always_inline]] static Bool leavesOutUnjudged(const iGraphics::sSprite& _sprite, ULong _render_type, ULong _shader,
                                  sBatchChunk& _open)
    {
        const iGraphics::sCorner(&c)[4] = _sprite.corners;
        _open.opaqueQuads = false;
        if (_shader || (_render_type & (RT_MULTIPLY | RT_MULTIPLY_SMOOTH | RT_INVISIBLE | RT_OPAQUE)))
            return false;
        // A stencil clear happens with its chunk, which must then keep some quad.
        if ((_render_type & RT_MASK_CLEAR) && _open.primitiveCount == 0)
            return false;
        return ((c[0].color | c[1].color | c[2].color | c[3].color) >> 24) == 0;
    }

    // The closed frame is drawn: what of it the noted quads hide, which the
    // renderer writes into the frame (the parts' vertices and indices after
    // its own, and the chunks in place of its chunks); null when nothing
    // changes. The notes are spent either way.
    cHiddenQuads::sOutput* cullHidden(const sBatchFrame& _frame);
    // The closed frame is not drawn: its notes are dropped.
    void dropNotes();

    // The chunk's stencil write draws the same as its picture: one pass does both.
    Bool writesMaskWithPicture(const sBatchChunk& _chunk, Bool _wireframe) const;

    // The judgements kept for a still frame.
    const cLookMemo& lookMemo() const { return memo; }

private:
    // Two floats (x and y) computed side by side.
    using FloatPair = Float __attribute__((vector_size(8)));
    static FloatPair cornerAt(const iGraphics::sCorner& _corner) { return FloatPair{_corner.x, _corner.y}; }

    // Judges and notes a sprite; false when it draws nothing and is left out.
    Bool note(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
              Byte _alpha_ref, ULong _shader, const sPlace& _place, sBatchChunk& _open);
    // What the culling makes of a sprite wherever it lies in the frame: its look, and the cover it files.
    static cLookMemo::sVerdict judge(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture,
                                     ULong _render_type, Byte _alpha_ref, ULong _shader);
    static cQuadLook::eLook look(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture,
                                 ULong _render_type, Byte _alpha_ref);

    Bool enabled = true;
    Bool frameCulls = false;
    // Chunks before this one lie under an opaque picture that covers the whole
    // screen: those that only draw are left out (0: none).
    UInt cover = 0;
    Bool covered = false;
    // The cover of the last frame ended.
    Bool lastCovered = false;
    UInt lastCover = 0;
    cOcclusion occlusion;
    // Where each noted quad lies in the batch, by its number in `occlusion`.
    std::vector<sPlace> places;
    cHiddenQuads hiddenQuads;
    cHiddenQuads::sOutput culled;
    // The judgements of the last frame's quads, which a still frame takes again.
    cLookMemo memo;
};

} // namespace Engine
