// The renderer's side of the particle kit: the kit's two objects, the placement
// of every effect for the screen mapping, and the device state put back after
// the kit has drawn with calls of its own.

#include "unit/graphics/GraphicsTestFixture.h"

#include "engine/particles/ParticleKit.h"
#include "engine/particles/cNullParticleKit.h"

#include <cmath>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

std::vector<std::string> kitEvents;

// Draws by changing the device's states the way a kit would.
class MessyEffect : public iParticleEffect {
public:
    // Borrowed, like live below: makeWithEffect() sets both, and render() uses them without a
    // check.
    iGraphicsDevice* device = nullptr;
    // The -1 start values match no expected placement, so a setter that was not called shows up.
    Float scale = -1.0f;
    Float position[3] = {-1.0f, -1.0f, -1.0f};
    Float transform[3][4] = {};
    int scales = 0, positions = 0, transforms = 0, renders = 0;
    sDeviceState seen;
    const sDeviceState* live = nullptr;

    void setScale(Float s) override { scale = s; ++scales; }
    void setPosition(Float x, Float y, Float z) override
    {
        position[0] = x, position[1] = y, position[2] = z;
        ++positions;
    }
    void setTransform(const Float (&t)[3][4]) override
    {
        // t is a reference to the whole array, not a pointer, so all twelve values are there to
        // copy.
        std::memcpy(transform, t, sizeof transform);
        ++transforms;
    }
    void render() override
    {
        ++renders;
        // The copy has to come before the changes below: it is the state the renderer must bring
        // back.
        seen = *live;
        device->setRenderState(RS_ALPHABLENDENABLE, 0);
        device->setRenderState(RS_SRCBLEND, BLEND_ONE);
        device->setRenderState(RS_CULLMODE, CULL_CW);
        device->setTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
        device->setTexture(0, nullptr);
        device->setStreamSource(0, nullptr, 0);
        device->setIndices(nullptr, 0);
        device->setVertexShader(0x112);
        Matrix4x4 m = identityMatrix();
        // One odd element makes sure this matrix is not mistaken for the renderer's own.
        m.m[3][0] = 77.0f;
        device->setTransform(worldMatrix(0), m);
        device->setTransform(TS_PROJECTION, m);
    }
    void move(Float, Float) override {}
    void emit(Float, Float, Float, Float, Float, Bool) override {}
    void getColor(Float&, Float&, Float&, Float&) const override {}
    void setColor(Float, Float, Float, Float) override {}
    void clearParticles() override {}
    UInt getEmitterCount() const override { return 1; }
};

class RecordingLibrary : public iParticleLibrary {
public:
    ~RecordingLibrary() override { kitEvents.push_back("delete library"); }
    void setDevice(iParticleDevice*) override { kitEvents.push_back("set device"); }
    // Comes back as the "quads 300" event when the renderer sizes the index buffer.
    UInt getMaxQuads() const override { return 300; }
    iParticleFile* loadFile(iParticleStream&) override { return nullptr; }
    void shutdown() override { kitEvents.push_back("shutdown"); }
};

class RecordingKitDevice : public iParticleDevice {
public:
    ~RecordingKitDevice() override { kitEvents.push_back("delete device"); }
    void createQuadIndices(UInt quads) override { kitEvents.push_back("quads " + std::to_string(quads)); }
};

class RecordingKit : public iParticleKit {
public:
    iGraphicsDevice* device = nullptr;
    // The caller owns the result; the renderer's deletion of it shows up as "delete library".
    iParticleLibrary* createLibrary() override
    {
        kitEvents.push_back("create library");
        return new RecordingLibrary();
    }
    iParticleDevice* createDevice(iGraphicsDevice& d) override
    {
        // Keeps the renderer's device, so that makeWithEffect() can pass it on to the effect.
        device = &d;
        kitEvents.push_back("create device");
        return new RecordingKitDevice();
    }
};

class ParticleHooks : public GraphicsFixture {
protected:
    RecordingKit kit;
    MessyEffect effect;
    sPyroData data;

    // The kit is installed before any renderer exists, and make() is left to the tests so that
    // they can change window and settings first.
    void SetUp() override
    {
        kitEvents.clear();
        installParticleKit(&kit);
    }
    void TearDown() override
    {
        // The renderer goes first: it holds objects the kit made, and kit, effect and data are
        // destroyed before the base fixture's members.
        graphics.reset();
        installParticleKit(nullptr);
    }

