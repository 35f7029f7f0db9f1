// Our particle kit drawing into a real window: additive and alpha blending over
// what is already there, textured particles, and the renderer's own sprites
// after them. Skipped where there is no display.

#include "engine/util/Random.h"
#include "unit/particles/PyroKitFiles.h"
#include "unit/support/WindowPixelTest.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace PyroParticles;
using namespace PyroTest;
using namespace TestSupport;

namespace {

class PyroKitPixels : public WindowPixelTest<> {
public:
    void beforeGraphics() override
    {
        seedRandom(1);
        installParticleKit(nullptr);
    }
    void TearDown() override
    {
        effects.clear();
        file.reset();
        WindowPixelTest::TearDown();
    }

    std::unique_ptr<iParticleFile> file;
    std::vector<std::unique_ptr<cPyroEmitterInstance>> effects;
    std::vector<sPyroData> records;

    // One particle of the emitter, born at (x, y).
    void place(const char* emitter, Float x, Float y)
    {
        effects.push_back(instanceOf(*file, emitter));
        EffectClock clock;
        clock.run(*effects.back(), 1, 0.1f, x, y);
        sPyroData d;
        d.position[0] = x;
        d.position[1] = y;
        d.effect = effects.back().get();
        records.push_back(d);
    }
};

} // namespace

TEST_F(PyroKitPixels, ParticlesBlendOverTheSceneAndTheSceneGoesOn)
{
    file = loadDescribed(*graphics->getPyroLibrary(),
                         "image 1 green square:16:00ff00ff\n"
                         "emitter add\nlayer l additive\nparticles 10\nlife 10\nsize 20\nred 0.5\ngreen 0\nblue 0\n"
                         "emitter blend\nlayer l\nparticles 10\nlife 10\nsize 20\nalpha 0.5\nred 0\ngreen 0\n"
                         "emitter picture\nlayer l image=1\nparticles 10\nlife 10\nsize 16\n");
    file->createTextures();
    place("add", 100, 100);
    place("blend", 200, 100);
    place("picture", 300, 100);

    graphics->beginRender();
    graphics->render(solidQuad(0, 0, 800, 600, 0xFF404040), static_cast<cTexture*>(nullptr), 0, 0);
    for (sPyroData& d : records)
        graphics->render(d, 0);
    graphics->render(solidQuad(400, 90, 420, 110, 0x80FF00FF), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();

    EXPECT_TRUE(nearRgb(pixel(100, 100), 0xC04040));
    EXPECT_TRUE(nearRgb(pixel(200, 100), 0x2020A0));
    EXPECT_TRUE(nearRgb(pixel(300, 100), 0x00FF00));
    EXPECT_TRUE(nearRgb(pixel(410, 100), 0xA020A0));
    // Quads cover their size and no more.
    EXPECT_TRUE(nearRgb(pixel(100, 85), 0x404040));
    EXPECT_TRUE(nearRgb(pixel(150, 100), 0x404040));
    EXPECT_TRUE(nearRgb(pixel(300, 115), 0x404040));
}
