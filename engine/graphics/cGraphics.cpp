#include "engine/graphics/cGraphics.h"

#include "engine/graphics/cSysFont.h"
#include "engine/platform/gl/PictureFit.h"
#include "engine/platform/system/Sleep.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>

namespace Engine {

using namespace Platform;

namespace {

const char* const kSection = "graphics";

Matrix4x4 transposed(const Matrix4x4& m)
{
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t.m[row][column] = m.m[column][row];
    return t;
}

// One draw call addresses at most 65536 vertices through 16-bit indices, four
// to a quad: a larger reserve only costs memory (a careless value took
// gigabytes and overflowed the index count), so it is held to this range.
constexpr UInt kMinReserveSprites = 1;
constexpr UInt kMaxReserveSprites = 65536 / 4;

UInt saneReserveSpriteCount(UInt _count)
{
    return std::min(std::max(_count, kMinReserveSprites), kMaxReserveSprites);
}

// A smaller drawing area is no usable window (1 × 1, or a projection of zero or
// negative size): such a value counts as missing.
constexpr Int kMinAreaSide = 64;

void readAreaSide(iConfigValues* _store, const char* _name, Int& _side)
{
    Int value = _side;
    if (_store->get(kSection, _name, value) && value >= kMinAreaSide)
        _side = value;
}

// A colour setting read over its packed default and kept packed.
void readColor(iConfigValues* _store, const char* _name, ULong& _argb)
{
    DXColor color(_argb);
    _store->get(kSection, _name, color);
    _argb = color.toARGB();
}

} // namespace

cGraphics::cGraphics(const sGraphicsContext& _context) : context(_context)
{
    ENGINE_TRY
        screenMatrix = identityMatrix();
        view = identityMatrix();
        material.diffuse = material.ambient = material.specular = material.emissive =
            DXColor(1.0f, 1.0f, 1.0f, 1.0f);
        material.power = 7.0f;

        if (context.constants)
            context.constants->get(kSection, "vsync", vsync);
        if (!context.window)
            throw "Can't create Direct3D.";

        context.window->getDesktopMode(desktopMode);
        fit = fitToDesktop(Int(desktopMode.width), Int(desktopMode.height), width, height);

        defaultDepthFormat = chooseDepthFormat();
        depthFormat = defaultDepthFormat;

        presentParameters = sPresentParameters();
        prepareD3DParameters();
        context.window->show();
        // A frame the window manager tells only once the window shows may say
        // that the window does not fit after all: the first frame goes full screen.
        if (!fullscreen && !canBeWindowed())
            requestReset(true);
        m_device = context.window->createDevice(presentParameters);
        if (!m_device)
            throw "Can't create Direct3D.";
        resizeBuffers(reserveSpriteCount);
        setupDevice();
        sysFontDue = true;
    ENGINE_CATCH("cGraphics::cGraphics(HWND _hwnd)")
}

cGraphics::~cGraphics()
{
    clearPyro();
    // The settings only change in memory here; a failure must not stop the shutdown.
    try {
        saveGraphicsParameters();
    } catch (...) {
    }
    chunks.clear();
    releaseBatchBuffers();
    releaseSysFont();
    m_device.reset();
}

ULong cGraphics::chooseDepthFormat()
{
    // 24-bit depth with 8-bit stencil, else 15-bit depth with 1-bit stencil.
    if (context.window->checkDepthStencilFormat(FMT_D24S8))
        return FMT_D24S8;
    if (context.window->checkDepthStencilFormat(FMT_D15S1))
        return FMT_D15S1;
    throw "Default video card dosn't support stensil buffer.";
}

void cGraphics::releaseBatchBuffers()
{
    unlockBatch(true);
    if (m_indices)
        m_indices->release();
    if (m_vertices)
        m_vertices->release();
    m_indices = nullptr;
    m_vertices = nullptr;
}

void cGraphics::getGraphicsParameters()
{
    ENGINE_TRY
        if (iConfigValues* settings = context.settings) {
            readAreaSide(settings, "width", width);
            readAreaSide(settings, "height", height);
            settings->get(kSection, "fullscreen", fullscreen);
            settings->get(kSection, "reserve_sprite_count", reserveSpriteCount);
            reserveSpriteCount = saneReserveSpriteCount(reserveSpriteCount);
        }
        iConfigValues* constants = context.constants;
        if (!constants)
            return;
        readColor(constants, "sys_font_color", sysFontColor);
        constants->get(kSection, "show_texture_memory", overlayTextureMemory);
        constants->get(kSection, "show_triangles", overlayTriangles);
        constants->get(kSection, "show_fps", overlayFps);
        constants->get(kSection, "show_cursor_pos", overlayCursorPos);
        readColor(constants, "back_color", backColor);

        Int tableCount = 0;
        constants->get("lightConfig", "count", tableCount);
        lightConfigs.clear();
        lightConfigs.resize(tableCount > 0 ? size_t(tableCount) : 0);
        for (size_t i = 0; i < lightConfigs.size(); ++i) {
            sLightConfig& table = lightConfigs[i];
            const String section = "lights" + std::to_string(i);
            UInt lightCount = 0;
            constants->get(section, "count", lightCount);
            constants->get(section, "ambient", table.ambient);
            table.lights.resize(lightCount);
            for (UInt j = 0; j < lightCount; ++j) {
                const String prefix = "light_" + std::to_string(j) + "_";
                sLight& light = table.lights[j];
                light = sLight();
                light.type = 0;
                Vector3 direction;
                constants->get(section, prefix + "type", light.type);
                constants->get(section, prefix + "diffuse", light.diffuse);
                constants->get(section, prefix + "specular", light.specular);
                constants->get(section, prefix + "ambient", light.ambient);
                constants->get(section, prefix + "position", light.position);
                constants->get(section, prefix + "direction", direction);
                constants->get(section, prefix + "range", light.range);
                constants->get(section, prefix + "falloff", light.falloff);
                constants->get(section, prefix + "attenuation0", light.attenuation0);
                constants->get(section, prefix + "attenuation1", light.attenuation1);
                constants->get(section, prefix + "attenuation2", light.attenuation2);
                constants->get(section, prefix + "theta", light.theta);
                constants->get(section, prefix + "phi", light.phi);
                light.direction = lightDirection(direction);
            }
        }
    ENGINE_CATCH("void cGraphics::getGraphicsParameters()")
}

void cGraphics::saveGraphicsParameters()
{
    if (!context.settings)
        return;
    context.settings->set(kSection, "width", width);
    context.settings->set(kSection, "height", height);
    context.settings->set(kSection, "fullscreen", fullscreen);
    // A busy frame may have grown the buffers past the range; the saved reserve stays in it.
    context.settings->set(kSection, "reserve_sprite_count", saneReserveSpriteCount(reserveSpriteCount));
}

Bool cGraphics::canBeWindowed()
{
    sFrameMargins frame;
    context.window->getFrameMargins(frame.left, frame.top, frame.right, frame.bottom);
    return windowFits(width, height, frame, workAreaWidth, workAreaHeight);
}

void cGraphics::prepareD3DParameters()
{
    ENGINE_TRY
        getGraphicsParameters();
        if (context.constants)
            context.constants->get(kSection, "multisample", multisample);
        // The screen's resolution and its panels may have changed since the
        // last placing: the window is fitted to the desktop as it is now.
        context.window->getWorkArea(workAreaWidth, workAreaHeight);

        if (!fullscreen && !canBeWindowed()) {
            fullscreen = true;
            if (context.settings)
                context.settings->set(kSection, "fullscreen", true);
        }

        context.window->getDesktopMode(desktopMode);
        fit = fitToDesktop(Int(desktopMode.width), Int(desktopMode.height), width, height);

        sPresentParameters& p = presentParameters;
        p = sPresentParameters();
        p.backBufferCount = 1;
        p.enableAutoDepthStencil = true;
        if (fullscreen) {
            context.window->enterFullscreen(Int(desktopMode.width), Int(desktopMode.height));
            p.backBufferWidth = desktopMode.width;
            p.backBufferHeight = desktopMode.height;
            // The logical picture is drawn as in a window and shown fitted:
            // everything measured in its pixels holds wherever it shows.
            p.pictureWidth = UInt(width);
            p.pictureHeight = UInt(height);
            p.shown = fittedPicture(desktopMode.width, desktopMode.height, UInt(width), UInt(height));
            p.backBufferFormat = desktopMode.format;
            p.multiSampleType = MULTISAMPLE_NONE;
            p.swapEffect = vsync ? SWAPEFFECT_COPY_VSYNC : SWAPEFFECT_DISCARD;
            p.windowed = false;
            depthFormat = defaultDepthFormat;
            p.autoDepthStencilFormat = depthFormat;
            p.fullScreenRefreshRate = desktopMode.refreshRate;
            p.presentationInterval = PRESENT_INTERVAL_IMMEDIATE;
        } else {
            depthFormat = chooseDepthFormat();
            sFrameMargins frame;
            context.window->getFrameMargins(frame.left, frame.top, frame.right, frame.bottom);
            Int left = 0;
            Int top = 0;
            centreWindow(width, height, frame, workAreaWidth, workAreaHeight, left, top);
            context.window->placeWindowed(left, top, width, height);
            p.backBufferWidth = UInt(width);
            p.backBufferHeight = UInt(height);
            p.backBufferFormat = desktopMode.format;
            p.swapEffect = SWAPEFFECT_DISCARD;
            p.windowed = true;
            p.autoDepthStencilFormat = depthFormat;
            p.fullScreenRefreshRate = 0;
            p.presentationInterval = PRESENT_INTERVAL_DEFAULT;
            p.multiSampleType = context.window->checkMultiSampleType(multisample, true) ? multisample
                                                                                          : MULTISAMPLE_NONE;
        }
    ENGINE_CATCH("void cGraphics::prepareD3DParameters()")
}

void cGraphics::setupDevice()
{
    ENGINE_TRY
        setRenderState(RS_ALPHABLENDENABLE, 1);
        setRenderState(RS_ALPHATESTENABLE, 1);
        setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        setRenderState(RS_ALPHAFUNC, CMP_GREATER);
        setRenderState(RS_BLENDOP, BLENDOP_ADD);
        setRenderState(RS_ALPHAREF, 0);
        setRenderState(RS_LIGHTING, 0);
        setRenderState(RS_CULLMODE, CULL_NONE);
        setRenderState(RS_ZENABLE, 0);
        setRenderState(RS_ZWRITEENABLE, 0);

        setStageState(TSS_ALPHAOP, TOP_MODULATE);
        setStageState(TSS_ALPHAARG1, TA_DIFFUSE);
        setStageState(TSS_ALPHAARG2, TA_TEXTURE);
        setStageState(TSS_COLOROP, TOP_MODULATE);
        setStageState(TSS_COLORARG1, TA_DIFFUSE);
        setStageState(TSS_COLORARG2, TA_TEXTURE);
        setStageState(TSS_TEXCOORDINDEX, 0);
        setStageState(TSS_ADDRESSU, TADDRESS_CLAMP);
        setStageState(TSS_ADDRESSV, TADDRESS_CLAMP);

        // Full screen too, the logical picture is drawn as in a window: the
        // device shows it fitted, where the screen matrix places it.
        projection = orthoProjection(Float(width), Float(height));
        screenMatrix = fullscreen ? screenFitMatrix(fit) : identityMatrix();
        view = identityMatrix();
        // The stencil pass of a first chunk draws before any chunk chose a vertex format.
        m_device->setVertexShader(kSpriteFvf);
        m_device->setMaterial(material);
        m_device->setTransform(TS_PROJECTION, projection);
        m_device->setTransform(TS_VIEW, view);
        m_device->setTransform(worldMatrix(0), view);
        Matrix4x4 viewProjection;
        multiplyMatrix(viewProjection, view, projection);
        viewProjectionT = transposed(viewProjection);
        setPictureKept(true);
        initPyro();
    ENGINE_CATCH("void cGraphics::setupDevice()")
}

void cGraphics::reset()
{
    ENGINE_TRY
        deviceWasReset = true;
        losePicture();
        releaseBatchBuffers();
        boundTexture = nullptr;
        releaseSysFont();

        prepareD3DParameters();
        // One attempt per frame: a device that refuses stays asked for, and the
        // program keeps running (and handling its window) in between.
        const Bool applied = m_device->reset(presentParameters) == DR_OK;

        setupDevice();
        sysFontDue = true;
        resizeBuffers(reserveSpriteCount);
        resetRequested = !applied;
        if (raiseOnReset)
            context.window->activate();
        raiseOnReset = raiseOnReset && !applied;
    ENGINE_CATCH("void cGraphics::reset()")
}

void cGraphics::getWindowRect(Float (&_rect)[4])
{
    Float rect[4];
    if (context.window->getClientRect(rect))
        for (int i = 0; i < 4; ++i)
            _rect[i] = rect[i];
}

void cGraphics::gameToScreen(const Vector2& _in, Vector2& _out)
{
    Float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    getWindowRect(rect);
    sPresentRect shown;
    UInt pictureWidth = 0, pictureHeight = 0;
    shownPicture(shown, pictureWidth, pictureHeight);
    _out = pictureToWindow(_in, shown, pictureWidth, pictureHeight) + Vector2(rect[0], rect[1]);
}

void cGraphics::screenToGame(const Vector2& _in, Vector2& _out) const
{
    sPresentRect shown;
    UInt pictureWidth = 0, pictureHeight = 0;
    shownPicture(shown, pictureWidth, pictureHeight);
    _out = windowToPicture(_in, shown, pictureWidth, pictureHeight);
}

void cGraphics::shownPicture(sPresentRect& _shown, UInt& _width, UInt& _height) const
{
    // Where the device shows the picture, in a window of any size and in full
    // screen alike: the pointer is read through the rectangle it is shown in.
    if (m_device && m_device->shownPicture(_shown, _width, _height) && _width && _height)
        return;
    _width = UInt(width);
    _height = UInt(height);
    _shown = fullscreen ? shownRect(fit) : sPresentRect{0, 0, _width, _height};
}

void cGraphics::setPictureKept(Bool _kept)
{
    keptPicture.setKept(m_device->keepPicture(_kept));
    losePicture();
}

void cGraphics::setReserveSpriteCount(UInt _count)
{
    resizeBuffers(saneReserveSpriteCount(_count));
}

} // namespace Engine
