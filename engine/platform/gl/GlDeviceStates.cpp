// GlDevice's render states, texture stage 0 and its combine programs, the
// sampler states, and the transforms, lights and material.

#include "engine/platform/gl/GlDevice.h"

#include "engine/platform/gl/GlDeviceShared.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/gl/GlObjects.h"

#include <algorithm>

namespace Engine {
namespace Platform {

namespace {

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
    // A factor without a case of its own blends as one, so an unexpected value still gives OpenGL
    // a valid enum.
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

// The names cross over: the saturating operations are OpenGL's plain GL_INCR and GL_DECR, which
// stop at the ends of the range, while the plain ones here wrap round and need the _WRAP enums.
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
    // Reverse subtract takes the source from the destination; plain subtract takes the destination
    // from the source.
    case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_MIN: return GL_MIN;
    case BLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum glAddress(ULong address)
{
    switch (address) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    // Clamping to the edge keeps the border colour out of linear filtering at the texture's rim,
    // which GL_CLAMP would mix in. Modes without a case repeat.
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
    // Every argument but TA_TEXTURE reads the interpolated vertex colour. In stage 0 that also
    // fits Direct3D's "current" colour, which is the diffuse one there.
    return arg == TA_TEXTURE ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

// One half (colour or alpha) of texture stage 0 in OpenGL's combiner terms.
struct sStageCombine {
    GLenum mode = GL_MODULATE;
    GLenum source0 = GL_PRIMARY_COLOR;
    GLenum source1 = GL_PRIMARY_COLOR;

    // Packs the half into three bits: 4 for modulate, 2 when source0 is the texture, 1 when
    // source1 is. Texture times diffuse gives 4 + 2 + 0 = 6. A replace keeps source1's bit
    // although its instruction ignores it, so two keys can stand for the same text.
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
        // With a white diffuse colour the multiplication falls away and the other operand is
        // moved: texture times diffuse becomes "MOV result.color.xyz, t;" instead of "MUL
        // result.color.xyz, t, fragment.color;". If both operands are the diffuse colour, it is
        // simply moved.
        if (mode == GL_MODULATE && whiteDiffuse && (source0 == GL_PRIMARY_COLOR || source1 == GL_PRIMARY_COLOR))
            return "MOV " + target + ", " + operand(source0 == GL_PRIMARY_COLOR ? source1 : source0) + ";\n";
        if (mode == GL_MODULATE)
            return "MUL " + target + ", " + operand(source0) + ", " + operand(source1) + ";\n";
        return "MOV " + target + ", " + operand(source0) + ";\n";
    }
};

// Both paths, the fixed combiner and the fragment programs, take their meaning of a stage
// operation from here, so a change made here reaches both.
sStageCombine stageCombine(ULong operation, ULong arg1, ULong arg2)
{
    sStageCombine c;
    c.source0 = glTextureSource(arg1);
    c.source1 = glTextureSource(arg2);
    switch (operation) {
    // A disabled stage passes the vertex colour through, whatever its arguments say.
    case TOP_DISABLE: c.mode = GL_REPLACE; c.source0 = GL_PRIMARY_COLOR; break;
    case TOP_SELECTARG1: c.mode = GL_REPLACE; break;
    // GL_REPLACE reads source0 alone, so the second argument has to move there.
    case TOP_SELECTARG2: c.mode = GL_REPLACE; c.source0 = c.source1; break;
    // Every other operation keeps the default mode and multiplies its two arguments.
    default: break;
    }
    return c;
}

void colorToFloats(const DXColor& c, GLfloat out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// With row vectors the left matrix acts first: multiply(world, view) takes a vertex through the
// world matrix and then the view.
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

// ---- states -----------------------------------------------------------------

Long GlDevice::setRenderState(ULong rs, ULong value)
{
    // Checked first because rs indexes the state array below.
    if (!isKnownRenderState(rs))
        return DR_INVALIDCALL;
    // An unchanged value costs no OpenGL call. This holds only while OpenGL agrees with the stored
    // states, so code that changes one of them directly has to put it back.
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

// Sends one state from the stored set, so the new value must be stored before the call. Where one
// OpenGL call covers several Direct3D states, changing any of them sends the whole group, the
// others with their stored values.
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
    // glBlendFunc takes both factors at once, so either state sends the pair.
    case RS_DESTBLEND: glBlendFunc(glBlendFactor(s[RS_SRCBLEND]), glBlendFactor(s[RS_DESTBLEND])); break;
    case RS_CULLMODE:
        // The image is not flipped, so a winding seen on screen is the same in both
        // systems: culling counter-clockwise faces means clockwise faces are front.
        if (s[rs] == CULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glFrontFace(s[rs] == CULL_CCW ? GL_CW : GL_CCW);
            // Culling takes two calls: one is counted here, the other at the end of the function.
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
        // For a reference of 128 the test becomes "greater than 128.5": 129 passes and 128 fails,
        // whatever the rounding of the division by 255.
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
        // OpenGL applies the mask to both the reference and the stored stencil value before
        // comparing them, as Direct3D does. The separate write mask has its own call.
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
    // Returns before the count, since no OpenGL call was made; the value is only kept in the
    // stored states.
    default: return; // read at draw time
    }
    counted();
}

Long GlDevice::setTextureStageState(UInt stage, ULong tss, ULong value)
{
    // Only stage 0 exists here; a call for a higher stage is refused and leaves the stored states
    // alone.
    if (stage != 0 || !isKnownStageState(tss))
        return DR_INVALIDCALL;
    if (state.stageStates[tss] == value)
        return DR_OK;
    state.stageStates[tss] = value;
    // The colour and alpha halves are sent apart, so a change to one leaves the other's combiner
    // settings untouched.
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

// Sets one half of the fixed combiner; the caller's three names choose colour or alpha. The
// fragment program made from the same states is now out of date too, so it is marked dirty and
// chosen later by sendCombineProgram, which lets several changes in a row cost one program bind.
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
    // Bit 16 holds the white diffuse flag, bits 8 to 10 the colour half and bits 0 to 2 the alpha
    // half. Texture times diffuse in both halves gives 0x606, or 0x10606 with a white diffuse
    // colour. The flag belongs in the key because it changes the program's text.
    const ULong key = (whiteDiffuse ? 0x10000u : 0u) | (color.key() << 8) | alpha.key();
    GLuint& name = combinePrograms[key];
    // A zero name means this combination has no program yet. Its text is built and loaded once;
    // later uses only bind it.
    if (!name) {
        const String text = "!!ARBfp1.0\nTEMP t;\nTEX t, fragment.texcoord[0], texture[0], 2D;\n" +
                            color.instruction("xyz", whiteDiffuse) + alpha.instruction("w", whiteDiffuse) +
                            "END\n";
        vp.genProgramsARB(1, &name);
        // Binding comes before loading, because the text goes into whichever program is bound to
        // the target.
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
    // bindTexture reads state.texture, so it must come after bindObject.
    bindTexture();
    return DR_OK;
}

void GlDevice::bindTexture()
{
    // With no texture set, the white one is bound instead, so that multiplying by the texel leaves
    // the vertex colour as it is.
    GlTexture* texture = state.texture ? static_cast<GlTexture*>(state.texture) : white;
    // Remembered so that restoreTextureBinding can bind it again after other code has bound a
    // texture of its own.
    boundTexture = texture->glName();
    glBindTexture(GL_TEXTURE_2D, boundTexture);
    counted();
}

void GlDevice::restoreTextureBinding()
{
    glBindTexture(GL_TEXTURE_2D, boundTexture);
}

// Direct3D keeps addressing and filters with the stage, OpenGL with each texture object. The
// texture therefore remembers what it was last given, and only differences are sent. The calls act
// on whatever is bound to GL_TEXTURE_2D, so the texture passed in must be the bound one.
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
    // Compared after translation, since different Direct3D filters can mean the same OpenGL one:
    // going from linear to anisotropic sends nothing, but the new value is still remembered below.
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
        // Only marked here; the matrices are multiplied and sent together by sendTransforms,
        // however many were set before it.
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
    // Together these two make z' = 2z - w: a depth of 0 becomes -w and a depth of w stays w.
    fix.m[2][2] = 2.0f;
    fix.m[3][2] = -1.0f;
    // Clip space is two units wide, so 1/width is half a pixel: 0.00125 for a viewport 800 wide.
    // This row is multiplied by w, so the shift survives the perspective divide. It depends on the
    // viewport's size, which must not be zero, and a new size needs the transforms sent again.
    fix.m[3][0] = 1.0f / Float(state.viewport.width);
    fix.m[3][1] = -1.0f / Float(state.viewport.height);
    glMatrixMode(GL_PROJECTION);
    loadMatrix(multiply(state.projection, fix));
    glMatrixMode(GL_MODELVIEW);
    // OpenGL transforms a light's position by the modelview matrix current at the glLight call, so
    // the view alone is loaded first and replaced below. With lighting off the lights stay dirty
    // and go out once it is on.
    if (state.renderStates[RS_LIGHTING] && lightsDirty) {
        loadMatrix(state.view);
        sendLights();
    }
    // Blended vertices are already in world space.
    loadMatrix(skinned ? state.view : multiply(state.world[0], state.view));
    // After a skinned draw the modelview matrix lacks the world matrix, so the transforms stay
    // dirty and an ordinary draw that follows loads its own.
    transformsDirty = skinned;
}

// Expects the view matrix alone in the modelview; sendTransforms sees to that. Every slot is sent
// anew, as a changed view moves all the lights.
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
        // Light 0 starts with a white specular colour in OpenGL, so black is sent explicitly.
        const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(id, GL_SPECULAR, none);
        if (l.type == LIGHT_DIRECTIONAL) {
            // Direct3D names the way the light travels, OpenGL the way to the light.
            const GLfloat towards[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
            glLightfv(id, GL_POSITION, towards);
            // 180 is OpenGL's value for no cone; it also clears the cutoff of a spot light that
            // used this slot before.
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        } else {
            const GLfloat at[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
            glLightfv(id, GL_POSITION, at);
            // OpenGL divides by the attenuation sum, so three zeros would divide by zero; a
            // constant of 1 leaves the light at full strength at any distance.
            const Bool noAttenuation = l.attenuation0 == 0.0f && l.attenuation1 == 0.0f &&
                                       l.attenuation2 == 0.0f;
            glLightf(id, GL_CONSTANT_ATTENUATION, noAttenuation ? 1.0f : l.attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
            if (l.type == LIGHT_SPOT) {
                const GLfloat direction[3] = {l.direction.x, l.direction.y, l.direction.z};
                glLightfv(id, GL_SPOT_DIRECTION, direction);
                // The cone's full angle in radians becomes the half angle in degrees: 1.5708 gives
                // 45. OpenGL accepts only 0 to 90 here, besides the special 180.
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
    // OpenGL refuses a shininess outside 0 to 128 and would keep the old one, hence the clamp.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
    counted();
}

Long GlDevice::setMaterial(const sMaterial& material)
{
    if (sameMaterial(state.material, material))
        return DR_OK;
    state.material = material;
    // Sent at once, unlike the lights: no matrix acts on a material, so there is nothing to wait
    // for.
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
        // Only marked: sending needs the view matrix loaded, which sendTransforms does. Setting an
        // equal light again leaves the flag alone.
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
    // Switching a light also waits for sendLights, which enables or disables the slot; the light's
    // values are kept while it is off.
    if (state.lightEnabled[index] != on) {
        state.lightEnabled[index] = on;
        lightsDirty = true;
    }
    return DR_OK;
}

} // namespace Platform
} // namespace Engine
