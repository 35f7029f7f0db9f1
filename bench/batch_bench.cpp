// Building the batch for 10,000 plain sprites on the CPU (the recording device
// stands in for the GPU), against filling the same vertices and indices straight
// into arrays.

#include "BenchTools.h"
#include "SpriteScene.h"

#include "unit/graphics/GraphicsFakes.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Engine;

namespace {

struct sVertex {
    Float x, y, z;
    ULong color;
    Float u, v;
};

// The test window with the plain recording device: the batch is what is measured,
// not the bookkeeping of the tests' snapshot device.
class BenchWindow : public TestSupport::FakeWindow {
public:
    TestSupport::RecordingDevice* plain = nullptr;

    std::unique_ptr<Platform::iGraphicsDevice> createDevice(const Platform::sPresentParameters& p) override
    {
        plain = new TestSupport::RecordingDevice(p.backBufferWidth, p.backBufferHeight);
        plain->parameters = p;
        return std::unique_ptr<Platform::iGraphicsDevice>(plain);
    }
};

} // namespace

int main()
{
    const int rounds = Bench::roundsFromEnvironment(31);
    const auto sprites = Bench::spriteScene();

    BenchWindow window;
    TestSupport::MapConfig settings;
    TestSupport::MapConfig constants;
    TestSupport::TestGraphics graphics(Bench::graphicsContext(&window, settings, constants));

    auto ours = [&] {
        graphics.beginRender();
        for (const iGraphics::sSprite& s : sprites)
            graphics.render(s, static_cast<cTexture*>(nullptr), 0, 0);
        graphics.endRender();
        // The recording device keeps every call; only this frame's matter.
        window.plain->calls.clear();
    };

    std::vector<sVertex> vertices(sprites.size() * 4);
    std::vector<UInt16> indices(sprites.size() * 6);
    auto theirs = [&] {
        sVertex* v = vertices.data();
        UInt16* n = indices.data();
        UInt16 first = 0;
        for (const iGraphics::sSprite& s : sprites) {
            for (int k = 0; k < 4; ++k) {
                const iGraphics::sCorner& c = s.corners[k];
                *v++ = {c.x - 0.5f, c.y - 0.5f, 0.0f, c.color, (k & 1) ? s.u1 : s.u0, (k & 2) ? s.v1 : s.v0};
            }
            for (UInt16 i : {0, 2, 1, 1, 2, 3})
                *n++ = UInt16(first + i);
            first = UInt16(first + 4);
        }
    };
    Bench::report("batch: building the batch for 10,000 plain sprites (CPU, recording device)",
                  "filling the same vertices and indices into arrays", Bench::compare(rounds, ours, theirs));
    return 0;
}
