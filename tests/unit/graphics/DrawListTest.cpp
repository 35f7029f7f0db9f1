// The frame's list of chunks: what lies under an opaque picture covering the
// whole screen is left out, and only what does nothing but draw.

#include "unit/graphics/GraphicsTestFixture.h"

using namespace Engine;
using namespace TestSupport;

namespace {

cTexture* const kNoTexture = nullptr;

class DrawList : public GraphicsFixture {
public:
    void SetUp() override { make(); }

    Float width() const { return Float(graphics->getWidth()); }
    Float height() const { return Float(graphics->getHeight()); }

    void small(Float x, ULong renderType = 0) { graphics->render(quad(x, 0, 10, 10), kNoTexture, renderType, 0); }
    void picture(const iGraphics::sSprite& s, ULong renderType)
    {
        graphics->render(s, kNoTexture, renderType, 0);
    }
    void cover() { picture(quad(0, 0, width(), height()), RT_OPAQUE); }

    // The left edge of every draw's first sprite, which tells the sprites apart.
    std::vector<Float> drawnAt()
    {
        std::vector<Float> out;
        for (const auto& d : device().draws) {
            Float x = 0.0f;
            if (d.vertices.size() >= sizeof x)
                std::memcpy(&x, d.vertices.data(), sizeof x);
            // Windowed, the corners move half a pixel up and left.
            out.push_back(x + 0.5f);
        }
        return out;
    }
};

} // namespace

TEST_F(DrawList, WhatLiesUnderAnOpaqueFullScreenPictureIsLeftOut)
{
    graphics->beginRender();
    small(100);
    small(200, RT_LINEAR);
    cover();
    small(300);
    graphics->endRender();
    // The picture and the sprite over it; the two under it are not drawn.
    EXPECT_EQ(drawnAt(), (std::vector<Float>{0.0f, 300.0f}));

    // The next frame has no cover: everything is drawn again.
    device().draws.clear();
    graphics->beginRender();
    small(100);
    small(200, RT_LINEAR);
    graphics->endRender();
    EXPECT_EQ(drawnAt(), (std::vector<Float>{100.0f, 200.0f}));
}

TEST_F(DrawList, PicturesThatDoNotHideTheScreenLeaveEverythingDrawn)
{
    iGraphics::sSprite skewed = quad(0, 0, width(), height());
    skewed.corners[1].y = -20.0f;
    iGraphics::sSprite mirrored = quad(0, 0, width(), height());
    std::swap(mirrored.corners[0], mirrored.corners[1]);
    std::swap(mirrored.corners[2], mirrored.corners[3]);
    struct Case {
        const char* name;
        iGraphics::sSprite sprite;
        ULong renderType;
        size_t draws;
    };
    const Case cases[] = {
        {"blended", quad(0, 0, width(), height()), 0, 3},
        {"one pixel short", quad(0, 0, width() - 1, height()), RT_OPAQUE, 3},
        {"one pixel low", quad(0, 1, width(), height()), RT_OPAQUE, 3},
        {"not upright", skewed, RT_OPAQUE, 3},
        {"masked", quad(0, 0, width(), height()), RT_OPAQUE | RT_MASK_TEST, 3},
        {"multiplied", quad(0, 0, width(), height()), RT_OPAQUE | RT_MULTIPLY, 3},
        // Still a rectangle over the whole screen, drawn right to left.
        {"mirrored", mirrored, RT_OPAQUE, 2},
        {"larger than the screen", quad(-10, -10, width() + 20, height() + 20), RT_OPAQUE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device().draws.clear();
        graphics->beginRender();
        // A render type of its own, so it never shares the picture's chunk.
        small(100, RT_TILE);
        picture(c.sprite, c.renderType);
        small(300, RT_LINEAR);
        graphics->endRender();
        EXPECT_EQ(device().draws.size(), c.draws);
    }
}

TEST_F(DrawList, AStencilWriteUnderTheCoverIsKept)
{
    // The mask's stencil pass and its own drawing (one pass where the culling
    // may join them), the picture, the masked sprite; the plain sprite under
    // the picture is left out.
    for (Bool culling : {false, true}) {
        graphics->setOverdrawCulling(culling);
        device().draws.clear();
        graphics->beginRender();
        small(100, RT_MASK_WRITE);
        small(200);
        cover();
        small(300, RT_MASK_TEST);
        graphics->endRender();
        const std::vector<Float> drawn = culling ? std::vector<Float>{100.0f, 0.0f, 300.0f}
                                                 : std::vector<Float>{100.0f, 100.0f, 0.0f, 300.0f};
        EXPECT_EQ(drawnAt(), drawn) << (culling ? "culling" : "everything drawn");
    }
}
