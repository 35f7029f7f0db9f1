#pragma once
// What the culling made of each quad it judged in the last frame, by the
// quad's place among the frame's judged quads. A still screen sends the same
// quads frame after frame: a quad whose every input to the judgement equals,
// bit for bit, that of the quad judged in the same place last frame takes the
// verdict kept for it instead of sampling its texels again. Anything else the
// judgement reads (full screen) clears the kept verdicts when it changes.

#include "engine/graphics/culling/cOcclusion.h"
#include "engine/graphics/culling/cQuadLook.h"
#include "engine/graphics/iGraphics.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct sTextureBinding;

class cLookMemo {
public:
    // What the judgement reads of a quad. Compared as bytes, so every byte,
    // padding included, starts at zero (the constructors) before it is filled.
    struct sInput {
        iGraphics::sCorner corners[4];
        UInt subdivisions;
        Float u0;
        Float v0;
        Float u1;
        Float v1;
        const void* texture;
        Float uScale;
        Float vScale;
        const cAlphaCoverage* alpha;
        // The alpha's contents: the same object rebuilt is another alpha.
        std::uint64_t alphaStamp;
        ULong renderType;
        ULong shader;
        Byte alphaRef;

        // All zero.
        sInput();
        sInput(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
               Byte _alpha_ref, ULong _shader);
        // Bit for bit: a difference in padding or in the sign of a zero only costs a judgement.
        Bool operator==(const sInput& _other) const;
    };

    struct sVerdict {
        cQuadLook::eLook look = cQuadLook::LOOK_UNKNOWN;
        // It was filed with the occlusion, as `quad`.
        Bool noted = false;
        cOcclusion::sQuad quad;
    };

    // A frame begins: its first judged quad is compared with the last frame's
    // first.
    void beginFrame();
    // The verdict of the frame's next judged quad when its input equals the
    // one judged in its place last frame; else null, and the caller judges it
    // and tells the verdict with `keep`.
    const sVerdict* next(const sInput& _input);
    void keep(const sVerdict& _verdict);
    void clear();
    // How many judged quads took a kept verdict since the last `clear` (for tests).
    size_t reused() const { return reuses; }

private:
    struct sEntry {
        sInput input;
        sVerdict verdict;
    };
    std::vector<sEntry> entries;
    // The place of the frame's next judged quad.
    size_t place = 0;
    size_t reuses = 0;
};

} // namespace Engine
