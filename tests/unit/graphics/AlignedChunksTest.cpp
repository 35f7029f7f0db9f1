// The frame comparison reads point-sampled quads as the pixels they light and
// the texels they sample; a chunk whose vertices did not change since the last
// frame keeps its reading from then. After still frames, any change of such a
// quad that reaches the screen is drawn again where it is.

#include "unit/graphics/GraphicsTestFixture.h"
#include "unit/graphics/TestTexture.h"

#include <functional>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

class AlignedChunks : public GraphicsFixture {
public:
    // One texel a pixel, every texel its own colour.
    sTestTexture arrow;
    sTestTexture other;

    void SetUp() override
    {
        make();
        device().keepsPicture = true;
        graphics->setPictureKept(true);
        ASSERT_TRUE(graphics->isPictureKept());
        arrow.make(device(), 64, 48, [](UInt x, UInt y) { return 0xFF000000u | (x << 16) | (y << 8); });
        other.make(device(), 64, 48, [](UInt x, UInt y) { return 0xFF000000u | (y << 16) | (x << 8); });
    }
    void TearDown() override
    {
        arrow.release();
        other.release();
    }

    // A quad drawn over texels [tx, tx + 40) × [ty, ty + 30), one a pixel.
    struct sArrow {
        Float x = 0.0f;
        Float y = 0.0f;
        Float tx = 10.0f;
        Float ty = 10.0f;
        ULong color = 0xFFFFFFFF;
        Bool otherTexture = false;
    };

    // A backdrop, a row of still arrows, the changing one among them, a last still one.
    void frame(const sArrow& _changing)
    {
        graphics->beginRender();
        graphics->render(quad(0, 0, 800, 600, 0xFF203040), static_cast<cTexture*>(nullptr), RT_OPAQUE, 0);
        for (int i = 0; i < 3; ++i)
            draw({Float(50 + 60 * i), 50.0f});
        draw(_changing);
        draw({500.0f, 400.0f});
        graphics->endRender();
    }

    void draw(const sArrow& _a)
    {
        iGraphics::sSprite s = quad(_a.x, _a.y, 40, 30, _a.color);
        s.u0 = _a.tx / 64.0f;
        s.u1 = (_a.tx + 40.0f) / 64.0f;
        s.v0 = _a.ty / 48.0f;
        s.v1 = (_a.ty + 30.0f) / 48.0f;
        graphics->writeSprite(s, (_a.otherTexture ? other : arrow).binding(), 0, 0);
    }

    // Whether the last frame drew the quad's pixels again.
    Bool redrawn(Float _x, Float _y) const
    {
        if (graphics->getLastRedraw() == cFrameDiff::REDRAW_ALL)
            return true;
        if (graphics->getLastRedraw() == cFrameDiff::REDRAW_NONE)
            return false;
        for (const sPixelRect& r : graphics->getLastDirty().rects())
            if (r.left <= Int(_x) && r.top <= Int(_y) && r.right >= Int(_x) + 40 && r.bottom >= Int(_y) + 30)
                return true;
        return false;
    }
};

} // namespace

TEST_F(AlignedChunks, AQuadThatChangedAfterStillFramesIsDrawnAgain)
{
    struct sCase {
        const char* name;
        std::function<void(sArrow&)> change;
        Bool drawn;
    };
    const sCase cases[] = {
        {"nothing", [](sArrow&) {}, false},
        // Its pixels and texels stay the same.
        {"moved by a third of a pixel", [](sArrow& a) { a.x += 1.0f / 3.0f; }, false},
        {"moved by a pixel", [](sArrow& a) { a.y += 1.0f; }, true},
        {"its colour", [](sArrow& a) { a.color = 0xFFFFFFFE; }, true},
        {"its texture rectangle by a texel", [](sArrow& a) { a.tx += 1.0f; }, true},
        {"another texture", [](sArrow& a) { a.otherTexture = true; }, true},
    };
    for (const sCase& c : cases) {
        sArrow a;
        a.x = 300.0f;
        a.y = 200.0f;
        for (int still = 0; still < 3; ++still) {
            frame(a);
            if (still > 0) {
                ASSERT_EQ(cFrameDiff::REDRAW_NONE, graphics->getLastRedraw()) << c.name << ": a still frame";
            }
        }
        c.change(a);
        frame(a);
        EXPECT_EQ(c.drawn, redrawn(a.x, a.y)) << c.name;
        // And back: the picture is the first one's again.
        const sArrow before = sArrow{300.0f, 200.0f};
        frame(before);
        EXPECT_EQ(c.drawn, redrawn(before.x, before.y)) << c.name << ", then back";
    }
}

// What a sprite is judged to show once moved is what the comparison then
// draws: a move judged to show nothing new draws nothing, one judged to show
// other pixels is drawn again. The loop rests on that judgement.
TEST_F(AlignedChunks, AMoveJudgedAheadIsTheOneTheComparisonDraws)
{
    const sArrow start{300.25f, 200.25f};
    auto sprite = [](const sArrow& _a) {
        iGraphics::sSprite s = quad(_a.x, _a.y, 40, 30, _a.color);
        s.u0 = _a.tx / 64.0f;
        s.u1 = (_a.tx + 40.0f) / 64.0f;
        s.v0 = _a.ty / 48.0f;
        s.v1 = (_a.ty + 30.0f) / 48.0f;
        return s;
    };
    int same = 0, other = 0;
    for (int step = -24; step <= 24; ++step) {
        for (const Bool across : {true, false}) {
            const Float by = Float(step) / 16.0f;
            const Vector2 shift = across ? Vector2(by, 0.0f) : Vector2(0.0f, by);
            const cGraphics::eShifted look = graphics->lookShifted(sprite(start), arrow.binding(), 0, shift);
            frame(start);
            frame(start);
            sArrow moved = start;
            moved.x += shift.x;
            moved.y += shift.y;
            frame(moved);
            if (look == cGraphics::eShifted::SAME) {
                ++same;
                EXPECT_FALSE(redrawn(moved.x, moved.y)) << "moved by " << shift.x << ", " << shift.y;
            } else if (look == cGraphics::eShifted::OTHER) {
                ++other;
                EXPECT_TRUE(redrawn(moved.x, moved.y)) << "moved by " << shift.x << ", " << shift.y;
            } else {
                EXPECT_EQ(cGraphics::eShifted::ON_EDGE, look) << "moved by " << shift.x << ", " << shift.y;
            }
        }
    }
    // Within its pixel both ways, and past it: both answers were put to the test.
    EXPECT_GT(same, 8);
    EXPECT_GT(other, 8);
}

TEST_F(AlignedChunks, AMoveIsNotJudgedWhereTheComparisonCannotTell)
{
    struct sCase {
        const char* name;
        iGraphics::sSprite sprite;
        ULong renderType;
    };
    iGraphics::sSprite turned = quad(300.25f, 200.25f, 40, 30);
    turned.corners[1].y += 3.0f;
    const sCase cases[] = {
        {"filtered", quad(300.25f, 200.25f, 40, 30), RT_LINEAR},
        {"turned", turned, 0},
        // Where the rasterizer's rounding decides, any move may show.
        {"on a pixel centre", quad(300.5f, 200.25f, 40, 30), 0},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cGraphics::eShifted::UNTOLD,
                  graphics->lookShifted(c.sprite, sTextureBinding(), c.renderType, Vector2(0.1f, 0.0f)))
            << c.name;
    EXPECT_EQ(cGraphics::eShifted::SAME,
              graphics->lookShifted(quad(300.25f, 200.25f, 40, 30), sTextureBinding(), 0, Vector2(0.1f, 0.0f)));
}
