// The culling's judgements taken again on a still screen: a quad judged in the
// same place last frame keeps its verdict only while nothing it was judged by
// changed. After still frames, each change of one thing a quad's look hangs on
// must reach the frame's culling at once.

#include "unit/graphics/GraphicsTestFixture.h"
#include "unit/graphics/TestTexture.h"

#include "engine/graphics/culling/cLookMemo.h"

#include <functional>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// A screen-filling backdrop, then a 400 × 300 picture over it: where the
// picture is opaque, the backdrop is cut around it; where it draws nothing,
// it is left out.
const Float kPictureWidth = 400.0f;
const Float kPictureHeight = 300.0f;

class LookMemo : public GraphicsFixture {
public:
    // Left half clear, right half opaque.
    sTestTexture halves;

    void SetUp() override
    {
        make();
        halves.make(device(), 16, 16, [](UInt x, UInt) { return x < 8 ? 0x00FFFFFFu : 0xFF808080u; });
    }
    void TearDown() override { halves.release(); }

    struct sPicture {
        Float x = 200.0f;
        Float y = 200.0f;
        ULong color = 0xFFFFFFFF;
        // Past the image's right edge, which the sampler clamps to while the image fills its texture.
        Float u0 = 0.5f;
        Float u1 = 1.125f;
        Float uScale = 1.0f;
        UInt subdivisions = 1;
        ULong renderType = RT_ALPHA_REF;
        Byte alphaRef = 0x80;
    };

    struct sOutcome {
        // The backdrop's pixels drawn, and whether the picture was drawn.
        double backdrop = 0.0;
        Bool picture = false;
        // The backdrop's pixels drawn inside the picture's square.
        double backdropUnder = 0.0;
    };

    sOutcome frame(const sPicture& _p)
    {
        device().draws.clear();
        graphics->beginRender();
        graphics->render(quad(0, 0, 800, 600, 0xFF405060), static_cast<cTexture*>(nullptr), 0, 0);
        iGraphics::sSprite s = quad(_p.x, _p.y, kPictureWidth, kPictureHeight, _p.color);
        s.u0 = _p.u0;
        s.u1 = _p.u1;
        s.subdivisions = _p.subdivisions;
        sTextureBinding binding = halves.binding();
        binding.uScale = _p.uScale;
        graphics->writeSprite(s, binding, _p.renderType, _p.alphaRef);
        graphics->endRender();
        sOutcome outcome;
        for (const SnapshotDevice::sDraw& d : device().draws) {
            if (d.texture) {
                outcome.picture = true;
                continue;
            }
            const size_t count = d.vertices.size() / sizeof(sTestVertex);
            std::vector<sTestVertex> v(count);
            std::memcpy(v.data(), d.vertices.data(), count * sizeof(sTestVertex));
            for (size_t i = 0; i + 3 < count; i += 4) {
                // In game coordinates: the batch's are half a pixel up and left.
                const double left = v[i].x + 0.5, right = v[i + 1].x + 0.5;
                const double top = v[i].y + 0.5, bottom = v[i + 2].y + 0.5;
                outcome.backdrop += (right - left) * (bottom - top);
                const double w = std::min(right, double(_p.x + kPictureWidth)) - std::max(left, double(_p.x));
                const double h = std::min(bottom, double(_p.y + kPictureHeight)) - std::max(top, double(_p.y));
                if (w > 0 && h > 0)
                    outcome.backdropUnder += w * h;
            }
        }
        return outcome;
    }
};

const double kBackdropArea = 800.0 * 600.0;
const double kPictureArea = double(kPictureWidth) * double(kPictureHeight);

} // namespace

