#pragma once
// Which of a frame's quads later opaque quads hide, whole or in part. Quads
// are added in drawing order; `resolve` walks them from the last drawn back,
// so each is tested against the opaque ones drawn after it. Covers are filed
// in a coarse grid of the screen, so a quad meets only those near it: the work
// per quad is bounded whatever the frame holds, and nothing is allocated once
// the frame's lists have grown.
//
// Pixels are counted in the batch's coordinates, where pixel centres lie on
// whole numbers and a quad draws the centres on its left and top edges.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

class cOcclusion {
public:
    // Pixels [x0, x1) × [y0, y1).
    struct sPixels {
        Int x0 = 0;
        Int y0 = 0;
        Int x1 = 0;
        Int y1 = 0;
        Bool empty() const { return x0 >= x1 || y0 >= y1; }
        LongLong area() const { return empty() ? 0 : LongLong(x1 - x0) * LongLong(y1 - y0); }
    };

    struct sQuad {
        // The upright rectangle the quad spans.
        Float left = 0.0f;
        Float top = 0.0f;
        Float right = 0.0f;
        Float bottom = 0.0f;
        // Its colour hides what was drawn before.
        Bool opaque = false;
        // It only draws colour, so leaving it out or cutting it changes nothing else.
        Bool removable = false;
        // Cutting it into parts draws the same pixels (one colour, no other quad in its draw).
        Bool cuttable = false;
    };

    struct sResult {
        std::vector<UInt> hidden;
        // A cuttable quad and the pixels of it that still show: `partCount` of `parts` from `firstPart` on.
        struct sCut {
            UInt quad = 0;
            UInt firstPart = 0;
            UInt partCount = 0;
        };
        std::vector<sCut> cuts;
        std::vector<sPixels> parts;
    };

    // Quads at least this many pixels are worth cutting into the parts that show.
    static constexpr LongLong kCutArea = 16384;
    // Below this many pixels a quad costs the rasterizer less than finding out
    // whether it is hidden, and hides too little to be worth filing as a cover.
    static constexpr LongLong kNoteArea = 1600;

    void clear() { quads.clear(); }
    UInt add(const sQuad& _quad);
    const sQuad& quad(UInt _index) const { return quads[_index]; }
    Bool empty() const { return quads.empty(); }
    void resolve(sResult& _result);
    // How many times the last `resolve` tested a quad against a cover.
    ULongLong coverTests() const { return tests; }

    // Pixels a quad may draw (rounded outwards), and those it surely draws (inwards).
    static sPixels touched(const sQuad& _quad);
    static sPixels covered(const sQuad& _quad);
    // What of `_target` none of `_covers` covers, as few rectangles, top to bottom.
    static void uncovered(const sPixels& _target, const std::vector<sPixels>& _covers, std::vector<sPixels>& _parts);

private:
    // The grid cells a rectangle meets.
    struct sCells {
        Int x0, y0, x1, y1;
    };
    static sCells cellsOf(const sPixels& _pixels);
    void file(UInt _cover);
    // Whether the covers near `_reach` hide it whole; gathers them into `near`
    // (false, with none gathered, past the bound of tests).
    Bool gather(const sPixels& _reach, UInt _quad, Bool& _bounded);

    std::vector<sQuad> quads;
    ULongLong tests = 0;
    // Scratch, kept between frames.
    std::vector<sPixels> covers;
    // Per cover, the last quad (plus one) that tested it: a cover filed in
    // several cells is tested once per quad.
    std::vector<UInt> testedBy;
    // Per cell, the first covers met walking back (those drawn last).
    std::vector<UInt> cellCovers;
    std::vector<Byte> cellCount;
    std::vector<sPixels> near;
    std::vector<sPixels> parts;
};

} // namespace Engine