    void makeFullScreen()
    {
        window.desktopWidth = 1920;
        window.desktopHeight = 1080;
        // Has to be set before makeWithEffect(), which creates the renderer.
        settings.bools[{"graphics", "fullscreen"}] = true;
        makeWithEffect();
        ASSERT_TRUE(graphics->isFullscreen());
    }
    void makeWithEffect()
    {
        // Must come first: kit.device is only filled in when the renderer calls createDevice().
        make();
        effect.device = kit.device;
        effect.live = &device().state;
        data.effect = &effect;
        data.position[0] = 100.0f;
        data.position[1] = 50.0f;
        data.offset[0] = 3.0f;
        data.offset[1] = 4.0f;
        data.depth = 0.25f;
    }
    // Queues a small picture and then the effect, so a frame in which the effect is skipped still
    // has one draw.
    void frame(sPyroData& d)
    {
        graphics->beginRender();
        graphics->render(quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
        graphics->render(d, 0);
        graphics->endRender();
    }
};

} // namespace

TEST_F(ParticleHooks, KitObjectsAreMadeOnceAndShutDownBeforeDeletion)
{
    make();
    ASSERT_NE(graphics->getPyroLibrary(), nullptr);
    // These two calls reset the device and must make no new kit objects. The next one, with a dot,
    // is the smart pointer's and destroys the renderer.
    graphics->reset();
    graphics->reset();
    graphics.reset();
    // The library needs the quad count sent to the device before it is handed that device, and
    // shuts down before either object is deleted.
    EXPECT_EQ(kitEvents, (std::vector<std::string>{"create library", "create device", "quads 300", "set device",
                                                   "shutdown", "delete library", "delete device"}));
}

TEST_F(ParticleHooks, WindowPlacementScalesAboutTheOrigin)
{
    makeWithEffect();
    const struct {
        Float scale, x, y;
    } cases[] = {{1.0f, 3.0f, 4.0f}, {0.5f, 53.0f, 29.0f}, {2.0f, -97.0f, -46.0f}};
    for (const auto& c : cases) {
        data.scale = c.scale;
        // Asks for a new placement; drawing the frame clears the flag again.
        data.dirty = true;
        frame(data);
        EXPECT_FLOAT_EQ(effect.scale, c.scale);
        EXPECT_FLOAT_EQ(effect.position[0], c.x) << c.scale;
        EXPECT_FLOAT_EQ(effect.position[1], c.y) << c.scale;
        EXPECT_FLOAT_EQ(effect.position[2], 0.25f);
        EXPECT_FALSE(data.dirty);
    }
    // Without useTransform the placement goes through setScale() and setPosition() alone.
    EXPECT_EQ(effect.transforms, 0);
}

TEST_F(ParticleHooks, FullScreenPlacementIsTheWindowsOne)
{
    // The logical picture is drawn as in a window; the device shows it fitted.
    makeFullScreen();
    frame(data);
    // The same numbers as the window case at scale 1, although the desktop is 1920 × 1080.
    EXPECT_FLOAT_EQ(effect.scale, 1.0f);
    EXPECT_FLOAT_EQ(effect.position[0], 3.0f);
    EXPECT_FLOAT_EQ(effect.position[1], 4.0f);
    EXPECT_TRUE(data.lastFullscreen);
}

TEST_F(ParticleHooks, TransformPlacementCarriesTheAngle)
{
    makeWithEffect();
    data.useTransform = true;
    data.angle = 1.5707964f;
    data.scale = 0.5f;
    frame(data);
    EXPECT_EQ(effect.positions, 0);
    ASSERT_EQ(effect.transforms, 1);
    // A quarter turn: cosine 0, sine 1. The scale of 0.5 does not enter the matrix, and the last
    // column is plain position plus offset, 100 + 3 and 50 + 4, with the depth below.
    const Float expected[3][4] = {{0, -1, 0, 103}, {1, 0, 0, 54}, {0, 0, 1, 0.25f}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) {
            // The tolerance is for the cosine, which is not exactly zero for this angle. Floats
            // near 103 lie about 7.6e-6 apart, so the shift itself has to be exact.
            EXPECT_NEAR(effect.transform[r][k], expected[r][k], 1e-6f) << r << "," << k;
            // The record keeps the very matrix the effect was given.
            EXPECT_EQ(data.transform[r][k], effect.transform[r][k]);
        }
}

