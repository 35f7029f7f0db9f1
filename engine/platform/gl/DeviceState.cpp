/*
 * Keeps a drawing device's settings in memory, with defaults, checked access and comparisons
 * between values. Two tables name the supported render and stage states; the getters look there
 * first, so an unlisted state is refused with DR_INVALIDCALL before it can index an array.
 * holdObjects and releaseObjects act on the bound texture, vertex stream and indices together. Two
 * free functions derive vertex layouts from format flags and vertex counts from primitive counts.
 */
#include "engine/platform/gl/DeviceState.h"

#include <cstring>

namespace Engine {
namespace Platform {

namespace {

// defaults() assigns a value to each state listed here. A state added to this table needs a
// default there too, since getRenderState will then hand out its array entry.
const ULong kKnownRenderStates[] = {
    RS_ZENABLE,       RS_FILLMODE,       RS_ZWRITEENABLE,    RS_ALPHATESTENABLE,
    RS_SRCBLEND,      RS_DESTBLEND,      RS_CULLMODE,        RS_ZFUNC,
    RS_ALPHAREF,      RS_ALPHAFUNC,      RS_DITHERENABLE,    RS_ALPHABLENDENABLE,
    RS_STENCILENABLE, RS_STENCILFAIL,    RS_STENCILZFAIL,    RS_STENCILPASS,
    RS_STENCILFUNC,   RS_STENCILREF,     RS_STENCILMASK,     RS_STENCILWRITEMASK,
    RS_LIGHTING,      RS_AMBIENT,        RS_VERTEXBLEND,     RS_INDEXEDVERTEXBLENDENABLE,
    RS_BLENDOP,
};

const ULong kKnownStageStates[] = {
    TSS_COLOROP,  TSS_COLORARG1, TSS_COLORARG2, TSS_ALPHAOP,   TSS_ALPHAARG1, TSS_ALPHAARG2,
    TSS_TEXCOORDINDEX, TSS_ADDRESSU, TSS_ADDRESSV, TSS_MAGFILTER, TSS_MINFILTER, TSS_MIPFILTER,
};

bool sameColor(const DXColor& a, const DXColor& b) { return a == b; }

bool sameVector(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

Bool isKnownRenderState(ULong state)
{
    for (ULong known : kKnownRenderStates)
        if (known == state)
            return true;
    return false;
}

Bool isKnownStageState(ULong state)
{
    for (ULong known : kKnownStageStates)
        if (known == state)
            return true;
    return false;
}

Bool sameMatrix(const Matrix4x4& a, const Matrix4x4& b)
{
    // Compares bytes, not numbers: 0.0 and -0.0 count as different, and a NaN with the same bits
    // counts as equal. A false answer therefore does not prove that the values differ.
    return std::memcmp(&a, &b, sizeof(Matrix4x4)) == 0;
}

Bool sameLight(const sLight& a, const sLight& b)
{
    // The fields count whatever the light's type, so lights that differ only in theta are unequal
    // even if neither uses it.
    return a.type == b.type && sameColor(a.diffuse, b.diffuse) && sameColor(a.specular, b.specular) &&
           sameColor(a.ambient, b.ambient) && sameVector(a.position, b.position) &&
           sameVector(a.direction, b.direction) && a.range == b.range && a.falloff == b.falloff &&
           a.attenuation0 == b.attenuation0 && a.attenuation1 == b.attenuation1 &&
           a.attenuation2 == b.attenuation2 && a.theta == b.theta && a.phi == b.phi;
}

Bool sameMaterial(const sMaterial& a, const sMaterial& b)
{
    return sameColor(a.diffuse, b.diffuse) && sameColor(a.ambient, b.ambient) &&
           sameColor(a.specular, b.specular) && sameColor(a.emissive, b.emissive) &&
           a.power == b.power;
}

sDeviceState sDeviceState::defaults(UInt width, UInt height)
{
    sDeviceState s;
    auto& rs = s.renderStates;
    rs[RS_ZENABLE] = 1;
    rs[RS_FILLMODE] = FILL_SOLID;
    rs[RS_ZWRITEENABLE] = 1;
    rs[RS_ALPHATESTENABLE] = 0;
    rs[RS_SRCBLEND] = BLEND_ONE;
    rs[RS_DESTBLEND] = BLEND_ZERO;
    rs[RS_CULLMODE] = CULL_CCW;
    rs[RS_ZFUNC] = CMP_LESSEQUAL;
    rs[RS_ALPHAREF] = 0;
    rs[RS_ALPHAFUNC] = CMP_ALWAYS;
    rs[RS_DITHERENABLE] = 0;
    rs[RS_ALPHABLENDENABLE] = 0;
    rs[RS_STENCILENABLE] = 0;
    rs[RS_STENCILFAIL] = STENCILOP_KEEP;
    rs[RS_STENCILZFAIL] = STENCILOP_KEEP;
    rs[RS_STENCILPASS] = STENCILOP_KEEP;
    rs[RS_STENCILFUNC] = CMP_ALWAYS;
    rs[RS_STENCILREF] = 0;
    rs[RS_STENCILMASK] = 0xFFFFFFFFu;
    rs[RS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[RS_LIGHTING] = 1;
    rs[RS_AMBIENT] = 0;
    rs[RS_VERTEXBLEND] = VBF_DISABLE;
    rs[RS_INDEXEDVERTEXBLENDENABLE] = 0;
    rs[RS_BLENDOP] = BLENDOP_ADD;

    auto& ts = s.stageStates;
    ts[TSS_COLOROP] = TOP_MODULATE;
    ts[TSS_COLORARG1] = TA_TEXTURE;
    ts[TSS_COLORARG2] = TA_CURRENT;
    ts[TSS_ALPHAOP] = TOP_SELECTARG1;
    ts[TSS_ALPHAARG1] = TA_TEXTURE;
    ts[TSS_ALPHAARG2] = TA_CURRENT;
    ts[TSS_TEXCOORDINDEX] = 0;
    ts[TSS_ADDRESSU] = TADDRESS_WRAP;
    ts[TSS_ADDRESSV] = TADDRESS_WRAP;
    ts[TSS_MAGFILTER] = TEXF_POINT;
    ts[TSS_MINFILTER] = TEXF_POINT;
    ts[TSS_MIPFILTER] = TEXF_NONE;

    s.view = identityMatrix();
    s.projection = identityMatrix();
    for (auto& m : s.world)
        m = identityMatrix();
    for (auto& light : s.lights) {
        light = sLight();
        // Set after the reset, which would otherwise wipe them: white diffuse with zero alpha,
        // pointing along +z.
        light.diffuse = DXColor(1.0f, 1.0f, 1.0f, 0.0f);
        light.direction = Vector3(0.0f, 0.0f, 1.0f);
    }
    s.viewport.width = width;
    s.viewport.height = height;
    return s;
}

Long sDeviceState::getRenderState(ULong state, ULong& value) const
{
    if (!isKnownRenderState(state))
        return DR_INVALIDCALL;
    value = renderStates[state];
    return DR_OK;
}

Long sDeviceState::getStageState(UInt stage, ULong state, ULong& value) const
{
    // Only stage 0 is kept, so a request for any other stage fails even for a known state.
    if (stage != 0 || !isKnownStageState(state))
        return DR_INVALIDCALL;
    value = stageStates[state];
    return DR_OK;
}

Matrix4x4* sDeviceState::transform(ULong state)
{
    // The result points into this object, so writing through it changes the state. World matrices
    // take consecutive numbers: TS_WORLD gives world[0], and TS_WORLD + kWorldMatrixCount is
    // already out of range and gives null.
    if (state == TS_VIEW)
        return &view;
    if (state == TS_PROJECTION)
        return &projection;
    if (state >= TS_WORLD && state < TS_WORLD + kWorldMatrixCount)
        return &world[state - TS_WORLD];
    return nullptr;
}

Long sDeviceState::getTransform(ULong state, Matrix4x4& matrix) const
{
    const Matrix4x4* source = const_cast<sDeviceState*>(this)->transform(state);
    if (!source)
        return DR_INVALIDCALL;
    matrix = *source;
    return DR_OK;
}

Long sDeviceState::getLight(UInt index, sLight& light) const
{
    if (index >= kLightSlots)
        return DR_INVALIDCALL;
    light = lights[index];
    return DR_OK;
}

Long sDeviceState::setShaderConstants(UInt firstRegister, const void* data, UInt registerCount)
{
    // The start is checked first so that the unsigned subtraction cannot wrap; adding start and
    // count instead could overflow. A start equal to the limit passes only with a count of 0.
    if (!data || firstRegister > kShaderConstantRegisters || registerCount > kShaderConstantRegisters - firstRegister)
        return DR_INVALIDCALL;
    // A register is four floats: start 10 with count 2 fills floats 40 to 47.
    std::memcpy(&shaderConstants[firstRegister * 4], data, registerCount * 4 * sizeof(Float));
    return DR_OK;
}

void sDeviceState::holdObjects()
{
    for (iDeviceObject* object : {static_cast<iDeviceObject*>(texture), static_cast<iDeviceObject*>(stream),
                                  static_cast<iDeviceObject*>(indices)})
        if (object)
            object->addRef();
}

void sDeviceState::releaseObjects()
{
    bindObject<iDeviceTexture>(texture, nullptr);
    bindObject<iVertexBuffer>(stream, nullptr);
    bindObject<iIndexBuffer>(indices, nullptr);
}

sFvfLayout describeFvf(ULong fvf)
{
    sFvfLayout layout;
    const ULong known = FVF_POSITION_MASK | FVF_NORMAL | FVF_DIFFUSE | FVF_TEXCOUNT_MASK |
                        FVF_LASTBETA_UBYTE4;
    // An unsupported flag could shift the offsets of what follows it, so the whole format is
    // refused with a default layout instead of being described in part.
    if ((fvf & ~known) != 0)
        return sFvfLayout();
    UInt offset = 0;
    switch (fvf & FVF_POSITION_MASK) {
    case FVF_XYZ: layout.weightCount = 0; break;
    case FVF_XYZB1: layout.weightCount = 1; break;
    case FVF_XYZB2: layout.weightCount = 2; break;
    case FVF_XYZB3: layout.weightCount = 3; break;
    case FVF_XYZB4: layout.weightCount = 4; break;
    default: return sFvfLayout();
    }
    layout.lastBetaIndices = (fvf & FVF_LASTBETA_UBYTE4) != 0;
    // The packed indices sit in the last beta, so there must be at least one. weightCount still
    // includes that beta, which keeps the offset below right.
    if (layout.lastBetaIndices && layout.weightCount == 0)
        return sFvfLayout();
    // Position takes 12 bytes and each beta 4. With one beta, a normal, a diffuse colour and one
    // texture set, the normal is at 16, the colour at 28, the texture coordinates at 32, and the
    // stride is 40.
    offset = 12 + 4 * layout.weightCount;
    if (fvf & FVF_NORMAL) {
        layout.normalOffset = Int(offset);
        offset += 12;
    }
    if (fvf & FVF_DIFFUSE) {
        layout.diffuseOffset = Int(offset);
        offset += 4;
    }
    layout.texCoordSets = (fvf & FVF_TEXCOUNT_MASK) >> 8;
    if (layout.texCoordSets > 8)
        return sFvfLayout();
    if (layout.texCoordSets > 0)
        layout.texCoordOffset = Int(offset);
    offset += 8 * layout.texCoordSets;
    layout.stride = offset;
    return layout;
}

UInt verticesForPrimitives(ULong primitiveType, UInt primitiveCount)
{
    // Without this, an empty strip or fan would still report 1 or 2 vertices.
    if (primitiveCount == 0)
        return 0;
    switch (primitiveType) {
    case PT_POINTLIST: return primitiveCount;
    case PT_LINELIST: return primitiveCount * 2;
    case PT_LINESTRIP: return primitiveCount + 1;
    case PT_TRIANGLELIST: return primitiveCount * 3;
    // After the first triangle each further one adds a single vertex: 4 triangles need 6, where a
    // list needs 12.
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return primitiveCount + 2;
    default: return 0;
    }
}

} // namespace Platform
} // namespace Engine
