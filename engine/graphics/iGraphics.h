#pragma once
// The drawing interface of the renderer and the records the controls fill for it.
// Every position is in the logical drawing area (width × height units); the
// renderer maps it to the screen.

#include "engine/graphics/cMask.h"
#include "engine/graphics/sPyroData.h"
#include "engine/platform/gl/DeviceTypes.h"
#include "engine/util/DXColor.h"
#include "engine/util/MathUtils.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

#include <functional>
#include <list>
#include <vector>

namespace Engine {

class iResource;
class cTexture;
class iMesh;
class cAnimation;
class iParticleLibrary;

// How a control is drawn; a control keeps its own set and passes it with each record.
enum eRenderType : ULong {
    RT_MULTIPLY = 0x1,          // colour = source × destination (+ destination × source alpha)
    RT_OPAQUE = 0x2,            // no blending and no alpha test
    RT_MASK_WRITE = 0x4,        // first writes 1 into the stencil where alpha > 0x88
    RT_MASK_TEST = 0x8,         // drawn only where the stencil holds 1
    RT_MASK_CLEAR = 0x10,       // the stencil is cleared to 0 first
    RT_LINEAR = 0x20,           // linear filtering
    RT_MULTIPLY_SMOOTH = 0x40,  // the multiply blend keeping the chosen filter
    RT_ANISOTROPIC = 0x80,      // anisotropic filtering (without RT_LINEAR)
    RT_ALPHA_CUT = 0x100,       // alpha reference 0xA0
    RT_TILE = 0x200,            // texture coordinates wrap
    RT_ALPHA_REF = 0x400,       // the record's own alpha reference
    RT_INVISIBLE = 0x2000,      // nothing visible; only the stencil pass of RT_MASK_WRITE
    RT_MIRROR = 0x4000,         // with RT_TILE: coordinates mirror
};

// Vertex-shader constants set before a shaded draw.
struct sShaderConstant {
    UInt firstRegister = 0;
    const void* data = nullptr;
    // Four-float registers.
    UInt registerCount = 0;
};
using SHADER_CONSTANT_LIST = std::list<sShaderConstant>;

class iGraphics : public cSingleton<iGraphics> {
public:
    struct sCorner {
        Float x = 0.0f;
        Float y = 0.0f;
        ULong color = 0xFFFFFFFF;
    };

    // A textured quadrilateral. Corner 0 is the texture's top-left, 1 top-right,
    // 2 bottom-left, 3 bottom-right.
    struct sSprite {
        sCorner corners[4];
        // Grid cells along each side; 1 is a plain quad.
        UInt subdivisions = 1;
        // A vertex shader resource; the sprite holds one reference of its own.
        iResource* shader = nullptr;
        Float u0 = 0.0f;
        Float v0 = 0.0f;
        Float u1 = 1.0f;
        Float v1 = 1.0f;
        const SHADER_CONSTANT_LIST* shaderConstants = nullptr;

        sSprite() = default;
        sSprite(const sSprite& _other);
        sSprite& operator=(const sSprite& _other);
        ~sSprite();
    };

    struct sVertex {
        Float x = 0.0f;
        Float y = 0.0f;
        ULong color = 0xFFFFFFFF;
        Float u = 0.0f;
        Float v = 0.0f;
    };

    // A free run of vertices, drawn as the primitive type given with it.
    struct sElement {
        std::vector<sVertex> vertices;
        // Not owned.
        iResource* shader = nullptr;
        const SHADER_CONSTANT_LIST* shaderConstants = nullptr;
    };

    // One mesh instance.
    struct sUnit {
        iMesh* mesh = nullptr;
        // With an animation the mesh is drawn skinned.
        cAnimation* animation = nullptr;
        cTexture* texture = nullptr;
        Float time = 0.0f;
        // Left unset: whoever fills the unit writes it before it is drawn.
        Matrix4x4 world;
        Platform::sMaterial material;
        Bool lighting = false;
        // Index into the light tables.
        Int lightTable = 0;
        // Blending from this pose by `blend` (1 shows it, 0 the animation).
        std::vector<Matrix4x4> previousPose;
        Float blend = 0.0f;
        ULong color = 0;
        // One per animation node; owned by the control that fills the unit.
        UInt* keyCursors = nullptr;
    };

    iGraphics() = default;
    ~iGraphics() override = default;

