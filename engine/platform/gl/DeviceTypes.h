#pragma once
// Names and records of the drawing device. The numbers follow Direct3D 8's, so a
// state or a value written as a number in the renderer means the same thing here.

#include "engine/util/DXColor.h"
#include "engine/util/MathUtils.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {
namespace Platform {

// Result codes of device calls (0 is success, failures are negative).
enum eDeviceResult : Long {
    DR_OK = 0,
    DR_OUTOFVIDEOMEMORY = static_cast<Long>(0x8876017Cu),
    DR_DEVICELOST = static_cast<Long>(0x88760868u),
    DR_DEVICENOTRESET = static_cast<Long>(0x88760869u),
    DR_INVALIDCALL = static_cast<Long>(0x8876086Cu),
    DR_OUTOFMEMORY = static_cast<Long>(0x8007000Eu),
    // Image data that no decoder takes.
    DR_INVALIDDATA = static_cast<Long>(0x88760B59u),
};

enum eRenderState : ULong {
    RS_ZENABLE = 7,
    RS_FILLMODE = 8,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_DITHERENABLE = 26,
    RS_ALPHABLENDENABLE = 27,
    RS_STENCILENABLE = 52,
    RS_STENCILFAIL = 53,
    RS_STENCILZFAIL = 54,
    RS_STENCILPASS = 55,
    RS_STENCILFUNC = 56,
    RS_STENCILREF = 57,
    RS_STENCILMASK = 58,
    RS_STENCILWRITEMASK = 59,
    RS_LIGHTING = 137,
    RS_AMBIENT = 139,
    RS_VERTEXBLEND = 151,
    RS_INDEXEDVERTEXBLENDENABLE = 167,
    RS_BLENDOP = 171,
};
constexpr ULong kRenderStateSlots = 172;

enum eTextureStageState : ULong {
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_TEXCOORDINDEX = 11,
    TSS_ADDRESSU = 13,
    TSS_ADDRESSV = 14,
    TSS_MAGFILTER = 16,
    TSS_MINFILTER = 17,
    TSS_MIPFILTER = 18,
};
constexpr ULong kStageStateSlots = 19;

enum eBlend : ULong {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
    BLEND_SRCALPHASAT = 11,
};

enum eBlendOp : ULong {
    BLENDOP_ADD = 1,
    BLENDOP_SUBTRACT = 2,
    BLENDOP_REVSUBTRACT = 3,
    BLENDOP_MIN = 4,
    BLENDOP_MAX = 5,
};

enum eCmpFunc : ULong {
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
};

enum eStencilOp : ULong {
    STENCILOP_KEEP = 1,
    STENCILOP_ZERO = 2,
    STENCILOP_REPLACE = 3,
    STENCILOP_INCRSAT = 4,
    STENCILOP_DECRSAT = 5,
    STENCILOP_INVERT = 6,
    STENCILOP_INCR = 7,
    STENCILOP_DECR = 8,
};

// Which winding is culled, as seen on the screen.
enum eCull : ULong { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };

enum eFill : ULong { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };

enum eVertexBlend : ULong {
    VBF_DISABLE = 0,
    VBF_1WEIGHTS = 1,
    VBF_2WEIGHTS = 2,
    VBF_3WEIGHTS = 3,
};

enum eTextureOp : ULong {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
};

enum eTextureArg : ULong { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2 };

enum eTextureAddress : ULong { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };

enum eTextureFilter : ULong {
    TEXF_NONE = 0,
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TEXF_ANISOTROPIC = 3,
};

enum ePrimitiveType : ULong {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

enum eTransformState : ULong {
    TS_VIEW = 2,
    TS_PROJECTION = 3,
    TS_WORLD = 256, // world matrix i is TS_WORLD + i, i < 256
};
constexpr ULong kWorldMatrixCount = 256;
constexpr ULong worldMatrix(ULong index) { return TS_WORLD + index; }

enum eFormat : ULong {
    FMT_UNKNOWN = 0,
    FMT_A8R8G8B8 = 21,
    FMT_X8R8G8B8 = 22,
    FMT_D15S1 = 73,
    FMT_D24S8 = 75,
    FMT_INDEX16 = 101,
};

// Where an object lives; all three keep their contents over a reset here.
enum ePool : ULong { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2 };

enum eUsage : ULong { USAGE_WRITEONLY = 0x8, USAGE_DYNAMIC = 0x200 };

enum eLockFlags : ULong {
    LOCK_READONLY = 0x10,
    LOCK_NOSYSLOCK = 0x800,
    LOCK_NOOVERWRITE = 0x1000,
    LOCK_DISCARD = 0x2000,
};

enum eClearFlags : ULong { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4 };

// Flexible vertex format bits. Components lie in the order of the bits: position
// (with blend weights), normal, diffuse, texture coordinate pairs.
enum eFvf : ULong {
    FVF_XYZ = 0x002,
    FVF_XYZB1 = 0x006,
    FVF_XYZB2 = 0x008,
    FVF_XYZB3 = 0x00A,
    FVF_XYZB4 = 0x00C,
    FVF_POSITION_MASK = 0x00E,
    FVF_NORMAL = 0x010,
    FVF_DIFFUSE = 0x040,
    FVF_TEX1 = 0x100,
    FVF_TEXCOUNT_MASK = 0xF00,
    FVF_LASTBETA_UBYTE4 = 0x1000,
};
// Position, packed colour, one coordinate pair: the 24-byte vertex of 2D drawing.
constexpr ULong kSpriteFvf = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

enum eLightType : ULong { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

enum eSwapEffect : ULong {
    SWAPEFFECT_DISCARD = 1,
    SWAPEFFECT_FLIP = 2,
    SWAPEFFECT_COPY = 3,
    SWAPEFFECT_COPY_VSYNC = 4,
};

enum ePresentInterval : ULong {
    PRESENT_INTERVAL_DEFAULT = 0,
    PRESENT_INTERVAL_ONE = 1,
    PRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
};

enum eMultiSample : ULong { MULTISAMPLE_NONE = 0 };

enum eStateBlockType : ULong { SBT_ALL = 1 };

struct sLight {
    ULong type = LIGHT_DIRECTIONAL;
    DXColor diffuse;
    DXColor specular;
    DXColor ambient;
    Vector3 position;
    Vector3 direction;
    Float range = 0.0f;
    Float falloff = 0.0f;
    Float attenuation0 = 0.0f;
    Float attenuation1 = 0.0f;
    Float attenuation2 = 0.0f;
    Float theta = 0.0f;
    Float phi = 0.0f;
};

struct sMaterial {
    DXColor diffuse;
    DXColor ambient;
    DXColor specular;
    DXColor emissive;
    Float power = 0.0f;
};

// Back-buffer pixels, y down.
struct sPresentRect {
    UInt x = 0;
    UInt y = 0;
    UInt width = 0;
    UInt height = 0;
};

struct sViewport {
    ULong x = 0;
    ULong y = 0;
    ULong width = 0;
    ULong height = 0;
    Float minZ = 0.0f;
    Float maxZ = 1.0f;
};

struct sLockedRect {
    Int pitch = 0;
    void* bits = nullptr;
};

struct sSurfaceDesc {
    ULong format = FMT_UNKNOWN;
    ULong pool = POOL_DEFAULT;
    UInt width = 0;
    UInt height = 0;
};

struct sDisplayMode {
    UInt width = 0;
    UInt height = 0;
    UInt refreshRate = 0;
    ULong format = FMT_UNKNOWN;
};

struct sPresentParameters {
    UInt backBufferWidth = 0;
    UInt backBufferHeight = 0;
    ULong backBufferFormat = FMT_UNKNOWN;
    UInt backBufferCount = 1;
    ULong multiSampleType = MULTISAMPLE_NONE;
    ULong swapEffect = SWAPEFFECT_DISCARD;
    Bool windowed = true;
    Bool enableAutoDepthStencil = true;
    ULong autoDepthStencilFormat = FMT_D24S8;
    ULong flags = 0;
    UInt fullScreenRefreshRate = 0;
    ULong presentationInterval = PRESENT_INTERVAL_DEFAULT;
    // The picture drawn, where it is not the back buffer's size: the device
    // draws a picture of this size (every coordinate, viewport, scissor and
    // read-back counts in it) and shows it scaled into `shown`, a rectangle of
    // the back buffer, leaving the rest black. 0 × 0: the back buffer itself.
    UInt pictureWidth = 0;
    UInt pictureHeight = 0;
    sPresentRect shown;
};

// Byte sizes of the components of a flexible vertex format; 0 where absent.
struct sFvfLayout {
    UInt stride = 0;
    UInt weightCount = 0;      // blend weights after x, y, z
    Bool lastBetaIndices = false; // the last weight slot holds four bone index bytes
    Int normalOffset = -1;
    Int diffuseOffset = -1;
    Int texCoordOffset = -1;
    UInt texCoordSets = 0;
};

// Null layout (stride 0) for formats the device does not draw.
sFvfLayout describeFvf(ULong fvf);

// Vertices a draw of the given primitive type and count uses.
UInt verticesForPrimitives(ULong primitiveType, UInt primitiveCount);

} // namespace Platform
} // namespace Engine
