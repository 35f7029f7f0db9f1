// Our particle kit drawing through the engine's device: quads placed where the
// renderer put the effect, coloured by the curves and the tint, blended per
// layer, textured by the file's images; its failures and its memory figures.

#include "engine/particles/PyroException.h"
#include "engine/particles/cPyroParticleLibrary.h"
#include "engine/util/Random.h"
#include "unit/graphics/GraphicsFakes.h"
#include "unit/particles/PyroKitFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Engine;
using namespace Engine::Platform;
using namespace PyroParticles;
using namespace PyroTest;
using namespace TestSupport;

namespace {

// Refuses every texture whose sides are not powers of two, or every texture.
class PickyDevice : public SnapshotDevice {
public:
    bool refuseAll = false;
    using SnapshotDevice::SnapshotDevice;
    Long createTexture(UInt w, UInt h, UInt levels, ULong usage, ULong format, ULong pool,
                       iDeviceTexture*& texture) override
    {
        if (refuseAll || (w & (w - 1)) != 0 || (h & (h - 1)) != 0)
            return DR_OUTOFVIDEOMEMORY;
        return SnapshotDevice::createTexture(w, h, levels, usage, format, pool, texture);
    }
};

std::vector<sPyroVertex> verticesOf(const SnapshotDevice::sDraw& draw)
{
    std::vector<sPyroVertex> out(draw.vertices.size() / sizeof(sPyroVertex));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(sPyroVertex));
    return out;
}

struct DrawnQuad {
    Float cx, cy, z;
    // Lengths of the edges from corner 0 to corners 1 and 2.
    Float width, height;
    ULong color;
};

DrawnQuad quadAt(const std::vector<sPyroVertex>& v, size_t first = 0)
{
    const sPyroVertex* c = &v[first];
    DrawnQuad q;
    q.cx = (c[0].x + c[1].x + c[2].x + c[3].x) / 4;
    q.cy = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
    q.z = c[0].z;
    q.width = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    q.height = std::hypot(c[2].x - c[0].x, c[2].y - c[0].y);
    q.color = c[0].color;
    return q;
}

class PyroKitDrawing : public ::testing::Test {
protected:
    PickyDevice device{800, 600};
    std::unique_ptr<cPyroDevice> kitDevice;
    std::unique_ptr<cPyroParticleLibrary> library;
    std::unique_ptr<iParticleFile> file;

    void SetUp() override
    {
        seedRandom(1);
        kitDevice = std::make_unique<cPyroDevice>(device);
        kitDevice->createQuadIndices(cPyroParticleLibrary::kMaxQuads);
        library = std::make_unique<cPyroParticleLibrary>();
        library->setDevice(kitDevice.get());
    }
    void TearDown() override
    {
        file.reset();
        library.reset();
        kitDevice.reset();
    }

    // One still particle of the emitter born at (x, y), then `age` seconds older.
    std::unique_ptr<cPyroEmitterInstance> oneParticle(const char* emitter, Float x, Float y, Float age = 0.0f)
    {
        auto effect = instanceOf(*file, emitter);
        EffectClock clock;
        clock.run(*effect, 1, 0.1f, x, y);
        EXPECT_EQ(effect->getParticleCount(), 1u);
        if (age > 0)
            effect->move(clock.time + age, age);
        return effect;
    }
    std::vector<SnapshotDevice::sDraw> drawn(iParticleEffect& effect)
    {
        device.draws.clear();
        effect.render();
        return device.draws;
    }
};

} // namespace

TEST_F(PyroKitDrawing, QuadsGoWhereThePositionScaleAndTransformPutThem)
{
    file = loadDescribed(*library, "emitter e\nlayer l\nparticles 10\nlife 10\nsize 10");
    struct Case {
        const char* what;
        Float scale;
        bool transform;
        Float x, y, z, size;
    };
    // The particle lives at (100, 50) in the effect's space.
    const Case cases[] = {
        {"position", 1.0f, false, 105, 56, 0.25f, 10},
        {"scaled about the origin, then moved", 0.5f, false, 55, 31, 0.25f, 5},
        // Turned a quarter: x' = -y·s + 300, y' = x·s + 200.
        {"transform", 2.0f, true, 200, 400, 0.5f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto effect = oneParticle("e", 100, 50);
        effect->setScale(c.scale);
        effect->setPosition(5, 6, 0.25f);
        if (c.transform) {
            const Float t[3][4] = {{0, -1, 0, 300}, {1, 0, 0, 200}, {0, 0, 1, 0.5f}};
            effect->setTransform(t);
        }
        const auto draws = drawn(*effect);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].primitiveCount, 2u);
        EXPECT_EQ(draws[0].vertexShader, ULong(kSpriteFvf));
        EXPECT_EQ(draws[0].stride, 24u);
        const DrawnQuad q = quadAt(verticesOf(draws[0]));
        EXPECT_NEAR(q.cx, c.x, 1e-3);
        EXPECT_NEAR(q.cy, c.y, 1e-3);
        EXPECT_NEAR(q.z, c.z, 1e-6);
        EXPECT_NEAR(q.width, c.size, 1e-3);
        EXPECT_NEAR(q.height, c.size, 1e-3);
    }
}

