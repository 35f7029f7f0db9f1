// Our particle kit behind the renderer: effects land where the renderer places
// them in a window and in full screen, also after a switch between the two, and
// the renderer's own drawing goes on unchanged after the kit's.

#include "engine/particles/cPyroKit.h"
#include "engine/util/Random.h"
#include "unit/graphics/GraphicsTestFixture.h"
#include "unit/particles/PyroKitFiles.h"

#include <cmath>

using namespace Engine;
using namespace Engine::Platform;
using namespace PyroParticles;
using namespace PyroTest;
using namespace TestSupport;

namespace {

struct Quad {
    Float cx = -1, cy = -1, width = -1;
};

class PyroKitRenderer : public GraphicsFixture {
protected:
    cPyroKit kit;
    std::unique_ptr<iParticleFile> file;
    std::unique_ptr<cPyroEmitterInstance> effect;
    sPyroData data;

    void SetUp() override
    {
        seedRandom(1);
        installParticleKit(&kit);
    }
    void TearDown() override
    {
        effect.reset();
        file.reset();
        graphics.reset();
    }

    // One 10-pixel additive particle born at the emission point.
    void makeEffect(Float x, Float y)
    {
        file = loadDescribed(*graphics->getPyroLibrary(),
                             "emitter e\nlayer l additive\nparticles 10\nlife 100\nsize 10");
        effect = instanceOf(*file, "e");
        EffectClock clock;
        clock.run(*effect, 1, 0.1f, x, y);
        data.effect = effect.get();
        data.position[0] = 100.0f;
        data.position[1] = 50.0f;
    }

    // A sprite, the effect, a sprite: the effect's quad is the second draw.
    Quad frame()
    {
        device().draws.clear();
        graphics->beginRender();
        graphics->render(quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
        graphics->render(data, 0);
        graphics->render(quad(20, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
        graphics->endRender();
        const auto& draws = device().draws;
        EXPECT_EQ(draws.size(), 3u);
        if (draws.size() != 3u)
            return {};
        EXPECT_EQ(draws[1].renderStates[RS_DESTBLEND], ULong(BLEND_ONE));
        EXPECT_EQ(draws[2].renderStates[RS_DESTBLEND], ULong(BLEND_INVSRCALPHA));
        EXPECT_EQ(draws[2].vertexCount, 4u);
        std::vector<sTestVertex> v(4);
        std::memcpy(v.data(), draws[1].vertices.data(), std::min<size_t>(draws[1].vertices.size(), 4 * 24));
        Quad q;
        q.cx = (v[0].x + v[3].x) / 2;
        q.cy = (v[0].y + v[3].y) / 2;
        q.width = v[1].x - v[0].x;
        return q;
    }
};

} // namespace

// The logical picture is drawn the same in a window and full screen (where the
// device shows it fitted), across switches of the mode.
TEST_F(PyroKitRenderer, ParticlesFollowTheScreenModeAcrossASwitch)
{
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    settings.bools[{"graphics", "fullscreen"}] = true;
    make();
    ASSERT_TRUE(graphics->isFullscreen());
    makeEffect(100.0f, 50.0f);

    Quad q = frame();
    EXPECT_NEAR(q.cx, 100, 1e-3);
    EXPECT_NEAR(q.cy, 50, 1e-3);
    EXPECT_NEAR(q.width, 10, 1e-3);

    settings.bools[{"graphics", "fullscreen"}] = false;
    graphics->requestReset(true);
    q = frame();
    ASSERT_FALSE(graphics->isFullscreen());
    EXPECT_NEAR(q.cx, 100, 1e-3);
    EXPECT_NEAR(q.cy, 50, 1e-3);
    EXPECT_NEAR(q.width, 10, 1e-3);

    settings.bools[{"graphics", "fullscreen"}] = true;
    graphics->requestReset(true);
    q = frame();
    ASSERT_TRUE(graphics->isFullscreen());
    EXPECT_NEAR(q.cx, 100, 1e-3);
    EXPECT_NEAR(q.cy, 50, 1e-3);
}

TEST_F(PyroKitRenderer, ParticlesInTheEffectsOwnSpaceTurnWithIt)
{
    make();
    // Emitted 10 pixels right of the effect's origin; the effect is turned a quarter.
    makeEffect(10.0f, 0.0f);
    data.useTransform = true;
    data.angle = 1.5707964f;
    const Quad q = frame();
    EXPECT_NEAR(q.cx, 100, 1e-3);
    EXPECT_NEAR(q.cy, 60, 1e-3);
}