    // The particle kit's library, which loads the particle files.
    virtual iParticleLibrary* getPyroLibrary() = 0;
    virtual void beginRender() = 0;
    virtual void endRender() = 0;
    virtual Int getHeight() const = 0;
    virtual Int getWidth() const = 0;
    // A change between window and full screen, done at the next frame start;
    // the window comes to the front with the focus then.
    virtual void requestReset(Bool _request) = 0;
    // The desktop changed under the window (its resolution, its work area,
    // the window's frame): the window is fitted to it at the next frame start,
    // left behind the window the player uses, which keeps the focus.
    virtual void requestFit() = 0;
    virtual Bool isResetRequested() const = 0;
    virtual UInt getReserveSpriteCount() const = 0;
    virtual void setReserveSpriteCount(UInt _count) = 0;
    // Saves the rectangle (logical coordinates; all zero for the whole area) of
    // the frame just drawn as a JPEG file of that name in the user folder.
    virtual void screenshot(const WString& _name, Float _left = 0.0f, Float _top = 0.0f, Float _right = 0.0f,
                            Float _bottom = 0.0f) = 0;
    // `_primitive_type` 0 is a triangle list.
    virtual void render(const sElement& _element, iResource* _texture, ULong _render_type,
                        ULong _primitive_type, Byte _alpha_ref) = 0;
    virtual void render(sPyroData& _data, ULong _render_type) = 0;
    virtual void render(const sUnit& _unit, ULong _render_type, Byte _alpha_ref) = 0;
    virtual void render(const sSprite& _sprite, cTexture* _texture, ULong _render_type, Byte _alpha_ref) = 0;
    // An empty path draws without texture with `_alpha_ref`; a texture by path
    // draws with alpha reference 0.
    virtual void render(const sSprite& _sprite, const String& _texture, ULong _render_type,
                        Byte _alpha_ref) = 0;
    virtual void renderScene() = 0;
    virtual void textOut(const WString& _string) = 0;
    // Screen coordinates (left, top, right, bottom) of the drawing area; left
    // as given when the system cannot tell.
    virtual void getWindowRect(Float (&_rect)[4]) = 0;
    virtual void showTriangles(Bool _is_show) = 0;
    // Kept for the interface's layout: the first takes its argument and does
    // nothing; the second answers a flag that nothing sets, so always false.
    virtual void setReservedOption(Bool _value) = 0;
    virtual Bool getReservedFlag() const = 0;
    // A bit per pixel of the image file, set where alpha is above zero. PVR
    // images have none: the mask is left as it was.
    virtual void getMask(const String& _texture, cMask& _res) = 0;
    // Every pixel's colour; PVR images give nothing.
    virtual void getColorMask(const String& _texture, std::vector<DXColor>& _res, UInt& _width,
                              UInt& _height) = 0;
    // Whether a window of the logical size with its frame fits the work area.
    virtual Bool canBeWindowed() = 0;
    virtual Bool isFullscreen() const { return false; }
    virtual const Matrix4x4& getViewMatrix() const = 0;
    // From the window's client area to the logical area.
    virtual void screenToGame(const Vector2& _in, Vector2& _out) const = 0;
    // From the logical area to the screen.
    virtual void gameToScreen(const Vector2& _in, Vector2& _out) = 0;
    virtual const Matrix4x4& getScreenMatrix() const = 0;
    virtual const Matrix4x4& getProjectionMatrix() const = 0;
    // Every particle effect queued in this frame is placed again when drawn.
    virtual void invalidatePyroChunks() = 0;
    // The next frame is drawn and presented whole, even where its draw list
    // equals the last one (the window's picture was lost or covered).
    virtual void redrawAll() {}
    // The next frame is presented as soon as it is drawn instead of at the
    // start of the frame after it: a paused game may draw no frame after it.
    virtual void presentFrameAtOnce() {}
    // Whether the last frame drew nothing new and everything drawn before it
    // is shown: a device that cannot tell says no.
    virtual Bool isFrameStill() const { return false; }
    // The last frame's picture is on the screen, whatever it drew: nothing of
    // it waits for the next frame to be shown.
    virtual Bool isFrameShown() const { return isFrameStill(); }
    // Where the frame's drawing stands (the open batch), and how many frames
    // have ended: with both noted as something is drawn, `drawnUnderCover`
    // tells after its frame whether an opaque picture over the whole screen
    // drawn later hid it all. A device that cannot tell says no.
    virtual Long drawPosition() const { return -1; }
    virtual ULongLong framesEnded() const { return 0; }
    virtual Bool drawnUnderCover(Long _position, ULongLong _frame) const { return false; }
    // Game seconds, up to `_horizon`, for which `_sprite`, drawn with
    // `_texture` as `_render_type` says, shows nothing new while moved by
    // `_shiftAt(t)` from where it stands (t seconds on): a move within a pixel
    // lights the same pixels with the same texels. Zero where that cannot be
    // judged ahead (a turned, filtered or subdivided sprite, one on a pixel
    // centre now): any move may show.
    virtual Float restWhileShifted(const sSprite& _sprite, cTexture* _texture, ULong _render_type,
                                   const std::function<Vector2(Float)>& _shiftAt, Float _horizon)
    {
        return 0.0f;
    }
};

} // namespace Engine
