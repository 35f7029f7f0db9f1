// The renderer's parameters, modes and screen mapping, over the recording device.

#include "unit/graphics/GraphicsTestFixture.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

using Key = MapConfig::Key;

// Tests fill in the window, settings and constants first and then call make(), because the
// renderer takes its size and mode from them when it is built. Later changes to the settings need
// a requested reset to take effect on the mode.
class GraphicsParameters : public GraphicsFixture {
protected:
    // A point in the logical picture and the same point measured from the client area's corner.
    struct sMapping {
        Vector2 game, window;
    };
    // Each logical point shows at its window point, past the client corner,
    // and the cursor there reads as that logical point again.
    void expectMapsBothWays(const std::vector<sMapping>& _cases, const Vector2& _corner)
    {
        for (const sMapping& c : _cases) {
            Vector2 game, screen;
            // The two directions use different origins: gameToScreen answers in screen
            // coordinates, so the corner is added to the expected value, while screenToGame takes
            // a point relative to the client area.
            graphics->gameToScreen(c.game, screen);
            EXPECT_NEAR(screen.x, c.window.x + _corner.x, 1e-3f) << c.game.x;
            EXPECT_NEAR(screen.y, c.window.y + _corner.y, 1e-3f) << c.game.y;
            graphics->screenToGame(c.window, game);
            EXPECT_NEAR(game.x, c.game.x, 1e-3f) << c.window.x;
            EXPECT_NEAR(game.y, c.game.y, 1e-3f) << c.window.y;
        }
    }
};

} // namespace

