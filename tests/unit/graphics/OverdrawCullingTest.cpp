// The overdraw culling alone, with no renderer and no device: sprites are
// batched into a frame written by hand as the renderer batches them, each in a
// chunk of its own, and the frame's end says what became of each.

#include "unit/graphics/BatchFrameBuilder.h"

#include "engine/graphics/culling/cOverdrawCulling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// The frame size handed to noteCover(). The cases that cover the screen use a quad of exactly 0,
// 0, 800, 600, so a change here has to be made there too.
const Int kCullScreenWidth = 800;
const Int kCullScreenHeight = 600;

// What became of one sprite, as frame() reads it from the culling's answers. The values index the
// name table in fateNames(), so both must keep the same order.
enum eCullFate {
    FATE_DRAWN,
    // Left out as it was batched: it draws nothing.
    FATE_LEFT_OUT,
    // Drawn as points: a later opaque quad hides it.
    FATE_HIDDEN,
    // Its chunk draws only the parts of it that show.
    FATE_CUT,
    // Its chunk lies under an opaque picture covering the screen.
    FATE_UNDER_COVER,
};

// Joins the fates into one text, such as "hidden, drawn", so that a failed comparison prints words
// in batching order instead of enum numbers.
std::string fateNames(const std::vector<eCullFate>& _fates)
{
    // Indexed by the eCullFate value: FATE_HIDDEN is 2 and gives "hidden". A new fate needs its
    // name at the same position.
    static const char* const names[] = {"drawn", "left out", "hidden", "cut", "under cover"};
    std::string text;
    // The separator goes before every name but the first, so an empty list gives an empty text.
    for (eCullFate fate : _fates)
        text += std::string(text.empty() ? "" : ", ") + names[fate];
    return text;
}

// A sprite lighting the pixels [x, x + w) × [y, y + h), untextured.
struct sCullQuad {
    Float x, y, w, h;
    // Alpha is the top byte. The defaults describe a fully opaque white sprite with no render type
    // flags, which is why a case that names only a rectangle can act as a hiding quad.
    ULong color = 0xFFFFFFFF;
    ULong renderType = 0;
    Byte alphaRef = 0;
};

// Alpha 0x80 is 128 of 255: the sprite shows but is translucent, so it can be hidden and hides
// nothing itself.
constexpr ULong kHalfAlpha = 0x80FFFFFF;
constexpr ULong kNoAlpha = 0x00FFFFFF;
constexpr ULong kWhite = 0xFFFFFFFF;

// Each test gets a fresh fixture, but the culling lives through all the frame() calls within one
// test. That is what lets the tests below look at what passes from one frame to the next.
class OverdrawCulling : public ::testing::Test {
public:
    cOverdrawCulling culling;

