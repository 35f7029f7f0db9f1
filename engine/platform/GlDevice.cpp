#include "engine/platform/GlDevice.h"

#include "engine/platform/GlHeaders.h"
#include "engine/platform/GlObjects.h"
#include "engine/platform/VertexShaderTranslator.h"
#include "engine/util/ErrorCallStack.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Engine {
namespace Platform {

namespace {

// The vertex-program entry points, which the OpenGL library does not export:
// they come from the context.
struct sVertexProgramCalls {
    PFNGLGENPROGRAMSARBPROC genProgramsARB = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgramARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programStringARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deleteProgramsARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4FVARBPROC programEnvParameter4fvARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FARBPROC programLocalParameter4fARB = nullptr;

    Bool load()
    {
        if (!SDL_GL_ExtensionSupported("GL_ARB_vertex_program"))
            return false;
        genProgramsARB = reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(SDL_GL_GetProcAddress("glGenProgramsARB"));
        bindProgramARB = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(SDL_GL_GetProcAddress("glBindProgramARB"));
        programStringARB =
            reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(SDL_GL_GetProcAddress("glProgramStringARB"));
        deleteProgramsARB =
            reinterpret_cast<PFNGLDELETEPROGRAMSARBPROC>(SDL_GL_GetProcAddress("glDeleteProgramsARB"));
        programEnvParameter4fvARB = reinterpret_cast<PFNGLPROGRAMENVPARAMETER4FVARBPROC>(
            SDL_GL_GetProcAddress("glProgramEnvParameter4fvARB"));
        programLocalParameter4fARB = reinterpret_cast<PFNGLPROGRAMLOCALPARAMETER4FARBPROC>(
            SDL_GL_GetProcAddress("glProgramLocalParameter4fARB"));
        return genProgramsARB && bindProgramARB && programStringARB && deleteProgramsARB &&
               programEnvParameter4fvARB && programLocalParameter4fARB;
    }
};

sVertexProgramCalls vp;

GLenum glBlendFactor(ULong blend)
{
    switch (blend) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum glCompare(ULong func)
{
    switch (func) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum glStencilOperation(ULong op)
{
    switch (op) {
    case STENCILOP_ZERO: return GL_ZERO;
    case STENCILOP_REPLACE: return GL_REPLACE;
    case STENCILOP_INCRSAT: return GL_INCR;
    case STENCILOP_DECRSAT: return GL_DECR;
    case STENCILOP_INVERT: return GL_INVERT;
    case STENCILOP_INCR: return GL_INCR_WRAP;
    case STENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum glBlendEquationOf(ULong op)
{
    switch (op) {
    case BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_MIN: return GL_MIN;
    case BLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum glPrimitive(ULong type)
{
    switch (type) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

GLenum glAddress(ULong address)
{
    switch (address) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

GLenum glFilter(ULong filter)
{
    // One mip level only, so anisotropic filtering is linear filtering.
    return (filter == TEXF_LINEAR || filter == TEXF_ANISOTROPIC) ? GL_LINEAR : GL_NEAREST;
}

GLenum glTextureSource(ULong arg)
{
    return arg == TA_TEXTURE ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

// One half (colour or alpha) of texture stage 0 in OpenGL's combiner terms.
struct sStageCombine {
    GLenum mode = GL_MODULATE;
    GLenum source0 = GL_PRIMARY_COLOR;
    GLenum source1 = GL_PRIMARY_COLOR;

    ULong key() const
    {
        const auto bit = [](GLenum source) { return source == GL_TEXTURE ? 1u : 0u; };
        return (mode == GL_MODULATE ? 4u : 0u) | (bit(source0) << 1) | bit(source1);
    }
    // The same as a fragment program instruction writing the given components;
    // the texel is in `t`. Multiplying by a white diffuse colour changes nothing.
    String instruction(const char* components, Bool whiteDiffuse) const
    {
        const auto operand = [](GLenum source) { return String(source == GL_TEXTURE ? "t" : "fragment.color"); };
        const String target = String("result.color.") + components;
        if (mode == GL_MODULATE && whiteDiffuse && (source0 == GL_PRIMARY_COLOR || source1 == GL_PRIMARY_COLOR))
            return "MOV " + target + ", " + operand(source0 == GL_PRIMARY_COLOR ? source1 : source0) + ";\n";
        if (mode == GL_MODULATE)
            return "MUL " + target + ", " + operand(source0) + ", " + operand(source1) + ";\n";
        return "MOV " + target + ", " + operand(source0) + ";\n";
    }
};

sStageCombine stageCombine(ULong operation, ULong arg1, ULong arg2)
{
    sStageCombine c;
    c.source0 = glTextureSource(arg1);
    c.source1 = glTextureSource(arg2);
    switch (operation) {
    case TOP_DISABLE: c.mode = GL_REPLACE; c.source0 = GL_PRIMARY_COLOR; break;
    case TOP_SELECTARG1: c.mode = GL_REPLACE; break;
    case TOP_SELECTARG2: c.mode = GL_REPLACE; c.source0 = c.source1; break;
    default: break;
    }
    return c;
}

void enable(GLenum capability, ULong on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void colorToFloats(const DXColor& c, GLfloat out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void packedToFloats(ULong argb, GLfloat out[4])
{
    out[0] = Float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = Float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = Float(argb & 0xFF) / 255.0f;
    out[3] = Float(argb >> 24) / 255.0f;
}

Matrix4x4 multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r;
    multiplyMatrix(r, a, b);
    return r;
}

// Row-major rows of a row-vector matrix are the columns OpenGL expects of the
// transposed (column-vector) matrix, so the array goes in unchanged.
void loadMatrix(const Matrix4x4& m)
{
    glLoadMatrixf(&m.m[0][0]);
}

} // namespace

void GlDevice::prepareWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

GlDevice::GlDevice(SDL_Window* _window, const sPresentParameters& _parameters) : window(_window)
{
    ENGINE_TRY
        context = SDL_GL_CreateContext(window);
        if (!context)
            throw String("Can't create the OpenGL context: ") + SDL_GetError();
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        if (stencilBits < 8) {
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
            context = nullptr;
            throw "Default video card dosn't support stensil buffer.";
        }

        glCullFace(GL_BACK);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        vertexPrograms = vp.load();
        // A fragment program reads the texture coordinates as they are, where the
        // fixed-function stage divides them by their fourth component at every
        // pixel, which keeps a software renderer off its fast paths.
        fragmentPrograms = vertexPrograms && SDL_GL_ExtensionSupported("GL_ARB_fragment_program");
        if (fragmentPrograms)
            glEnable(GL_FRAGMENT_PROGRAM_ARB);
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        baseVertexDraws = extensions && std::strstr(extensions, "GL_ARB_draw_elements_base_vertex");
        // What a vertex without a normal, a colour or coordinates gets.
        glNormal3f(0.0f, 0.0f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);

        white = new GlTexture(this, 1, 1, FMT_A8R8G8B8, POOL_MANAGED, 1);
        sLockedRect locked;
        white->lockRect(0, locked, 0);
        std::memset(locked.bits, 0xFF, 4);
        white->unlockRect(0);

        applyParameters(_parameters);
        restoreDefaults();
    ENGINE_CATCH("GlDevice::GlDevice(SDL_Window* _window, const sPresentParameters& _parameters)")
}

GlDevice::~GlDevice()
{
    state.releaseObjects();
    for (auto& block : stateBlocks)
        block.second->releaseObjects();
    stateBlocks.clear();
    if (white)
        white->release();
    for (const auto& program : programs)
        vp.deleteProgramsARB(1, &program.second);
    for (const auto& program : combinePrograms)
        vp.deleteProgramsARB(1, &program.second);
    // Objects the caller still holds outlive the context; they must not call OpenGL.
    std::set<GlObject*> remaining;
    remaining.swap(objects);
    for (GlObject* object : remaining)
        object->orphan();
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

// ---- adapter ----------------------------------------------------------------

void GlDevice::getDisplayMode(sDisplayMode& mode)
{
    SDL_DisplayMode desktop;
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0)
        return;
    mode.width = UInt(desktop.w);
    mode.height = UInt(desktop.h);
    mode.refreshRate = UInt(desktop.refresh_rate);
    mode.format = FMT_X8R8G8B8;
}

Bool GlDevice::checkDepthStencilFormat(ULong format)
{
    if (format == FMT_D24S8)
        return depthBits >= 24 && stencilBits >= 8;
    if (format == FMT_D15S1)
        return depthBits >= 15 && stencilBits >= 1;
    return false;
}

Bool GlDevice::checkMultiSampleType(ULong type, Bool)
{
    return type == MULTISAMPLE_NONE;
}

// ---- frame ------------------------------------------------------------------

void GlDevice::applyParameters(const sPresentParameters& _parameters)
{
    parameters = _parameters;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    backBufferWidth = parameters.backBufferWidth ? parameters.backBufferWidth : UInt(drawableWidth);
    backBufferHeight = parameters.backBufferHeight ? parameters.backBufferHeight : UInt(drawableHeight);
    const Bool vsync = parameters.presentationInterval == PRESENT_INTERVAL_ONE ||
                       (!parameters.windowed && parameters.swapEffect == SWAPEFFECT_COPY_VSYNC);
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void GlDevice::restoreDefaults()
{
    state.releaseObjects();
    state = sDeviceState::defaults(backBufferWidth, backBufferHeight);
    for (ULong rs = 0; rs < kRenderStateSlots; ++rs)
        if (isKnownRenderState(rs))
            sendRenderState(rs);
    sendColorOperation();
    sendAlphaOperation();
    bindTexture();
    sendMaterial();
    for (UInt i = 0; i < kLightSlots; ++i)
        glDisable(GL_LIGHT0 + i);
    glViewport(0, 0, GLsizei(backBufferWidth), GLsizei(backBufferHeight));
    glDepthRange(0.0, 1.0);
    transformsDirty = true;
    lightsDirty = true;
}

Long GlDevice::reset(const sPresentParameters& _parameters)
{
    if (inScene)
        return DR_INVALIDCALL;
    const UInt oldWidth = backBufferWidth;
    const UInt oldHeight = backBufferHeight;
    applyParameters(_parameters);
    restoreDefaults();
    if (backBufferWidth != oldWidth || backBufferHeight != oldHeight) {
        // The window changed size (a mode switch); some drivers take the new size
        // of the back buffer only at a swap, so show one black frame now.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    return DR_OK;
}

Long GlDevice::present()
{
    if (inScene)
        return DR_INVALIDCALL;
    SDL_GL_SwapWindow(window);
    return DR_OK;
}

Long GlDevice::beginScene()
{
    if (inScene)
        return DR_INVALIDCALL;
    inScene = true;
    return DR_OK;
}

Long GlDevice::endScene()
{
    if (!inScene)
        return DR_INVALIDCALL;
    // No flush here: the present (or a read-back) sends the frame, and a flush of
    // its own would make a software renderer run its threads once more per frame.
    inScene = false;
    return DR_OK;
}

Long GlDevice::clear(ULong flags, ULong argb, Float z, ULong stencil)
{
    if (!(flags & (CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL)))
        return DR_INVALIDCALL;
    // Depth and stencil are cleared when a draw first tests them: they are seen
    // by nothing else, most 2D frames never test them, and a software renderer
    // pays for every pixel it clears.
    const ULong depthStencil = flags & (CLEAR_ZBUFFER | CLEAR_STENCIL);
    if (depthStencil) {
        const sViewport& v = state.viewport;
        const sViewport& p = pendingClearViewport;
        if (pendingClear && (p.x != v.x || p.y != v.y || p.width != v.width || p.height != v.height))
            sendPendingClear();
        pendingClearViewport = v;
        pendingClear |= depthStencil;
        if (flags & CLEAR_ZBUFFER)
            pendingClearZ = z;
        if (flags & CLEAR_STENCIL)
            pendingClearStencil = stencil;
    }
    if (flags & CLEAR_TARGET)
        sendClear(CLEAR_TARGET, argb, 0.0f, 0, state.viewport);
    return DR_OK;
}

void GlDevice::sendPendingClear()
{
    const ULong flags = pendingClear;
    pendingClear = 0;
    if (flags)
        sendClear(flags, 0, pendingClearZ, pendingClearStencil, pendingClearViewport);
}

void GlDevice::sendClear(ULong flags, ULong argb, Float z, ULong stencil, const sViewport& v)
{
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET) {
        GLfloat c[4];
        packedToFloats(argb, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & CLEAR_STENCIL) {
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(v.x), GLint(backBufferHeight - v.y - v.height), GLsizei(v.width), GLsizei(v.height));
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    // The write masks belong to the states; put them back.
    glDepthMask(state.renderStates[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glStencilMask(GLuint(state.renderStates[RS_STENCILWRITEMASK]));
}

Long GlDevice::setViewport(const sViewport& viewport)
{
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > backBufferWidth ||
        viewport.y + viewport.height > backBufferHeight || viewport.minZ < 0.0f || viewport.maxZ > 1.0f)
        return DR_INVALIDCALL;
    state.viewport = viewport;
    glViewport(GLint(viewport.x), GLint(backBufferHeight - viewport.y - viewport.height),
               GLsizei(viewport.width), GLsizei(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    transformsDirty = true;
    return DR_OK;
}

Long GlDevice::getViewport(sViewport& viewport)
{
    viewport = state.viewport;
    return DR_OK;
}

// ---- states -----------------------------------------------------------------

Long GlDevice::setRenderState(ULong rs, ULong value)
{
    if (!isKnownRenderState(rs))
        return DR_INVALIDCALL;
    if (state.renderStates[rs] == value)
        return DR_OK;
    state.renderStates[rs] = value;
    sendRenderState(rs);
    return DR_OK;
}

Long GlDevice::getRenderState(ULong rs, ULong& value)
{
    return state.getRenderState(rs, value);
}

void GlDevice::sendRenderState(ULong rs)
{
    const auto& s = state.renderStates;
    switch (rs) {
    case RS_ZENABLE: enable(GL_DEPTH_TEST, s[rs]); break;
    case RS_FILLMODE:
        glPolygonMode(GL_FRONT_AND_BACK,
                      s[rs] == FILL_POINT ? GL_POINT : s[rs] == FILL_WIREFRAME ? GL_LINE : GL_FILL);
        break;
    case RS_ZWRITEENABLE: glDepthMask(s[rs] ? GL_TRUE : GL_FALSE); break;
    case RS_SRCBLEND:
    case RS_DESTBLEND: glBlendFunc(glBlendFactor(s[RS_SRCBLEND]), glBlendFactor(s[RS_DESTBLEND])); break;
    case RS_CULLMODE:
        // The image is not flipped, so a winding seen on screen is the same in both
        // systems: culling counter-clockwise faces means clockwise faces are front.
        if (s[rs] == CULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glFrontFace(s[rs] == CULL_CCW ? GL_CW : GL_CCW);
            counted();
        }
        break;
    case RS_ZFUNC: glDepthFunc(glCompare(s[rs])); break;
    case RS_ALPHAREF:
    case RS_ALPHAFUNC: {
        // The reference is a byte; comparing against half-way values makes the
        // float comparison exact for every 8-bit alpha.
        const Float ref = Float(s[RS_ALPHAREF] & 0xFF);
        GLenum func = glCompare(s[RS_ALPHAFUNC]);
        Float value = ref;
        switch (s[RS_ALPHAFUNC]) {
        case CMP_GREATER: value = ref + 0.5f; break;
        case CMP_GREATEREQUAL: func = GL_GREATER; value = ref - 0.5f; break;
        case CMP_LESS: value = ref - 0.5f; break;
        case CMP_LESSEQUAL: func = GL_LESS; value = ref + 0.5f; break;
        default: break;
        }
        glAlphaFunc(func, value / 255.0f);
        break;
    }
    case RS_DITHERENABLE: enable(GL_DITHER, s[rs]); break;
    case RS_ALPHABLENDENABLE: enable(GL_BLEND, s[rs]); break;
    case RS_STENCILENABLE: enable(GL_STENCIL_TEST, s[rs]); break;
    case RS_STENCILFAIL:
    case RS_STENCILZFAIL:
    case RS_STENCILPASS:
        glStencilOp(glStencilOperation(s[RS_STENCILFAIL]), glStencilOperation(s[RS_STENCILZFAIL]),
                    glStencilOperation(s[RS_STENCILPASS]));
        break;
    case RS_STENCILFUNC:
    case RS_STENCILREF:
    case RS_STENCILMASK:
        glStencilFunc(glCompare(s[RS_STENCILFUNC]), GLint(s[RS_STENCILREF] & 0xFF),
                      GLuint(s[RS_STENCILMASK]));
        break;
    case RS_STENCILWRITEMASK: glStencilMask(GLuint(s[rs])); break;
    case RS_LIGHTING: enable(GL_LIGHTING, s[rs]); break;
    case RS_AMBIENT: {
        GLfloat c[4];
        packedToFloats(s[rs], c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        break;
    }
    case RS_BLENDOP: glBlendEquation(glBlendEquationOf(s[rs])); break;
    default: return; // read at draw time
    }
    counted();
}

Long GlDevice::setTextureStageState(UInt stage, ULong tss, ULong value)
{
    if (stage != 0 || !isKnownStageState(tss))
        return DR_INVALIDCALL;
    if (state.stageStates[tss] == value)
        return DR_OK;
    state.stageStates[tss] = value;
    switch (tss) {
    case TSS_COLOROP:
    case TSS_COLORARG1:
    case TSS_COLORARG2: sendColorOperation(); break;
    case TSS_ALPHAOP:
    case TSS_ALPHAARG1:
    case TSS_ALPHAARG2: sendAlphaOperation(); break;
    default: break; // addressing and filters follow the texture at draw time
    }
    return DR_OK;
}

Long GlDevice::getTextureStageState(UInt stage, ULong tss, ULong& value)
{
    return state.getStageState(stage, tss, value);
}

void GlDevice::sendColorOperation()
{
    const auto& ts = state.stageStates;
    sendStageOperation(ts[TSS_COLOROP], ts[TSS_COLORARG1], ts[TSS_COLORARG2], GL_COMBINE_RGB, GL_SOURCE0_RGB,
                       GL_SOURCE1_RGB);
}

void GlDevice::sendAlphaOperation()
{
    const auto& ts = state.stageStates;
    sendStageOperation(ts[TSS_ALPHAOP], ts[TSS_ALPHAARG1], ts[TSS_ALPHAARG2], GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA,
                       GL_SOURCE1_ALPHA);
}

void GlDevice::sendStageOperation(ULong operation, ULong arg1, ULong arg2, unsigned int combine,
                                  unsigned int source0Name, unsigned int source1Name)
{
    const sStageCombine c = stageCombine(operation, arg1, arg2);
    glTexEnvi(GL_TEXTURE_ENV, combine, GLint(c.mode));
    glTexEnvi(GL_TEXTURE_ENV, source0Name, GLint(c.source0));
    glTexEnvi(GL_TEXTURE_ENV, source1Name, GLint(c.source1));
    counted(3);
    combineDirty = true;
}

void GlDevice::sendCombineProgram()
{
    combineDirty = false;
    const auto& ts = state.stageStates;
    const sStageCombine color = stageCombine(ts[TSS_COLOROP], ts[TSS_COLORARG1], ts[TSS_COLORARG2]);
    const sStageCombine alpha = stageCombine(ts[TSS_ALPHAOP], ts[TSS_ALPHAARG1], ts[TSS_ALPHAARG2]);
    const ULong key = (whiteDiffuse ? 0x10000u : 0u) | (color.key() << 8) | alpha.key();
    GLuint& name = combinePrograms[key];
    if (!name) {
        const String text = "!!ARBfp1.0\nTEMP t;\nTEX t, fragment.texcoord[0], texture[0], 2D;\n" +
                            color.instruction("xyz", whiteDiffuse) + alpha.instruction("w", whiteDiffuse) +
                            "END\n";
        vp.genProgramsARB(1, &name);
        vp.bindProgramARB(GL_FRAGMENT_PROGRAM_ARB, name);
        vp.programStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(text.size()),
                            text.data());
    } else {
        vp.bindProgramARB(GL_FRAGMENT_PROGRAM_ARB, name);
    }
    counted();
}

Long GlDevice::setTexture(UInt stage, iDeviceTexture* texture)
{
    if (stage != 0)
        return DR_INVALIDCALL;
    if (state.texture == texture)
        return DR_OK;
    bindObject(state.texture, texture);
    bindTexture();
    return DR_OK;
}

void GlDevice::bindTexture()
{
    GlTexture* texture = state.texture ? static_cast<GlTexture*>(state.texture) : white;
    boundTexture = texture->glName();
    glBindTexture(GL_TEXTURE_2D, boundTexture);
    counted();
}

void GlDevice::restoreTextureBinding()
{
    glBindTexture(GL_TEXTURE_2D, boundTexture);
}

void GlDevice::sendSamplerStates(GlTexture& texture)
{
    const auto& ts = state.stageStates;
    if (texture.addressU != ts[TSS_ADDRESSU]) {
        texture.addressU = ts[TSS_ADDRESSU];
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(glAddress(texture.addressU)));
        counted();
    }
    if (texture.addressV != ts[TSS_ADDRESSV]) {
        texture.addressV = ts[TSS_ADDRESSV];
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(glAddress(texture.addressV)));
        counted();
    }
    if (glFilter(texture.magFilter) != glFilter(ts[TSS_MAGFILTER])) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(glFilter(ts[TSS_MAGFILTER])));
        counted();
    }
    texture.magFilter = ts[TSS_MAGFILTER];
    if (glFilter(texture.minFilter) != glFilter(ts[TSS_MINFILTER])) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(glFilter(ts[TSS_MINFILTER])));
        counted();
    }
    texture.minFilter = ts[TSS_MINFILTER];
}

// ---- transforms, lights, material -------------------------------------------

Long GlDevice::setTransform(ULong ts, const Matrix4x4& matrix)
{
    Matrix4x4* target = state.transform(ts);
    if (!target)
        return DR_INVALIDCALL;
    // Lights are placed in view space.
    if (ts == TS_VIEW)
        lightsDirty = true;
    if (!sameMatrix(*target, matrix)) {
        *target = matrix;
        transformsDirty = true;
    }
    return DR_OK;
}

Long GlDevice::getTransform(ULong ts, Matrix4x4& matrix)
{
    return state.getTransform(ts, matrix);
}

void GlDevice::sendTransforms(Bool skinned)
{
    // Direct3D's clip depth runs 0..w where OpenGL's runs -w..w, and its pixel
    // centres sit on whole numbers where OpenGL's sit on halves: shift by half a
    // pixel right and down.
    Matrix4x4 fix = identityMatrix();
    fix.m[2][2] = 2.0f;
    fix.m[3][2] = -1.0f;
    fix.m[3][0] = 1.0f / Float(state.viewport.width);
    fix.m[3][1] = -1.0f / Float(state.viewport.height);
    glMatrixMode(GL_PROJECTION);
    loadMatrix(multiply(state.projection, fix));
    glMatrixMode(GL_MODELVIEW);
    if (state.renderStates[RS_LIGHTING] && lightsDirty) {
        loadMatrix(state.view);
        sendLights();
    }
    // Blended vertices are already in world space.
    loadMatrix(skinned ? state.view : multiply(state.world[0], state.view));
    transformsDirty = skinned;
}

void GlDevice::sendLights()
{
    for (UInt i = 0; i < kLightSlots; ++i) {
        const GLenum id = GL_LIGHT0 + i;
        if (!state.lightEnabled[i]) {
            glDisable(id);
            continue;
        }
        const sLight& l = state.lights[i];
        GLfloat c[4];
        colorToFloats(l.diffuse, c);
        glLightfv(id, GL_DIFFUSE, c);
        colorToFloats(l.ambient, c);
        glLightfv(id, GL_AMBIENT, c);
        const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(id, GL_SPECULAR, none);
        if (l.type == LIGHT_DIRECTIONAL) {
            // Direct3D names the way the light travels, OpenGL the way to the light.
            const GLfloat towards[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
            glLightfv(id, GL_POSITION, towards);
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        } else {
            const GLfloat at[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
            glLightfv(id, GL_POSITION, at);
            const Bool noAttenuation = l.attenuation0 == 0.0f && l.attenuation1 == 0.0f &&
                                       l.attenuation2 == 0.0f;
            glLightf(id, GL_CONSTANT_ATTENUATION, noAttenuation ? 1.0f : l.attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
            if (l.type == LIGHT_SPOT) {
                const GLfloat direction[3] = {l.direction.x, l.direction.y, l.direction.z};
                glLightfv(id, GL_SPOT_DIRECTION, direction);
                glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * kRadToDeg, 0.0f, 90.0f));
                glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        glEnable(id);
    }
    lightsDirty = false;
}

void GlDevice::sendMaterial()
{
    const sMaterial& m = state.material;
    GLfloat c[4];
    colorToFloats(m.diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    colorToFloats(m.ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    colorToFloats(m.emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    // Specular highlights stay off, as with the specular state at its default.
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
    counted();
}

Long GlDevice::setMaterial(const sMaterial& material)
{
    if (sameMaterial(state.material, material))
        return DR_OK;
    state.material = material;
    sendMaterial();
    return DR_OK;
}

Long GlDevice::getMaterial(sMaterial& material)
{
    material = state.material;
    return DR_OK;
}

Long GlDevice::setLight(UInt index, const sLight& light)
{
    if (index >= kLightSlots)
        return DR_INVALIDCALL;
    if (!sameLight(state.lights[index], light)) {
        state.lights[index] = light;
        lightsDirty = true;
    }
    return DR_OK;
}

Long GlDevice::getLight(UInt index, sLight& light)
{
    return state.getLight(index, light);
}

Long GlDevice::lightEnable(UInt index, Bool on)
{
    if (index >= kLightSlots)
        return DR_INVALIDCALL;
    if (state.lightEnabled[index] != on) {
        state.lightEnabled[index] = on;
        lightsDirty = true;
    }
    return DR_OK;
}

// ---- geometry ---------------------------------------------------------------

Long GlDevice::setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride)
{
    if (stream != 0)
        return DR_INVALIDCALL;
    bindObject(state.stream, buffer);
    state.stride = stride;
    return DR_OK;
}

Long GlDevice::setIndices(iIndexBuffer* buffer, UInt baseVertexIndex)
{
    bindObject(state.indices, buffer);
    state.baseVertexIndex = baseVertexIndex;
    return DR_OK;
}

Long GlDevice::setVertexShader(ULong handleOrFvf)
{
    state.vertexShader = handleOrFvf;
    return DR_OK;
}

Long GlDevice::createVertexShader(const ULong* function, ULong tokenCount, ULong& handle)
{
    String text, error;
    if (!vertexPrograms || !translateVertexShader(function, tokenCount, text, error))
        return DR_INVALIDCALL;
    GLuint name = 0;
    vp.genProgramsARB(1, &name);
    vp.bindProgramARB(GL_VERTEX_PROGRAM_ARB, name);
    vp.programStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(text.size()), text.data());
    GLint errorPosition = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
    vp.bindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
    if (errorPosition != -1) {
        vp.deleteProgramsARB(1, &name);
        return DR_INVALIDCALL;
    }
    // Odd, so that a handle never reads as a vertex format.
    handle = (nextProgram++ << 1) | 1;
    programs[handle] = name;
    return DR_OK;
}

Long GlDevice::deleteVertexShader(ULong handle)
{
    auto found = programs.find(handle);
    if (found == programs.end())
        return DR_INVALIDCALL;
    const GLuint name = found->second;
    vp.deleteProgramsARB(1, &name);
    programs.erase(found);
    return DR_OK;
}

void GlDevice::useProgram(ULong handle)
{
    glEnable(GL_VERTEX_PROGRAM_ARB);
    vp.bindProgramARB(GL_VERTEX_PROGRAM_ARB, programs[handle]);
    for (UInt r = 0; r < kShaderConstantRegisters; ++r)
        vp.programEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, r, &state.shaderConstants[size_t(r) * 4]);
    vp.programLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 0, 1.0f / Float(state.viewport.width),
                                 -1.0f / Float(state.viewport.height), 2.0f, 0.0f);
    counted();
}

Long GlDevice::setVertexShaderConstant(UInt firstRegister, const void* data, UInt registerCount)
{
    return state.setShaderConstants(firstRegister, data, registerCount);
}

void GlDevice::blendVertices(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd)
{
    // Vertex blending: each vertex is the weighted sum of itself transformed by up
    // to four world matrices, the last weight making the sum 1.
    const Byte* base = static_cast<GlVertexBuffer*>(state.stream)->bytes();
    const UInt stride = state.stride;
    const UInt matrices = std::min<UInt>(state.renderStates[RS_VERTEXBLEND] + 1, 4);
    const Bool indexed = state.renderStates[RS_INDEXEDVERTEXBLENDENABLE] != 0;
    const UInt storedWeights = layout.weightCount - (layout.lastBetaIndices ? 1 : 0);
    blended.assign(size_t(vertexEnd) * 6, 0.0f);
    for (UInt v = firstVertex; v < vertexEnd; ++v) {
        const Byte* vertex = base + size_t(v) * stride;
        Float p[3];
        std::memcpy(p, vertex, sizeof(p));
        Float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(weights, vertex + 12, std::min(storedWeights, matrices - 1) * sizeof(Float));
        Float last = 1.0f;
        for (UInt k = 0; k + 1 < matrices; ++k)
            last -= weights[k];
        weights[matrices - 1] = last;
        Byte bones[4] = {0, 1, 2, 3};
        if (indexed && layout.lastBetaIndices)
            std::memcpy(bones, vertex + 12 + 4 * storedWeights, 4);
        Float n[3] = {0.0f, 0.0f, 0.0f};
        if (layout.normalOffset >= 0)
            std::memcpy(n, vertex + layout.normalOffset, sizeof(n));
        Float* out = &blended[size_t(v) * 6];
        for (UInt k = 0; k < matrices; ++k) {
            const Matrix4x4& m = state.world[indexed ? bones[k] : k];
            const Float w = weights[k];
            for (int c = 0; c < 3; ++c) {
                out[c] += w * (p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c]);
                out[3 + c] += w * (n[0] * m.m[0][c] + n[1] * m.m[1][c] + n[2] * m.m[2][c]);
            }
        }
    }
}

void GlDevice::bindBuffer(unsigned int target, unsigned int name)
{
    unsigned int& bound = target == GL_ARRAY_BUFFER ? boundArrayBuffer : boundElementBuffer;
    if (bound == name)
        return;
    glBindBuffer(target, name);
    bound = name;
}

void GlDevice::forgetBuffer(unsigned int name)
{
    if (boundArrayBuffer == name)
        boundArrayBuffer = 0;
    if (boundElementBuffer == name)
        boundElementBuffer = 0;
    if (arraysBuffer == name)
        arraysValid = false;
}

void GlDevice::setClientArray(unsigned int array, Bool on, Bool& enabled)
{
    if (on == enabled)
        return;
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    enabled = on;
}

void GlDevice::sendArrays(const sFvfLayout& layout, size_t shift)
{
    auto* stream = static_cast<GlVertexBuffer*>(state.stream);
    const unsigned int buffer = stream->glName();
    const UInt stride = state.stride;
    const Bool same = arraysValid && arraysBuffer == buffer && arraysStride == stride;
    const Bool moved = !same || arraysShift != shift;
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto at = [shift](Int offset) { return reinterpret_cast<const void*>(shift + size_t(offset)); };
    if (moved)
        glVertexPointer(3, GL_FLOAT, GLsizei(stride), at(0));
    if (layout.normalOffset >= 0 &&
        (moved || !normalArrayOn || arraysLayout.normalOffset != layout.normalOffset))
        glNormalPointer(GL_FLOAT, GLsizei(stride), at(layout.normalOffset));
    if (layout.diffuseOffset >= 0 &&
        (moved || !colorArrayOn || arraysLayout.diffuseOffset != layout.diffuseOffset))
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), at(layout.diffuseOffset));
    if (layout.texCoordOffset >= 0 &&
        (moved || !texCoordArrayOn || arraysLayout.texCoordOffset != layout.texCoordOffset))
        glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), at(layout.texCoordOffset));
    arraysValid = true;
    arraysBuffer = buffer;
    arraysStride = stride;
    arraysShift = shift;
    arraysLayout = layout;
}

Bool GlDevice::alphaTestChangesThePicture() const
{
    const auto& s = state.renderStates;
    if (!s[RS_ALPHATESTENABLE] || s[RS_ALPHAFUNC] == CMP_ALWAYS)
        return false;
    // A test that only drops fully transparent fragments, under blending that
    // leaves the target as it is for them, with no depth or stencil written:
    // the picture is the same with or without it, and the test costs a
    // software renderer time on every fragment.
    const Bool dropsOnlyTransparent = s[RS_ALPHAFUNC] == CMP_GREATER && (s[RS_ALPHAREF] & 0xFF) == 0;
    const Bool transparentKeepsTarget = s[RS_ALPHABLENDENABLE] && s[RS_SRCBLEND] == BLEND_SRCALPHA &&
                                        s[RS_DESTBLEND] == BLEND_INVSRCALPHA && s[RS_BLENDOP] == BLENDOP_ADD;
    const Bool writesNothingElse = !(s[RS_ZENABLE] && s[RS_ZWRITEENABLE]) && !s[RS_STENCILENABLE];
    return !(dropsOnlyTransparent && transparentKeepsTarget && writesNothingElse);
}

Bool GlDevice::diffuseIsWhite(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd) const
{
    // The stage reads the vertex colour only unlit and without a vertex program.
    if (state.renderStates[RS_LIGHTING] || (state.vertexShader & 1))
        return false;
    // Without a colour array the current colour is white.
    if (layout.diffuseOffset < 0)
        return true;
    const size_t stride = state.stride;
    const Byte* at = static_cast<GlVertexBuffer*>(state.stream)->bytes() + firstVertex * stride +
                     size_t(layout.diffuseOffset);
    for (UInt v = firstVertex; v < vertexEnd; ++v, at += stride) {
        ULong color;
        std::memcpy(&color, at, sizeof(color));
        if (color != 0xFFFFFFFFu)
            return false;
    }
    return true;
}

Long GlDevice::prepareDraw(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd, Bool& skinned)
{
    if (!inScene || !state.stream || layout.stride == 0 || state.stride < layout.stride)
        return DR_INVALIDCALL;
    auto* stream = static_cast<GlVertexBuffer*>(state.stream);
    if (size_t(vertexEnd) * state.stride > stream->getLength())
        return DR_INVALIDCALL;
    stream->makeDefined(firstVertex * state.stride, vertexEnd * state.stride);
    if (pendingClear && (state.renderStates[RS_ZENABLE] || state.renderStates[RS_STENCILENABLE]))
        sendPendingClear();

    GlTexture* texture = state.texture ? static_cast<GlTexture*>(state.texture) : white;
    sendSamplerStates(*texture);
    if (fragmentPrograms) {
        const Bool white = diffuseIsWhite(layout, firstVertex, vertexEnd);
        combineDirty |= white != whiteDiffuse;
        whiteDiffuse = white;
        if (combineDirty)
            sendCombineProgram();
    }
    const Bool alphaTest = alphaTestChangesThePicture();
    if (alphaTest != alphaTestOn) {
        enable(GL_ALPHA_TEST, alphaTest);
        alphaTestOn = alphaTest;
        counted();
    }

    skinned = layout.weightCount > 0 && state.renderStates[RS_VERTEXBLEND] != VBF_DISABLE;
    if (transformsDirty || skinned || (state.renderStates[RS_LIGHTING] && lightsDirty))
        sendTransforms(skinned);

    const Bool lit = state.renderStates[RS_LIGHTING] != 0;
    if (skinned) {
        blendVertices(layout, firstVertex, vertexEnd);
        // The blended positions and normals come from memory, the rest from the stream.
        sendArrays(layout, 0);
        bindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(Float), blended.data());
        if (layout.normalOffset >= 0)
            glNormalPointer(GL_FLOAT, 6 * sizeof(Float), blended.data() + 3);
        arraysValid = false;
    }
    if (layout.normalOffset < 0 && normalArrayOn)
        glNormal3f(0.0f, 0.0f, 0.0f);
    setClientArray(GL_NORMAL_ARRAY, layout.normalOffset >= 0, normalArrayOn);
    // The current colour and coordinates are undefined after a draw from their
    // arrays: they are set whenever an array is turned off.
    if (layout.diffuseOffset < 0 && colorArrayOn)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    setClientArray(GL_COLOR_ARRAY, layout.diffuseOffset >= 0, colorArrayOn);
    // A vertex colour stands in for the material's diffuse colour when lit.
    const Bool colorMaterial = lit && layout.diffuseOffset >= 0;
    if (colorMaterial != colorMaterialOn) {
        enable(GL_COLOR_MATERIAL, colorMaterial);
        colorMaterialOn = colorMaterial;
    }
    if (layout.texCoordOffset < 0 && texCoordArrayOn)
        glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);
    setClientArray(GL_TEXTURE_COORD_ARRAY, layout.texCoordOffset >= 0, texCoordArrayOn);
    return DR_OK;
}

Bool GlDevice::shaderLayout(sFvfLayout& layout) const
{
    const ULong shader = state.vertexShader;
    if (!(shader & 1)) {
        layout = describeFvf(shader);
        return true;
    }
    // A shader reads the fixed declaration: the 24-byte vertex of 2D drawing.
    layout = describeFvf(kSpriteFvf);
    return programs.count(shader) != 0;
}

Long GlDevice::drawPrimitive(ULong primitiveType, UInt startVertex, UInt primitiveCount)
{
    sFvfLayout layout;
    if (!shaderLayout(layout))
        return DR_INVALIDCALL;
    const UInt count = verticesForPrimitives(primitiveType, primitiveCount);
    if (count == 0)
        return DR_INVALIDCALL;
    Bool skinned = false;
    Long result = prepareDraw(layout, startVertex, startVertex + count, skinned);
    if (result != DR_OK)
        return result;
    if (!skinned)
        sendArrays(layout, 0);
    const Bool shaded = (state.vertexShader & 1) != 0;
    if (shaded)
        useProgram(state.vertexShader);
    glDrawArrays(glPrimitive(primitiveType), GLint(startVertex), GLsizei(count));
    if (shaded)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    return DR_OK;
}

Long GlDevice::drawIndexedPrimitive(ULong primitiveType, UInt minIndex, UInt vertexCount,
                                    UInt startIndex, UInt primitiveCount)
{
    sFvfLayout layout;
    if (!shaderLayout(layout))
        return DR_INVALIDCALL;
    const UInt count = verticesForPrimitives(primitiveType, primitiveCount);
    if (count == 0 || !state.indices)
        return DR_INVALIDCALL;
    auto* indices = static_cast<GlIndexBuffer*>(state.indices);
    if ((size_t(startIndex) + count) * 2 > indices->getLength())
        return DR_INVALIDCALL;
    // Every index must name a vertex of the given range, so no draw reads past the
    // buffer; a range that covers the buffer's largest index needs no look.
    if (minIndex > 0 || size_t(indices->largest()) >= size_t(vertexCount)) {
        const UInt16* first = reinterpret_cast<const UInt16*>(indices->bytes()) + startIndex;
        for (UInt i = 0; i < count; ++i)
            if (first[i] < minIndex || first[i] >= minIndex + vertexCount)
                return DR_INVALIDCALL;
    }

    const UInt base = state.baseVertexIndex;
    Bool skinned = false;
    Long result = prepareDraw(layout, base + minIndex, base + minIndex + vertexCount, skinned);
    if (result != DR_OK)
        return result;
    indices->makeDefined(startIndex * 2, (startIndex + count) * 2);
    GLint baseVertex = 0;
    if (skinned) {
        if (base != 0) {
            // Shift the blended arrays so that index 0 names the base vertex.
            const GLsizei stride = GLsizei(state.stride);
            bindBuffer(GL_ARRAY_BUFFER, 0);
            glVertexPointer(3, GL_FLOAT, 6 * sizeof(Float), blended.data() + size_t(base) * 6);
            if (layout.normalOffset >= 0)
                glNormalPointer(GL_FLOAT, 6 * sizeof(Float), blended.data() + size_t(base) * 6 + 3);
            bindBuffer(GL_ARRAY_BUFFER, static_cast<GlVertexBuffer*>(state.stream)->glName());
            const size_t shift = size_t(base) * state.stride;
            if (layout.diffuseOffset >= 0)
                glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride,
                               reinterpret_cast<const void*>(shift + layout.diffuseOffset));
            if (layout.texCoordOffset >= 0)
                glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(shift + layout.texCoordOffset));
        }
    } else if (baseVertexDraws) {
        sendArrays(layout, 0);
        baseVertex = GLint(base);
    } else {
        // Shift every array so that index 0 names the base vertex.
        sendArrays(layout, size_t(base) * state.stride);
    }
    const Bool shaded = (state.vertexShader & 1) != 0;
    if (shaded)
        useProgram(state.vertexShader);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->glName());
    const void* offset = reinterpret_cast<const void*>(size_t(startIndex) * 2);
    if (baseVertex != 0)
        glDrawRangeElementsBaseVertex(glPrimitive(primitiveType), minIndex, minIndex + vertexCount - 1,
                                      GLsizei(count), GL_UNSIGNED_SHORT, offset, baseVertex);
    else
        glDrawRangeElements(glPrimitive(primitiveType), minIndex, minIndex + vertexCount - 1, GLsizei(count),
                            GL_UNSIGNED_SHORT, offset);
    if (shaded)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    return DR_OK;
}

// ---- objects ----------------------------------------------------------------

Long GlDevice::createTexture(UInt width, UInt height, UInt levels, ULong, ULong format, ULong pool,
                             iDeviceTexture*& texture)
{
    if (width == 0 || height == 0 || format != FMT_A8R8G8B8 || pool > POOL_SYSTEMMEM)
        return DR_INVALIDCALL;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > UInt(largest) || height > UInt(largest))
        return DR_OUTOFVIDEOMEMORY;
    texture = new GlTexture(this, width, height, format, pool, levels);
    return DR_OK;
}

Long GlDevice::createVertexBuffer(UInt length, ULong, ULong fvf, ULong pool, iVertexBuffer*& buffer)
{
    if (length == 0 || pool > POOL_SYSTEMMEM)
        return DR_INVALIDCALL;
    buffer = new GlVertexBuffer(this, length, fvf);
    return DR_OK;
}

Long GlDevice::createIndexBuffer(UInt length, ULong, ULong format, ULong pool, iIndexBuffer*& buffer)
{
    if (length == 0 || format != FMT_INDEX16 || pool > POOL_SYSTEMMEM)
        return DR_INVALIDCALL;
    buffer = new GlIndexBuffer(this, length);
    return DR_OK;
}

// ---- state blocks -----------------------------------------------------------

Long GlDevice::createStateBlock(ULong type, ULong& token)
{
    if (type != SBT_ALL)
        return DR_INVALIDCALL;
    auto block = std::make_unique<sDeviceState>(state);
    block->holdObjects();
    token = nextStateBlock++;
    stateBlocks[token] = std::move(block);
    return DR_OK;
}

Long GlDevice::applyStateBlock(ULong token)
{
    auto found = stateBlocks.find(token);
    if (found == stateBlocks.end())
        return DR_INVALIDCALL;
    const sDeviceState& saved = *found->second;
    // Through the setters, so that only what differs reaches OpenGL.
    for (ULong rs = 0; rs < kRenderStateSlots; ++rs)
        if (isKnownRenderState(rs))
            setRenderState(rs, saved.renderStates[rs]);
    for (ULong tss = 0; tss < kStageStateSlots; ++tss)
        if (isKnownStageState(tss))
            setTextureStageState(0, tss, saved.stageStates[tss]);
    setTexture(0, saved.texture);
    setTransform(TS_VIEW, saved.view);
    setTransform(TS_PROJECTION, saved.projection);
    for (ULong i = 0; i < kWorldMatrixCount; ++i)
        setTransform(worldMatrix(i), saved.world[i]);
    setMaterial(saved.material);
    for (UInt i = 0; i < kLightSlots; ++i) {
        setLight(i, saved.lights[i]);
        lightEnable(i, saved.lightEnabled[i]);
    }
    setStreamSource(0, saved.stream, saved.stride);
    setIndices(saved.indices, saved.baseVertexIndex);
    setVertexShader(saved.vertexShader);
    setViewport(saved.viewport);
    state.shaderConstants = saved.shaderConstants;
    return DR_OK;
}

Long GlDevice::deleteStateBlock(ULong token)
{
    auto found = stateBlocks.find(token);
    if (found == stateBlocks.end())
        return DR_INVALIDCALL;
    found->second->releaseObjects();
    stateBlocks.erase(found);
    return DR_OK;
}

// ---- read-back --------------------------------------------------------------

Long GlDevice::readBackBuffer(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || UInt(x + width) > backBufferWidth ||
        UInt(y + height) > backBufferHeight)
        return DR_INVALIDCALL;
    const size_t row = size_t(width) * 4;
    std::vector<Byte> bottomUp(row * size_t(height));
    glReadBuffer(GL_BACK);
    glReadPixels(x, GLint(backBufferHeight) - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    pixels.resize(bottomUp.size());
    for (Int r = 0; r < height; ++r)
        std::memcpy(&pixels[size_t(r) * row], &bottomUp[size_t(height - 1 - r) * row], row);
    return DR_OK;
}

} // namespace Platform
} // namespace Engine