TEST_F(ParticleHooks, PlacedAgainOnlyWhenSomethingChanged)
{
    makeWithEffect();
    frame(data);
    frame(data);
    EXPECT_EQ(effect.scales, 1) << "the first frame places it (new renderer), the second does not";
    EXPECT_EQ(effect.renders, 2);

    graphics->beginRender();
    graphics->render(data, 0);
    // Called after the record is queued and still felt in this frame, so placement is decided when
    // endRender() works through the queue.
    graphics->invalidatePyroChunks();
    graphics->endRender();
    EXPECT_EQ(effect.scales, 2);

    graphics->reset();
    frame(data);
    EXPECT_EQ(effect.scales, 3) << "a device reset places every effect again";
}

TEST_F(ParticleHooks, DeviceStateIsPutBackAfterTheKitDraws)
{
    makeWithEffect();
    graphics->beginRender();
    graphics->render(data, 0);
    // Queued after the effect, so its draw shows the state the renderer works with once the kit is
    // done.
    graphics->render(quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    ASSERT_EQ(effect.renders, 1);
    const SnapshotDevice::sDraw& after = device().draws.back();
    // These are states render() changed; they are compared with the copy it took on entry.
    for (ULong rs : {RS_ALPHABLENDENABLE, RS_SRCBLEND, RS_CULLMODE})
        EXPECT_EQ(after.renderStates[rs], effect.seen.renderStates[rs]) << rs;
    EXPECT_EQ(after.stageStates[TSS_MAGFILTER], effect.seen.stageStates[TSS_MAGFILTER]);
    EXPECT_EQ(device().state.vertexShader, kSpriteFvf);
    EXPECT_TRUE(sameMatrix(device().state.world[0], effect.seen.world[0]));
    EXPECT_TRUE(sameMatrix(device().state.projection, effect.seen.projection));
    // render() unbound the stream and the indices and set the stride to 0, so these values can
    // only come from putting them back.
    EXPECT_NE(device().state.stream, nullptr);
    EXPECT_NE(device().state.indices, nullptr);
    EXPECT_EQ(device().state.stride, 24u);
    // A state block left undeleted would make the counts differ.
    EXPECT_EQ(device().count("createStateBlock"), device().count("deleteStateBlock"));
}

TEST_F(ParticleHooks, RecordWithoutEffectQueuesAChunkButDrawsNothing)
{
    makeWithEffect();
    data.effect = nullptr;
    frame(data);
    EXPECT_EQ(device().count("createStateBlock"), 0u);
    // Nothing was placed, so the request for placement stays open.
    EXPECT_TRUE(data.dirty);
    // The one draw is the small picture from frame().
    EXPECT_EQ(device().draws.size(), 1u);
}

TEST(NullParticleKit, LoadsFilesWithoutEmitters)
{
    cNullParticleKit nullKit;
    iParticleKit& kit = nullKit;
    std::unique_ptr<iParticleLibrary> library(kit.createLibrary());
    // A stream that answers zero to everything: loading must still give a file object, only one
    // without emitters.
    struct : iParticleStream {
        Long Read(void*, Long) override { return 0; }
        Long Write(const void*, Long) override { return 0; }
        Long Seek(Long, Long) override { return 0; }
        Long Tell() override { return 0; }
    } stream;
    // Declared after the library, so the file is released before it.
    std::unique_ptr<iParticleFile> file(library->loadFile(stream));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getEmitter(0), nullptr);
    EXPECT_EQ(file->createEmitterInstance("spark"), nullptr);
    library->shutdown();
}

// An effect drawn before an opaque picture that covers the whole screen (the
// bubbles under the level's backdrop) shows nowhere: it is not drawn, as it
// is not compared.
TEST_F(ParticleHooks, AnEffectUnderTheScreenCoveringPictureIsNotDrawn)
{
    makeWithEffect();
    // The covered round runs first, so the second also shows that an effect once skipped is drawn
    // again when in sight.
    for (Bool covered : {true, false}) {
        effect.renders = 0;
        graphics->beginRender();
        graphics->render(data, 0);
        if (covered)
            graphics->render(quad(0, 0, 800, 600), static_cast<cTexture*>(nullptr), RT_OPAQUE, 0);
        // Also drawn over the effect, but too small to hide it, as the second round proves.
        graphics->render(quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
        graphics->endRender();
        EXPECT_EQ(effect.renders, covered ? 0 : 1) << (covered ? "covered" : "in sight");
    }
}