    // Batches the frame's sprites and, unless it is left open, ends it drawn.
    std::vector<eCullFate> frame(const std::vector<sCullQuad>& _quads, Bool _ends = true)
    {
        // New for each call, so chunk, index and vertex numbers start again at zero while the
        // culling keeps its state.
        TestSupport::BatchFrameBuilder batch;
        // Per sprite: left out, or its chunk and first index.
        std::vector<Bool> leftOut;
        std::vector<UInt> chunkOf;
        std::vector<UInt> firstIndex;
        culling.beginFrame();
        for (const sCullQuad& q : _quads) {
            iGraphics::sSprite sprite;
            // Corner order is top left, top right, bottom left, bottom right, all four in the same
            // colour.
            sprite.corners[0] = {q.x, q.y, q.color};
            sprite.corners[1] = {q.x + q.w, q.y, q.color};
            sprite.corners[2] = {q.x, q.y + q.h, q.color};
            sprite.corners[3] = {q.x + q.w, q.y + q.h, q.color};
            // Taken before the chunk is opened, so it is the new chunk's own index. When a sprite
            // is left out its chunk is popped again, and the next sprite gets the same number.
            const UInt chunk = UInt(batch.chunks.size());
            batch.chunk(q.renderType);
            batch.chunks.back().opaqueQuads = true;
            // Called whether or not the culling is on: the last case of the first test turns it
            // off and still expects the sprite beneath the opaque picture to be under cover.
            culling.noteCover(sprite, q.renderType, chunk, kCullScreenWidth, kCullScreenHeight);
            // Read before the quad is written, so the sizes are the positions where its indices
            // and vertices will start.
            const cOverdrawCulling::sPlace place{chunk, UInt(batch.indices.size()), UInt(batch.vertices.size())};
            // With the culling off the condition stops at culls() and leavesOut() is not asked, so
            // even a wholly transparent sprite is written and counts as drawn.
            const Bool out = culling.culls() && culling.leavesOut(sprite, sTextureBinding(), q.renderType,
                                                                   q.alphaRef, 0, place, batch.chunks.back());
            leftOut.push_back(out);
            chunkOf.push_back(chunk);
            firstIndex.push_back(place.firstIndex);
            // The renderer never closes a chunk it wrote nothing into.
            if (out)
                batch.chunks.pop_back();
            else
                batch.quad(q.x, q.y, q.w, q.h, q.color);
        }
        if (!_ends)
            return {};
        // Has to be read before endFrame(), after which coverChunk() is back at 0.
        batch.coverChunk = culling.coverChunk();
        const sBatchFrame closed = batch.frame();
        // May be null, hence the checks below. It is read after endFrame(), so the output must
        // outlast that call.
        const cHiddenQuads::sOutput* culled = culling.cullHidden(closed);
        culling.endFrame();
        std::vector<eCullFate> fates;
        for (size_t i = 0; i < _quads.size(); ++i) {
            // Must be tested first. A sprite left out shares its chunk number and first index with
            // the sprite after it, and would otherwise be given that one's fate; if it came last,
            // its chunk number would lie past the end of the chunks.
            if (leftOut[i]) {
                fates.push_back(FATE_LEFT_OUT);
            } else if (closed.underCover(chunkOf[i])) {
                fates.push_back(FATE_UNDER_COVER);
            } else if (culled && std::any_of(culled->points.begin(), culled->points.end(),
                                             [&](const cHiddenQuads::sPoints& p) {
                                                 // The index position identifies the sprite, since
                                                 // each sprite that was written starts at a different
                                                 // one.
                                                 return p.firstIndex == firstIndex[i];
                                             })) {
                fates.push_back(FATE_HIDDEN);
            } else if (culled && culled->chunks[chunkOf[i]].startIndex >= closed.indexCount) {
                // A chunk starting at or past the frame's own index count no longer draws the
                // indices batched for it, but ones the culling supplied for the parts that show.
                fates.push_back(FATE_CUT);
            } else {
                fates.push_back(FATE_DRAWN);
            }
        }
        return fates;
    }
};

} // namespace