TEST_F(GraphicsParameters, DefaultsGiveAnEightHundredBySixHundredWindow)
{
    make();
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_EQ(graphics->getWidth(), 800);
    EXPECT_EQ(graphics->getHeight(), 600);
    EXPECT_EQ(graphics->getReserveSpriteCount(), 1024u);
    const sPresentParameters& p = device().parameters;
    EXPECT_EQ(p.backBufferWidth, 800u);
    EXPECT_EQ(p.backBufferHeight, 600u);
    EXPECT_TRUE(p.windowed);
    EXPECT_EQ(p.swapEffect, ULong(SWAPEFFECT_DISCARD));
    EXPECT_EQ(p.autoDepthStencilFormat, ULong(FMT_D24S8));
    // Centred in the 1024 × 740 work area.
    EXPECT_EQ(window.clientLeft, 112);
    // Half of what the window leaves free: (740 - 600) / 2 = 70 down, and (1024 - 800) / 2 = 112
    // across.
    EXPECT_EQ(window.clientTop, 70);
    // The batch buffers hold 1024 quads.
    const auto vb = device().named("createVertexBuffer");
    const auto ib = device().named("createIndexBuffer");
    ASSERT_EQ(vb.size(), 1u);
    ASSERT_EQ(ib.size(), 1u);
    // Four vertices of 24 bytes for each quad, 98304 bytes in all. The index buffer takes six
    // 16-bit indices for each quad, 12288 bytes.
    EXPECT_EQ(vb[0].args[0], 1024u * 4 * 24);
    EXPECT_EQ(vb[0].args[2], ULong(kSpriteFvf));
    EXPECT_EQ(ib[0].args[0], 1024u * 6 * 2);
    // The fixed states of 2D drawing.
    EXPECT_EQ(device().state.renderStates[RS_ALPHAFUNC], ULong(CMP_GREATER));
    EXPECT_EQ(device().state.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(device().state.renderStates[RS_CULLMODE], ULong(CULL_NONE));
    EXPECT_EQ(device().state.renderStates[RS_LIGHTING], 0u);
    EXPECT_EQ(device().state.stageStates[TSS_COLORARG1], ULong(TA_DIFFUSE));
    EXPECT_EQ(device().state.stageStates[TSS_ADDRESSU], ULong(TADDRESS_CLAMP));
}

TEST_F(GraphicsParameters, AWindowLargerThanTheWorkAreaStartsInFullScreenAndWritesTheSetting)
{
    // The window would fit the desktop but not the work area: 1080 rows are wanted and 1040 are
    // free. The setting was not given, so full screen here follows from the size alone, and the
    // choice must be written back as true.
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    window.workWidth = 1920;
    window.workHeight = 1040;
    settings.ints[{"graphics", "width"}] = 1920;
    settings.ints[{"graphics", "height"}] = 1080;
    make();
    EXPECT_TRUE(graphics->isFullscreen());
    EXPECT_TRUE(window.inFullscreen);
    EXPECT_EQ(settings.bools.at(Key("graphics", "fullscreen")), true);
    EXPECT_FALSE(device().parameters.windowed);
    EXPECT_EQ(device().parameters.backBufferWidth, 1920u);
    EXPECT_EQ(device().parameters.presentationInterval, ULong(PRESENT_INTERVAL_IMMEDIATE));
}

TEST_F(GraphicsParameters, FullScreenLetterboxesTheAreaAndMapsTheCursorBack)
{
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    settings.bools[{"graphics", "fullscreen"}] = true;
    make();
    ASSERT_TRUE(graphics->isFullscreen());
    // The smaller of the two scales wins: 1920 / 800 = 2.4 and 1080 / 600 = 1.8, so the picture is
    // 800 * 1.8 = 1440 wide. The 480 columns left over are split into bars of 240.
    EXPECT_EQ(graphics->getScreenFit().fitWidth, 1440);
    EXPECT_EQ(graphics->getScreenFit().fitHeight, 1080);
    EXPECT_EQ(device().parameters.backBufferWidth, 1920u);
    EXPECT_EQ(device().parameters.backBufferHeight, 1080u);

    // Traced for the last pair: 240 + 10 * 1.8 = 258 and 20 * 1.8 = 36. The client corner is zero
    // in full screen.
    expectMapsBothWays({{{0, 0}, {240, 0}}, {{800, 600}, {1680, 1080}}, {{10, 20}, {258, 36}}}, {0, 0});
    const Matrix4x4& m = graphics->getScreenMatrix();
    // The scale is on the diagonal and the offset in the fourth row, as row vectors need it.
    EXPECT_FLOAT_EQ(m.m[0][0], 1.8f);
    EXPECT_FLOAT_EQ(m.m[3][0], 240.0f);
}

TEST_F(GraphicsParameters, InAWindowTheCursorIsTakenAsItIsAndScreenPointsAddTheClientCorner)
{
    make();
    Vector2 game;
    // No scaling applies while the window has the picture's own size, so the cursor passes through
    // unchanged. On the way out the corner (112, 70) is added: (10, 20) becomes (122, 90).
    graphics->screenToGame({123, 45}, game);
    EXPECT_EQ(game, Vector2(123, 45));
    Vector2 screen;
    graphics->gameToScreen({10, 20}, screen);
    EXPECT_EQ(screen, Vector2(122, 90));
}

// The window manager gave the window another size (i3's tile here): each
// frame begins by letting the device follow it, and the device shows the
// picture fitted and tells where. The cursor is read back through that
// rectangle, and a picture point shows there, past the client corner.
TEST_F(GraphicsParameters, InAWindowOfAnotherSizeTheCursorIsReadWhereTheDeviceShowsThePicture)
{
    make();
    // Remembered first, so the check counts just the one follow made by this frame, whatever
    // make() did.
    const ULong follows = device().windowFollows;
    graphics->beginRender();
    graphics->endRender();
    EXPECT_EQ(device().windowFollows, follows + 1);
    // From here the recording device reports a shown rectangle, given as left, top, width and
    // height. The right edge is therefore 265 + 1386 = 1651, and the picture's middle, 400 of 800,
    // falls at 265 + 693 = 958.
    device().tellsShown = true;
    device().shownRect = {265, 0, 1386, 1040};
    device().shownWidth = 800;
    device().shownHeight = 600;
    expectMapsBothWays({{{0, 0}, {265, 0}}, {{800, 600}, {1651, 1040}}, {{400, 300}, {958, 520}}}, {112, 70});
}

TEST_F(GraphicsParameters, ValuesComeFromSettingsAndConstants)
{
    // Each value differs from its default, so a setting that was not read would show.
    settings.ints[{"graphics", "width"}] = 640;
    settings.ints[{"graphics", "height"}] = 480;
    settings.uints[{"graphics", "reserve_sprite_count"}] = 16;
    constants.colors[{"graphics", "back_color"}] = DXColor(0xFF102030);
    make();
    EXPECT_EQ(device().parameters.backBufferWidth, 640u);
    EXPECT_EQ(graphics->getReserveSpriteCount(), 16u);
    graphics->beginRender();
    graphics->endRender();
    const auto clears = device().named("clear");
    ASSERT_EQ(clears.size(), 1u);
    // The recorded clear keeps its flags in argument 0 and its colour in argument 1. Depth and
    // stencil are cleared together with the colour.
    EXPECT_EQ(clears[0].args[1], 0xFF102030u);
    EXPECT_EQ(clears[0].args[0], ULong(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL));
}

TEST_F(GraphicsParameters, LightTablesAreReadFromTheConstants)
{
    // The count decides how many tables exist, and each is read from a section named by its index.
    // Nothing is set for "lights1", so the second table is present but has no lights.
    constants.ints[{"lightConfig", "count"}] = 2;
    constants.uints[{"lights0", "count"}] = 1;
    constants.colors[{"lights0", "ambient"}] = DXColor(0.5f, 0.5f, 0.5f, 1.0f);
    constants.uints[{"lights0", "light_0_type"}] = LIGHT_DIRECTIONAL;
    constants.vectors[{"lights0", "light_0_direction"}] = Vector3(3, 4, 0);
    constants.vectors[{"lights0", "light_0_position"}] = Vector3(1, 2, 3);
    constants.colors[{"lights0", "light_0_diffuse"}] = DXColor(1, 0, 0, 1);
    constants.floats[{"lights0", "light_0_range"}] = 100.0f;
    make();
    const auto& tables = graphics->getLightConfigs();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].lights.size(), 1u);
    EXPECT_TRUE(tables[1].lights.empty());
    const sLight& light = tables[0].lights[0];
    EXPECT_EQ(light.type, ULong(LIGHT_DIRECTIONAL));
    // The direction (3, 4, 0) has its y negated and is brought to roughly unit length. Exact
    // division by 5 would give 0.6 and 0.8, both outside the tolerance of 0.001, so the slightly
    // shorter result is part of what is checked. The position below keeps its sign.
    EXPECT_NEAR(light.direction.x, 0.598f, 1e-3f);
    EXPECT_NEAR(light.direction.y, -0.797f, 1e-3f);
    EXPECT_EQ(light.position, Vector3(1, 2, 3));
    EXPECT_EQ(light.diffuse, DXColor(1, 0, 0, 1));
    EXPECT_EQ(light.range, 100.0f);
    EXPECT_EQ(tables[0].ambient, DXColor(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(GraphicsParameters, NoLightConfigurationGivesNoTables)
{
    make();
    EXPECT_TRUE(graphics->getLightConfigs().empty());
}

TEST_F(GraphicsParameters, TheParametersAreWrittenBackOnExit)
{
    settings.ints[{"graphics", "width"}] = 640;
    make();
    graphics->setReserveSpriteCount(77);
    // Destroying the renderer is what writes the settings. Height and full screen were not set
    // before, so their defaults appear as new entries.
    graphics.reset();
    EXPECT_EQ(settings.ints.at(Key("graphics", "width")), 640);
    EXPECT_EQ(settings.ints.at(Key("graphics", "height")), 600);
    EXPECT_EQ(settings.bools.at(Key("graphics", "fullscreen")), false);
    EXPECT_EQ(settings.uints.at(Key("graphics", "reserve_sprite_count")), 77u);
}

TEST_F(GraphicsParameters, UnusableSizesAndSpriteReservesAreRefusedOrHeldAndSavedSo)
{
    struct Case {
        const char* what;
        Int width, height;
        UInt reserve;
        Int expectedWidth, expectedHeight;
        UInt expectedReserve;
    };
    // A draw uses 16-bit indices, which reach 65536 vertices, or 16384 quads of four. The overflow
    // row is picked because 715827883 * 6 is 4294967298, which wraps to 2 in 32 bits: a limit
    // tested after that multiplication would let it through.
    const Case cases[] = {
        {"a 1 x 1 area counts as missing", 1, 1, 1024, 800, 600, 1024},
        {"zero and negative sides count as missing", 0, -600, 1024, 800, 600, 1024},
        {"the smallest usable area stays", 64, 64, 1024, 64, 64, 1024},
        {"a reserve of 1e8 quads is held to what one draw can address", 640, 480, 100000000, 640, 480, 16384},
        {"a reserve whose index count overflows 32 bits is held too", 640, 480, 715827883, 640, 480, 16384},
        {"a reserve of zero becomes one quad", 640, 480, 0, 640, 480, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroying the renderer at the end of the previous row wrote its values here, so each
        // row starts from empty settings.
        settings = MapConfig();
        settings.ints[{"graphics", "width"}] = c.width;
        settings.ints[{"graphics", "height"}] = c.height;
        settings.uints[{"graphics", "reserve_sprite_count"}] = c.reserve;
        make();
        EXPECT_EQ(graphics->getWidth(), c.expectedWidth);
        EXPECT_EQ(graphics->getHeight(), c.expectedHeight);
        EXPECT_EQ(device().parameters.backBufferWidth, ULong(c.expectedWidth));
        EXPECT_EQ(device().parameters.backBufferHeight, ULong(c.expectedHeight));
        EXPECT_EQ(graphics->getReserveSpriteCount(), c.expectedReserve);
        const auto vb = device().named("createVertexBuffer");
        ASSERT_EQ(vb.size(), 1u);
        // The buffer must be sized from the held reserve, not from the requested one.
        EXPECT_EQ(vb[0].args[0], ULong(c.expectedReserve) * 4 * 24);
        // Also frees the place for the next row's make(), since a second live renderer is refused.
        // The corrected values are what gets saved, so the next start reads usable ones.
        graphics.reset();
        EXPECT_EQ(settings.ints.at(Key("graphics", "width")), c.expectedWidth);
        EXPECT_EQ(settings.ints.at(Key("graphics", "height")), c.expectedHeight);
        EXPECT_EQ(settings.uints.at(Key("graphics", "reserve_sprite_count")), c.expectedReserve);
    }
}

TEST_F(GraphicsParameters, AReserveSetLaterIsHeldToTheSameRange)
{
    make();
    // The setter applies the limit at once, as the getter shows before anything is saved.
    graphics->setReserveSpriteCount(100000000);
    EXPECT_EQ(graphics->getReserveSpriteCount(), 16384u);
    graphics.reset();
    EXPECT_EQ(settings.uints.at(Key("graphics", "reserve_sprite_count")), 16384u);
}

TEST_F(GraphicsParameters, ASecondRendererIsRefused)
{
    make();
    sGraphicsContext context;
    context.window = &window;
    // The constructor reports the refusal by throwing a plain string, so the handler must catch
    // const char*; a handler for std::exception would not match.
    try {
        TestGraphics second(context);
        FAIL() << "a second renderer was made";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
}

TEST_F(GraphicsParameters, TheReservedSlotsTouchNothingAndAnswerFalse)
{
    make();
    // Comparing the number of recorded device calls proves that neither slot reached the device.
    const size_t before = device().calls.size();
    iGraphics& renderer = *graphics;
    renderer.setReservedOption(true);
    EXPECT_FALSE(renderer.getReservedFlag());
    EXPECT_EQ(device().calls.size(), before);
}

// ---- reset and mode switch ---------------------------------------------------

TEST_F(GraphicsParameters, ARequestedResetSwitchesModeAtTheNextFrameOnce)
{
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    make();
    ASSERT_FALSE(graphics->isFullscreen());
    settings.bools[{"graphics", "fullscreen"}] = true;
    // The request just sets a flag. The device is reset by the next beginRender, outside any open
    // frame, so the count is still zero here.
    graphics->requestReset(true);
    EXPECT_EQ(device().count("reset"), 0u);
    graphics->beginRender();
    EXPECT_EQ(device().count("reset"), 1u);
    EXPECT_FALSE(graphics->isResetRequested());
    EXPECT_TRUE(graphics->isFullscreen());
    EXPECT_TRUE(window.inFullscreen);
    EXPECT_FALSE(device().parameters.windowed);
    // The batch buffers are made anew; the fixed states are set again.
    EXPECT_EQ(device().count("createVertexBuffer"), 2u);
    EXPECT_EQ(device().state.renderStates[RS_ALPHAFUNC], ULong(CMP_GREATER));
    // The logical picture is drawn as in a window, and shown in the letterbox.
    EXPECT_EQ(device().parameters.pictureWidth, 800u);
    // The device is told the logical size and the shown rectangle separately: it scales the
    // picture by 1.8 and places it at column 240.
    EXPECT_EQ(device().parameters.pictureHeight, 600u);
    EXPECT_EQ(device().parameters.shown.x, 240u);
    EXPECT_EQ(device().parameters.shown.y, 0u);
    EXPECT_EQ(device().parameters.shown.width, 1440u);
    EXPECT_EQ(device().parameters.shown.height, 1080u);
    graphics->render(quad(10, 20, 5, 5), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    // Vertices stay in logical coordinates, moved by half a pixel to line texels up with pixels:
    // 10 becomes 9.5. Had the renderer scaled them as well, x would be near 258 and the picture
    // would be enlarged twice.
    EXPECT_FLOAT_EQ(uploadedVertices(1)[0].x, 9.5f);
    EXPECT_FLOAT_EQ(uploadedVertices(1)[0].y, 19.5f);

    settings.bools[{"graphics", "fullscreen"}] = false;
    graphics->requestReset(true);
    graphics->beginRender();
    EXPECT_EQ(device().count("reset"), 2u);
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_TRUE(device().parameters.windowed);
    // Zero means no separate picture size is asked for in a window.
    EXPECT_EQ(device().parameters.pictureWidth, 0u);
}

// An 800 × 600 screen cannot hold the 800 × 600 window with its frame.
TEST_F(GraphicsParameters, OnAScreenThatCannotHoldTheWindowEveryResetEndsInFullScreen)
{
    window.desktopWidth = window.workWidth = 800;
    window.desktopHeight = window.workHeight = 600;
    // The 20 rows of frame make the outer window 620 high on a screen of 600.
    window.frame.top = 20;
    make();
    ASSERT_TRUE(graphics->isFullscreen());
    // The window manager left its full screen (the setting follows), then
    // Alt+Enter asks for full screen again: each reset happens, in full screen.
    for (const Bool setting : {false, true, false}) {
        SCOPED_TRACE(setting);
        const size_t resets = device().count("reset");
        // Puts the window back out of full screen on every pass, so the check below proves that
        // this reset entered it again.
        window.inFullscreen = false;
        settings.bools[{"graphics", "fullscreen"}] = setting;
        graphics->requestReset(true);
        graphics->beginRender();
        graphics->endRender();
        // Exactly one more: falling back to full screen must not cost a second reset or leave a
        // request that would repeat every frame.
        EXPECT_EQ(device().count("reset"), resets + 1);
        EXPECT_FALSE(graphics->isResetRequested());
        EXPECT_TRUE(graphics->isFullscreen());
        EXPECT_TRUE(window.inFullscreen);
        // A setting of false is overwritten, since the mode really in use is full screen.
        EXPECT_EQ(settings.bools.at(Key("graphics", "fullscreen")), true);
    }
}

TEST_F(GraphicsParameters, AFrameToldOnlyOnceTheWindowShowsStillSendsALargeWindowToFullScreen)
{
    window.desktopWidth = window.workWidth = 800;
    window.desktopHeight = window.workHeight = 600;
    // The frame is unknown while the window is being made, so 800 × 600 seems to fit. Once shown,
    // the window reports its 20 extra rows and no longer fits; the renderer then asks for a reset,
    // which the next beginRender carries out.
    window.frameTellsOnShow = true;
    window.shownFrame.top = 20;
    make();
    EXPECT_TRUE(graphics->isResetRequested());
    graphics->beginRender();
    graphics->endRender();
    EXPECT_TRUE(graphics->isFullscreen());
    EXPECT_TRUE(window.inFullscreen);
}

// A change of resolution made in another program must not take the focus from
// the window the player uses; a switch the player asked for brings the game to
// the front. Table rows run in order on one renderer.
TEST_F(GraphicsParameters, OnlyAResetThePlayerAskedForRaisesTheWindow)
{
    make();
    graphics->beginRender();
    graphics->endRender();
    struct Case {
        const char* what;
        bool player, desktop;
        int raises;
    };
    // The third row checks that two requests merge into one reset and that the player's wish to
    // raise is kept. The fourth checks that this wish is used up by that reset and does not carry
    // over to a later desktop change.
    const Case cases[] = {
        {"the desktop changed", false, true, 0},
        {"the player asked", true, false, 1},
        {"the desktop changed while the player's reset waits", true, true, 1},
        {"the desktop changed again", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one renderer and its counters add up, so each row compares against its
        // own starting values.
        const Int before = window.activations;
        const size_t resets = device().count("reset");
        if (c.player)
            graphics->requestReset(true);
        if (c.desktop)
            graphics->requestFit();
        graphics->beginRender();
        graphics->endRender();
        EXPECT_EQ(device().count("reset"), resets + 1);
        EXPECT_EQ(window.activations - before, c.raises);
    }
}

TEST_F(GraphicsParameters, ARefusedDeviceResetIsTriedAgainNextFrameWithoutLooping)
{
    make();
    graphics->beginRender();
    graphics->endRender();
    // The device will refuse every reset until this is set back.
    device().resetResult = DR_INVALIDCALL;
    graphics->requestReset(true);
    graphics->beginRender();
    // One attempt per frame: the request stays set after the refusal, and trying again within the
    // same beginRender would hang while the device keeps refusing.
    EXPECT_EQ(device().count("reset"), 1u);
    EXPECT_TRUE(graphics->isResetRequested());
    // The frame still draws into fresh batch buffers.
    graphics->render(quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    // The refused reset must not leave the renderer without buffers, or this quad would be lost.
    EXPECT_EQ(device().draws.size(), 1u);

    device().resetResult = DR_OK;
    graphics->beginRender();
    // The kept request is enough for the retry; the test makes no new one.
    EXPECT_EQ(device().count("reset"), 2u);
    EXPECT_FALSE(graphics->isResetRequested());
    graphics->endRender();
}

TEST_F(GraphicsParameters, ALostFullScreenDeviceFallsBackToAWindowWhenTheGameKeepsRunning)
{
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    settings.bools[{"graphics", "fullscreen"}] = true;
    make();
    graphics->beginRender();
    graphics->endRender();
    // Set after a complete frame, so the next beginRender is the first to meet the loss. The
    // cooperative level says that the device cannot be reset yet.
    device().presentResult = DR_DEVICELOST;
    device().cooperativeResult = DR_DEVICELOST;
    // Stands for a game that goes on running while its device is lost, the case in which full
    // screen is given up.
    keepRunning = true;
    graphics->beginRender();
    // The setting changes at once, but the switch itself has to wait as a pending reset until the
    // device allows it.
    EXPECT_EQ(settings.bools.at(Key("graphics", "fullscreen")), false);
    EXPECT_TRUE(graphics->isResetRequested());
    EXPECT_EQ(window.restores, 1);
    // The frame is skipped: drawing changes nothing and nothing is cleared.
    graphics->render(quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    // The single clear belongs to the frame drawn before the loss. The calls between beginRender
    // and endRender must be harmless in a skipped frame, because the caller makes them regardless.
    EXPECT_EQ(device().count("clear"), 1u);

    // Once the device can be reset it is, and the window mode takes over.
    device().presentResult = DR_OK;
    device().cooperativeResult = DR_OK;
    // The waiting reset reads the setting changed above, so the renderer comes back in a window
    // without another request.
    graphics->beginRender();
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_FALSE(graphics->isResetRequested());
    graphics->endRender();
}
