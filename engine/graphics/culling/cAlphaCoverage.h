#pragma once
// What a texture's alpha channel holds, kept from its load so that the
// batcher can tell, for any rectangle of texels a quad samples, whether the
// quad draws nothing (all alpha 0) or hides what lies under it (all alpha full).
// Two bits a texel, and a few rectangles' answers kept.

#include "engine/util/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

class cAlphaCoverage {
public:
    struct sSummary {
        // Some texel has alpha above 0.
        Bool anyVisible = true;
        // Every texel has full alpha.
        Bool allOpaque = false;
    };

    // From packed ARGB rows (`_pitch` bytes apart) of an image `_width` × `_height`.
    void build(const Byte* _argb, UInt _width, UInt _height, Int _pitch);
    // An image without alpha: every texel is opaque.
    void buildOpaque(UInt _width, UInt _height);
    void clear();
    Bool known() const { return width != 0 && height != 0; }
    UInt getWidth() const { return width; }
    UInt getHeight() const { return height; }
    // Differs between any two fillings of any coverages: equal stamps are equal contents.
    std::uint64_t stamp() const { return filling; }

    // Over the texels [_x0, _x1] × [_y0, _y1], inclusive, inside the image.
    // Results are kept per rectangle: quads sample the same ones frame after frame.
    sSummary summarize(UInt _x0, UInt _y0, UInt _x1, UInt _y1) const;
    // The bytes kept for the image (its bits and the kept answers).
    size_t memoryUsed() const;

private:
    sSummary count(UInt _x0, UInt _y0, UInt _x1, UInt _y1) const;

    std::uint64_t filling = nextFilling();
    static std::uint64_t nextFilling();
    UInt width = 0;
    UInt height = 0;
    UInt rowWords = 0;
    Bool allOpaqueImage = false;
    // Per texel, by rows of 64-bit words: alpha above 0, and alpha full.
    std::vector<std::uint64_t> visible;
    std::vector<std::uint64_t> opaque;
    // Answers by rectangle, each in the slot its key hashes to.
    struct sKept {
        std::uint64_t key = ~std::uint64_t(0);
        sSummary summary;
    };
    static constexpr size_t kKeptSlots = 256;
    mutable std::array<sKept, kKeptSlots> kept;
};

} // namespace Engine