// All cases share one culling object without a reset between them, so a case also fails if
// something of the previous frame lingers.
TEST_F(OverdrawCulling, WhatItLeavesOutAndWhatItKeeps)
{
    struct sCase {
        const char* name;
        std::vector<sCullQuad> quads;
        std::vector<eCullFate> fates;
        Bool enabled = true;
    };
    // Fates are listed in batching order, one per quad. Size decides about cutting: half of a 200
    // x 200 quad covered saves 20,000 pixels and is cut, half of a 100 x 100 quad saves 5,000 and
    // is not.
    const std::vector<sCase> cases = {
        {"alone on the screen", {{100, 100, 100, 100}}, {FATE_DRAWN}},
        // Clipping is the device's: the culling leaves out only what draws
        // nothing or what other quads hide.
        {"wholly off the screen", {{-300, -300, 100, 100}, {900, 700, 100, 100}}, {FATE_DRAWN, FATE_DRAWN}},
        {"partly on the screen", {{-50, -50, 100, 100}}, {FATE_DRAWN}},
        {"under a later opaque quad", {{100, 100, 100, 100, kHalfAlpha}, {50, 50, 200, 200}}, {FATE_HIDDEN, FATE_DRAWN}},
        {"under a later translucent quad",
         {{100, 100, 100, 100}, {50, 50, 200, 200, kHalfAlpha}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"over an opaque quad drawn before it",
         {{50, 50, 200, 200}, {100, 100, 100, 100, kHalfAlpha}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"large, a later opaque quad in its middle: cut around it",
         {{50, 50, 200, 200}, {100, 100, 100, 100}},
         {FATE_CUT, FATE_DRAWN}},
        {"off the screen, under a later opaque quad off the screen too",
         {{-400, -400, 100, 100}, {-450, -450, 200, 200}},
         {FATE_HIDDEN, FATE_DRAWN}},
        {"large, half under a later opaque quad: cut to the half that shows",
         {{0, 0, 200, 200, kHalfAlpha}, {0, 0, 200, 100}},
         {FATE_CUT, FATE_DRAWN}},
        {"half under a later opaque quad, too small to be worth cutting",
         {{0, 0, 100, 100, kHalfAlpha}, {0, 0, 100, 50}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"under a later opaque quad, too small to be judged",
         {{100, 100, 30, 30, kHalfAlpha}, {50, 50, 200, 200}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"wholly transparent", {{100, 100, 100, 100, kNoAlpha}}, {FATE_LEFT_OUT}},
        {"small and wholly transparent", {{100, 100, 10, 10, kNoAlpha}}, {FATE_LEFT_OUT}},
        {"wholly transparent, writing the stencil", {{100, 100, 100, 100, kNoAlpha, RT_MASK_WRITE}}, {FATE_DRAWN}},
        {"writing the stencil, under a later opaque quad",
         {{100, 100, 100, 100, kWhite, RT_MASK_WRITE}, {50, 50, 200, 200}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"under a later opaque quad that writes the stencil",
         {{100, 100, 100, 100, kHalfAlpha}, {50, 50, 200, 200, kWhite, RT_MASK_WRITE}},
         {FATE_HIDDEN, FATE_DRAWN}},
        {"under a later opaque quad drawn only where the stencil allows",
         {{100, 100, 100, 100}, {50, 50, 200, 200, kWhite, RT_MASK_TEST}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"under a later multiplied quad", {{100, 100, 100, 100}, {50, 50, 200, 200, kWhite, RT_MULTIPLY}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"under a later opaque quad tested against full alpha",
         {{100, 100, 100, 100}, {50, 50, 200, 200, kWhite, RT_ALPHA_REF, 0xFF}},
         {FATE_DRAWN, FATE_DRAWN}},
        {"under a later opaque picture covering the screen",
         {{100, 100, 100, 100}, {0, 0, 800, 600, kWhite, RT_OPAQUE}},
         {FATE_UNDER_COVER, FATE_DRAWN}},
        {"under a later blended picture covering the screen, opaque by its colour",
         {{100, 100, 100, 100}, {0, 0, 800, 600}},
         {FATE_HIDDEN, FATE_DRAWN}},
        {"culling off: under a later opaque quad", {{100, 100, 100, 100}, {50, 50, 200, 200}},
         {FATE_DRAWN, FATE_DRAWN}, false},
        {"culling off: wholly transparent", {{100, 100, 100, 100, kNoAlpha}}, {FATE_DRAWN}, false},
        {"culling off: under a later opaque picture covering the screen",
         {{100, 100, 100, 100}, {0, 0, 800, 600, kWhite, RT_OPAQUE}},
         {FATE_UNDER_COVER, FATE_DRAWN}, false},
    };
    for (const sCase& c : cases) {
        // Set before frame(), because a frame takes the setting that holds when beginFrame() runs.
        culling.setEnabled(c.enabled);
        EXPECT_EQ(fateNames(c.fates), fateNames(frame(c.quads))) << c.name;
    }
}

// Runs two frames on one culling and checks only the second. In the first case the cover was chunk
// 2; if that number stayed, chunks 0 and 1 of the next frame would come out under cover.
TEST_F(OverdrawCulling, NothingOfAFrameIsLeftForTheNext)
{
    struct sCase {
        const char* name;
        std::vector<sCullQuad> first;
        // The first frame ends, or is left open (its sprites batched, never drawn).
        Bool firstEnds;
        std::vector<sCullQuad> next;
        std::vector<eCullFate> fates;
    };
    const std::vector<sCase> cases = {
        {"a cover",
         {{10, 10, 100, 100}, {20, 20, 100, 100}, {0, 0, 800, 600, kWhite, RT_OPAQUE}},
         true,
         {{100, 100, 100, 100}, {300, 300, 100, 100}},
         {FATE_DRAWN, FATE_DRAWN}},
        // The stale note would be hidden by the opaque quad, and its place is
        // now the first quad's.
        {"the notes of a frame left open",
         {{100, 100, 100, 100, kHalfAlpha}},
         false,
         {{400, 100, 100, 100, kHalfAlpha}, {50, 50, 200, 200}},
         {FATE_DRAWN, FATE_DRAWN}},
    };
    for (const sCase& c : cases) {
        // Starts each case from a new culling, so that its first frame is the only possible source
        // of leftovers.
        culling = cOverdrawCulling();
        frame(c.first, c.firstEnds);
        EXPECT_EQ(fateNames(c.fates), fateNames(frame(c.next))) << c.name;
        EXPECT_FALSE(culling.screenCovered()) << c.name;
        EXPECT_EQ(0u, culling.coverChunk()) << c.name;
    }
}

TEST_F(OverdrawCulling, TheLastFramesCoverIsTheLastEndedFramesOwn)
{
    // Nothing here is left out, so the chunks are numbered 0 to 3 like the quads, and the cover is
    // chunk 2.
    frame({{10, 10, 100, 100}, {20, 20, 100, 100}, {0, 0, 800, 600, kWhite, RT_OPAQUE}, {30, 30, 10, 10}});
    EXPECT_TRUE(culling.underLastCover(1));
    EXPECT_FALSE(culling.underLastCover(2)) << "the cover itself";
    EXPECT_FALSE(culling.underLastCover(3)) << "drawn over the cover";
    // A frame being batched changes nothing of the last one's until it ends.
    culling.beginFrame();
    EXPECT_TRUE(culling.underLastCover(1));
    // Begins anew, dropping the empty frame opened above. It has no cover, so once it ends neither
    // of its chunks counts as under one.
    frame({{10, 10, 100, 100}, {20, 20, 100, 100}});
    EXPECT_FALSE(culling.underLastCover(0));
    EXPECT_FALSE(culling.underLastCover(1));
}

TEST_F(OverdrawCulling, AFrameCullsByTheSettingItBeganWith)
{
    const std::vector<sCullQuad> hiddenOne = {{100, 100, 100, 100, kHalfAlpha}, {50, 50, 200, 200}};
    culling.beginFrame();
    culling.setEnabled(false);
    EXPECT_TRUE(culling.culls()) << "turned off while the frame is batched";
    // frame() calls beginFrame() itself, and that is where the changed setting takes hold.
    EXPECT_EQ(fateNames({FATE_DRAWN, FATE_DRAWN}), fateNames(frame(hiddenOne))) << "the next frame";
    culling.beginFrame();
    culling.setEnabled(true);
    EXPECT_FALSE(culling.culls()) << "turned on while the frame is batched";
    EXPECT_EQ(fateNames({FATE_HIDDEN, FATE_DRAWN}), fateNames(frame(hiddenOne))) << "the next frame";
}

TEST_F(OverdrawCulling, AStillFrameTakesTheLastFramesJudgements)
{
    // Two judged quads (both large) and one too small to judge.
    const std::vector<sCullQuad> still = {
        {100, 100, 100, 100, kHalfAlpha}, {50, 50, 200, 200}, {400, 400, 10, 10, kNoAlpha}};
    const std::vector<eCullFate> fates = {FATE_HIDDEN, FATE_DRAWN, FATE_LEFT_OUT};
    EXPECT_EQ(fateNames(fates), fateNames(frame(still)));
    // The first frame has no earlier one to take judgements from.
    EXPECT_EQ(0u, culling.lookMemo().reused());
    for (size_t again = 1; again <= 2; ++again) {
        EXPECT_EQ(fateNames(fates), fateNames(frame(still))) << again;
        // The count runs on across frames: two judged quads give 2 after the first repeat and 4
        // after the second. The 10 x 10 quad adds nothing to it.
        EXPECT_EQ(2 * again, culling.lookMemo().reused()) << again;
    }
}