TEST_F(PyroKitDrawing, ColourFollowsTheCurvesOverAgeAndTheTint)
{
    file = loadDescribed(*library, "emitter plain\nlayer l\nparticles 10\nlife 2\n"
                                   "emitter faded\nlayer l\nparticles 10\nlife 2\nsize 0:4 1:8\n"
                                   "alpha 0:1 1:0\nred 1\ngreen 0:0 1:1\nblue 0.25\nspin 180");
    struct Case {
        const char* emitter;
        Float tint[4];
        ULong color;
        Float size, turned;
    };
    // One second into a two-second life: half way along every curve over age.
    const Case cases[] = {
        // A layer that says nothing draws white, opaque and 16 pixels across.
        {"plain", {1, 1, 1, 1}, 0xFFFFFFFF, 16, 0},
        {"faded", {1, 1, 1, 1}, 0x80FF8040, 6, 180},
        {"faded", {1, 0.5f, 0, 0.5f}, 0x40FF4000, 6, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emitter);
        auto effect = oneParticle(c.emitter, 100, 100, 1.0f);
        effect->setColor(c.tint[0], c.tint[1], c.tint[2], c.tint[3]);
        Float r, g, b, a;
        effect->getColor(r, g, b, a);
        EXPECT_EQ(a, c.tint[3]);
        const auto draws = drawn(*effect);
        ASSERT_EQ(draws.size(), 1u);
        const std::vector<sPyroVertex> v = verticesOf(draws[0]);
        const DrawnQuad q = quadAt(v);
        EXPECT_EQ(q.color, c.color) << std::hex << q.color;
        EXPECT_NEAR(q.width, c.size, 1e-3);
        // Spun by half a turn, corner 0 lies right of the centre and below it.
        EXPECT_EQ(v[0].x > q.cx, c.turned != 0);
        EXPECT_NEAR(q.cx, 100, 1e-3);
    }
}

TEST_F(PyroKitDrawing, EachLayerDrawsWithItsBlendingAndItsImage)
{
    file = loadDescribed(*library, "image 1 dot dot:8:ffffffff\nimage 2 odd square:12:00ff00ff\n"
                                   "emitter e\nlayer glow image=1 additive\nparticles 10\nlife 10\n"
                                   "layer smoke\nparticles 10\nlife 10\nlayer odd image=2\nparticles 10\nlife 10");
    file->createTextures();
    auto effect = instanceOf(*file, "e");
    EffectClock clock;
    clock.run(*effect, 1, 0.1f);
    const auto draws = drawn(*effect);
    ASSERT_EQ(draws.size(), 3u);

    EXPECT_EQ(draws[0].renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(draws[0].renderStates[RS_SRCBLEND], ULong(BLEND_SRCALPHA));
    EXPECT_EQ(draws[0].renderStates[RS_DESTBLEND], ULong(BLEND_ONE));
    EXPECT_NE(draws[0].texture, nullptr);
    EXPECT_EQ(draws[0].stageStates[TSS_COLOROP], ULong(TOP_MODULATE));
    EXPECT_EQ(draws[0].stageStates[TSS_ALPHAOP], ULong(TOP_MODULATE));
    const std::vector<sPyroVertex> glow = verticesOf(draws[0]);
    EXPECT_EQ(glow[3].u, 1.0f);
    EXPECT_EQ(glow[3].v, 1.0f);

    EXPECT_EQ(draws[1].renderStates[RS_DESTBLEND], ULong(BLEND_INVSRCALPHA));
    EXPECT_EQ(draws[1].texture, nullptr);

    // The device wants powers of two: the 12-pixel frame sits in a 16-pixel texture.
    EXPECT_NE(draws[2].texture, nullptr);
    EXPECT_NE(draws[2].texture, draws[0].texture);
    const std::vector<sPyroVertex> odd = verticesOf(draws[2]);
    EXPECT_EQ(odd[3].u, 0.75f);
    EXPECT_EQ(odd[3].v, 0.75f);
}

TEST_F(PyroKitDrawing, FramesPlayOverEachParticlesLifeOldestFirst)
{
    file = loadDescribed(*library, "image 1 two dot:8:ff0000ff ring:8:00ff00ff\n"
                                   "emitter e\nlayer l image=1\nparticles 10\nlife 1");
    file->createTextures();
    auto effect = instanceOf(*file, "e");
    EffectClock clock;
    // One particle 0.6 s old (second frame), then one just born (first frame).
    clock.run(*effect, 1, 0.1f);
    clock.run(*effect, 6, 0.1f, 0, 0, false);
    clock.run(*effect, 1, 0.1f);
    const auto two = drawn(*effect);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_NE(two[0].texture, two[1].texture);
    // A particle alone is one draw, with the first frame while it is young.
    auto single = oneParticle("e", 0, 0);
    const auto one = drawn(*single);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].texture, two[1].texture);
}

