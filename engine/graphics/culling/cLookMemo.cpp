/*
 * Reuses verdicts by position: `next` compares a quad's input with the entry at `place` and
 * returns its verdict, or stores the new input and returns null, after which `keep` must run
 * before the following `next`.
 */
#include "engine/graphics/culling/cLookMemo.h"

#include "engine/graphics/culling/cAlphaCoverage.h"
#include "engine/graphics/sTextureBinding.h"

#include <cstring>

namespace Engine {

cLookMemo::sInput::sInput()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

cLookMemo::sInput::sInput(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                          Byte _alpha_ref, ULong _shader)
    : sInput()
{
    for (int i = 0; i < 4; ++i)
        corners[i] = _sprite.corners[i];
    subdivisions = _sprite.subdivisions;
    u0 = _sprite.u0;
    v0 = _sprite.v0;
    u1 = _sprite.u1;
    v1 = _sprite.v1;
    texture = _texture.texture;
    uScale = _texture.uScale;
    vScale = _texture.vScale;
    alpha = _texture.alpha;
    alphaStamp = _texture.alpha ? _texture.alpha->stamp() : 0;
    renderType = _render_type;
    shader = _shader;
    alphaRef = _alpha_ref;
}

Bool cLookMemo::sInput::operator==(const sInput& _other) const
{
    return std::memcmp(this, &_other, sizeof(*this)) == 0;
}

void cLookMemo::beginFrame()
{
    // Entries past the end of a shorter frame stay and can still match later.
    place = 0;
}

const cLookMemo::sVerdict* cLookMemo::next(const sInput& _input)
{
    if (place < entries.size() && entries[place].input == _input) {
        ++reuses;
        // Points into `entries`, so a later `next` that appends may invalidate it.
        return &entries[place++].verdict;
    }
    if (place == entries.size())
        entries.emplace_back();
    // A miss leaves `place` alone so that `keep` fills this same entry: after A, B, C, a frame of
    // A, C misses at place 1 and overwrites B.
    entries[place].input = _input;
    return nullptr;
}

void cLookMemo::keep(const sVerdict& _verdict)
{
    entries[place++].verdict = _verdict;
}

void cLookMemo::clear()
{
    entries.clear();
    place = 0;
    reuses = 0;
}

} // namespace Engine