TEST_F(LookMemo, AJudgedQuadIsJudgedAgainWhenAnythingItsLookHangsOnChanges)
{
    struct sCase {
        const char* name;
        std::function<void(sPicture&, LookMemo&)> change;
        Bool cut;
        Bool drawn;
    };
    const sCase cases[] = {
        {"nothing changed", [](sPicture&, LookMemo&) {}, true, true},
        {"moved", [](sPicture& p, LookMemo&) { p.x = 330.0f; }, true, true},
        {"half transparent", [](sPicture& p, LookMemo&) { p.color = 0x80FFFFFF; }, false, true},
        {"wholly transparent", [](sPicture& p, LookMemo&) { p.color = 0x00FFFFFF; }, false, false},
        {"reaching into the clear texels", [](sPicture& p, LookMemo&) { p.u0 = 0.25f; }, false, true},
        {"sampling the clear texels", [](sPicture& p, LookMemo&) { p.u0 = 0.0f, p.u1 = 0.5f; }, false, false},
        // Past the image then lies the device texture's unknown rest.
        {"its image half its texture", [](sPicture& p, LookMemo&) { p.uScale = 0.5f; }, false, true},
        {"multiplied", [](sPicture& p, LookMemo&) { p.renderType |= RT_MULTIPLY; }, false, true},
        {"tested against full alpha", [](sPicture& p, LookMemo&) { p.alphaRef = 0xFF; }, false, true},
        {"subdivided", [](sPicture& p, LookMemo&) { p.subdivisions = 2; }, false, true},
        // The same texture object, its image read again: now all clear.
        {"its alpha read again",
         [](sPicture&, LookMemo& t) {
             const std::vector<Byte> clear(16 * 16 * 4, 0);
             t.halves.alpha.build(clear.data(), 16, 16, 16 * 4);
         },
         false, false},
    };
    for (const sCase& c : cases) {
        halves.release();
        halves.make(device(), 16, 16, [](UInt x, UInt) { return x < 8 ? 0x00FFFFFFu : 0xFF808080u; });
        sPicture p;
        // Still frames: the second and third take the first one's judgements
        // of both quads, sampling no texels.
        size_t reused = 0;
        for (int still = 0; still < 3; ++still) {
            const sOutcome o = frame(p);
            if (still == 0)
                reused = graphics->lookMemo.reused();
            ASSERT_DOUBLE_EQ(kBackdropArea - kPictureArea, o.backdrop) << c.name << ": the opaque picture hides its square";
            ASSERT_TRUE(o.picture) << c.name;
        }
        EXPECT_EQ(reused + 4, graphics->lookMemo.reused()) << c.name;
        c.change(p, *this);
        const sOutcome o = frame(p);
        EXPECT_EQ(c.drawn, o.picture) << c.name;
        EXPECT_DOUBLE_EQ(c.cut ? kBackdropArea - kPictureArea : kBackdropArea, o.backdrop) << c.name;
        EXPECT_DOUBLE_EQ(c.cut ? 0.0 : kPictureArea, o.backdropUnder) << c.name << ": the backdrop under the picture";
    }
}

TEST(LookMemoInput, EqualOnlyWhenEveryInputIsTheSame)
{
    cAlphaCoverage alpha;
    alpha.buildOpaque(4, 4);
    iGraphics::sSprite sprite;
    sTextureBinding binding;
    binding.alpha = &alpha;
    const cLookMemo::sInput base(sprite, binding, RT_ALPHA_REF, 0x80, 0);
    EXPECT_TRUE(base == cLookMemo::sInput(sprite, binding, RT_ALPHA_REF, 0x80, 0));

    struct sCase {
        const char* name;
        std::function<cLookMemo::sInput()> input;
    };
    const sCase cases[] = {
        {"a corner's colour",
         [&] {
             iGraphics::sSprite s = sprite;
             s.corners[3].color = 0xFFFFFFFE;
             return cLookMemo::sInput(s, binding, RT_ALPHA_REF, 0x80, 0);
         }},
        {"a texture coordinate",
         [&] {
             iGraphics::sSprite s = sprite;
             s.v1 = 0.75f;
             return cLookMemo::sInput(s, binding, RT_ALPHA_REF, 0x80, 0);
         }},
        {"the render type", [&] { return cLookMemo::sInput(sprite, binding, RT_ALPHA_REF | RT_TILE, 0x80, 0); }},
        {"the alpha reference", [&] { return cLookMemo::sInput(sprite, binding, RT_ALPHA_REF, 0x81, 0); }},
        {"the shader", [&] { return cLookMemo::sInput(sprite, binding, RT_ALPHA_REF, 0x80, 7); }},
        {"the texture's scale",
         [&] {
             sTextureBinding b = binding;
             b.vScale = 0.5f;
             return cLookMemo::sInput(sprite, b, RT_ALPHA_REF, 0x80, 0);
         }},
        {"the alpha built again alike",
         [&] {
             alpha.buildOpaque(4, 4);
             return cLookMemo::sInput(sprite, binding, RT_ALPHA_REF, 0x80, 0);
         }},
    };
    for (const sCase& c : cases)
        EXPECT_FALSE(base == c.input()) << c.name;
}