TEST_F(PyroKitDrawing, DrawsSplitWhereTheSharedBuffersEnd)
{
    kitDevice->createQuadIndices(2);
    EXPECT_EQ(kitDevice->getQuadCapacity(), 2u);
    file = loadDescribed(*library, "emitter e\nlayer l\nparticles 50\nlife 10");
    auto effect = instanceOf(*file, "e");
    EffectClock clock;
    clock.run(*effect, 1, 0.1f);
    ASSERT_EQ(effect->getParticleCount(), 5u);
    std::vector<ULong> counts;
    for (const auto& d : drawn(*effect))
        counts.push_back(d.primitiveCount);
    EXPECT_EQ(counts, (std::vector<ULong>{4, 4, 2}));
    const UInt16* indices = reinterpret_cast<const UInt16*>(bufferBytes(device.state.indices));
    EXPECT_EQ(std::vector<UInt16>(indices, indices + 12), (std::vector<UInt16>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

// The shared buffers are made at the first draw, not when their size is set (a
// screen without particles, such as the start's first frame, never pays for
// them), and once only; a device that refuses them fails that draw.
TEST_F(PyroKitDrawing, SharedBuffersAreMadeAtTheFirstDrawOnly)
{
    file = loadDescribed(*library, "emitter e\nlayer l\nparticles 10\nlife 10");
    auto effect = oneParticle("e", 0, 0);
    EXPECT_EQ(device.count("createIndexBuffer") + device.count("createVertexBuffer"), 0u);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(drawn(*effect).size(), 1u) << "frame " << frame;
        EXPECT_EQ(device.count("createIndexBuffer"), 1u) << "frame " << frame;
        EXPECT_EQ(device.count("createVertexBuffer"), 1u) << "frame " << frame;
    }

    kitDevice->createQuadIndices(4);
    device.nextCreateResult = DR_OUTOFVIDEOMEMORY;
    EXPECT_THROW(effect->render(), CPyroException);
}

// Each draw goes after the last one in the shared buffer; the buffer is thrown
// away (a driver's new store of its whole size) only when a draw no longer fits.
TEST_F(PyroKitDrawing, DrawsFollowOneAnotherUntilTheBufferIsFull)
{
    kitDevice->createQuadIndices(8);
    const ULongLong buffer = 8 * 4 * sizeof(sPyroVertex);
    file = loadDescribed(*library, "emitter e\nlayer l\nparticles 30\nlife 10");
    auto effect = instanceOf(*file, "e");
    EffectClock clock;
    clock.run(*effect, 1, 0.1f);
    ASSERT_EQ(effect->getParticleCount(), 3u);
    device.bytesDiscarded = 0;
    std::vector<ULong> starts;
    std::vector<std::vector<sPyroVertex>> quads;
    for (int frame = 0; frame < 3; ++frame)
        for (const auto& d : drawn(*effect)) {
            starts.push_back(d.startIndex);
            quads.push_back(verticesOf(d));
            EXPECT_EQ(d.primitiveCount, 6u);
        }
    EXPECT_EQ(starts, (std::vector<ULong>{0, 18, 0}));
    EXPECT_EQ(device.bytesDiscarded, buffer);
    ASSERT_EQ(quads.size(), 3u);
    for (const auto& q : quads) {
        ASSERT_EQ(q.size(), quads[0].size());
        EXPECT_EQ(std::memcmp(q.data(), quads[0].data(), q.size() * sizeof(sPyroVertex)), 0);
    }
}

TEST_F(PyroKitDrawing, TexturesLastUntilTheLibraryShutsDown)
{
    file = loadDescribed(*library, "image 1 two dot:8:ff0000ff ring:16:00ff00ff\n"
                                   "emitter e\nlayer l image=1\nparticles 10\nlife 10");
    ULong system = 0, texture = 0;
    file->getMemoryUsage(system, texture);
    EXPECT_GT(system, 8u * 8 * 4 + 16 * 16 * 4);
    EXPECT_EQ(texture, 0u);

    const int before = RecordingDevice::liveObjects;
    file->createTextures();
    EXPECT_EQ(RecordingDevice::liveObjects, before + 2);
    file->getMemoryUsage(system, texture);
    EXPECT_EQ(system, 0u);
    EXPECT_EQ(texture, 8u * 8 * 4 + 16 * 16 * 4);

    // An instance may outlive its file. Its draw, the kit's first, makes the
    // two shared buffers beside the textures.
    auto effect = oneParticle("e", 10, 10);
    file.reset();
    EXPECT_EQ(drawn(*effect).size(), 1u);
    const int buffers = 2;
    EXPECT_EQ(RecordingDevice::liveObjects, before + 2 + buffers);

    // The device keeps a reference to the texture still bound.
    device.setTexture(0, nullptr);
    library->shutdown();
    EXPECT_EQ(RecordingDevice::liveObjects, before + buffers);
    EXPECT_TRUE(drawn(*effect).empty());
}

TEST_F(PyroKitDrawing, FailuresNameTheirCause)
{
    auto failure = [](const std::function<void()>& action) -> std::string {
        try {
            action();
        } catch (const CPyroException& e) {
            return e.GetMessage();
        }
        return "<no failure>";
    };
    ChunkStream notPyro(std::string("PYRA") + std::string(60, '\0'));
    EXPECT_EQ(failure([&] { delete library->loadFile(notPyro); }), "Invalid .pyro file ID");

    const std::string description = "image 1 dot dot:8:ffffffff\nemitter e\nlayer l image=1\nparticles 10";
    file = loadDescribed(*library, description);
    EXPECT_EQ(failure([&] { delete file->createEmitterInstance("nope"); }), "Unable to find Pyro emitter 'nope'");
    EXPECT_EQ(file->findEmitter("nope"), nullptr);
    EXPECT_EQ(file->getEmitter(1), nullptr);
    EXPECT_STREQ(file->findEmitter("e")->getName(), "e");

    PyroLibrary broken = describedLibrary(description);
    broken.images[0].frames[0].data = "not an image at all";
    file = loadLibrary(*library, broken);
    EXPECT_EQ(failure([&] { file->createTextures(); }), "Unable to load bitmap");

    device.refuseAll = true;
    file = loadDescribed(*library, description);
    EXPECT_EQ(failure([&] { file->createTextures(); }), "Can't create shape texture");
    // The file still makes instances; they draw plain particles.
    auto effect = oneParticle("e", 0, 0);
    const auto draws = drawn(*effect);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, nullptr);
}

TEST_F(PyroKitDrawing, AnEmptyFrameIsRefusedAndTheRestOfTheFileLoads)
{
    PyroLibrary library = describedLibrary("image 1 two dot:8:ff0000ff ring:8:00ff00ff\nimage 2 one dot:8:ffffffff\n"
                                           "emitter e\nlayer a image=1\nparticles 10\nlife 10\n"
                                           "layer b image=2\nparticles 10\nlife 10");
    library.images[0].frames[0].data.clear();
    file = loadLibrary(*this->library, library);
    std::string failure = "<no failure>";
    try {
        file->createTextures();
    } catch (const CPyroException& e) {
        failure = e.GetMessage();
    }
    EXPECT_EQ(failure, "Empty bitmap in image 'two'");
    ULong system = 0, texture = 0;
    file->getMemoryUsage(system, texture);
    EXPECT_EQ(system, 0u) << "every frame's bytes are let go";
    EXPECT_EQ(texture, 2u * 8 * 8 * 4) << "the other frame of the image and the later image";

    auto effect = instanceOf(*file, "e");
    EffectClock clock;
    clock.run(*effect, 1, 0.1f);
    ASSERT_EQ(effect->getParticleCount(), 2u);
    const auto draws = drawn(*effect);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].texture, nullptr);
    EXPECT_NE(draws[1].texture, nullptr);
    EXPECT_NE(draws[0].texture, draws[1].texture);
    // The image keeps its one drawable frame for the whole life.
    effect->move(clock.time + 9.0f, 9.0f);
    EXPECT_EQ(drawn(*effect)[0].texture, draws[0].texture);
}
