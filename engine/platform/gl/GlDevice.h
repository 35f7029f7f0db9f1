#pragma once
// The drawing device over OpenGL's fixed-function pipeline (compatibility profile),
// on a context made for an SDL window that the caller owns.
//
// Every state is cached and reaches OpenGL only when it changes. Coordinates keep
// Direct3D's meaning: row-vector matrices, depth 0..1, y down, and pixel centres on
// whole numbers, so a quad placed half a pixel up-left maps texels 1:1. The
// context never loses its contents, so present and the cooperative level never
// report a lost device.

#include "engine/platform/gl/DeviceState.h"
#include "engine/platform/gl/GlPendingClear.h"
#include "engine/platform/gl/GlSubCopy.h"
#include "engine/platform/gl/GlWindowWatch.h"
#include "engine/platform/gl/iGraphicsDevice.h"

#include <map>
#include <memory>
#include <set>

struct SDL_Window;

namespace Engine {
namespace Platform {

class GlObject;
class GlTexture;

class GlDevice final : public iGraphicsDevice {
public:
    // Asks for the pixel format the device needs (24-bit depth, 8-bit stencil,
    // double buffer); must come before the window is created.
    static void prepareWindowAttributes();

    // Throws "Default video card dosn't support stensil buffer." when the window's
    // pixel format has less than 8 stencil bits.
    GlDevice(SDL_Window* window, const sPresentParameters& parameters);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    void getDisplayMode(sDisplayMode& mode) override;
    Bool checkDepthStencilFormat(ULong format) override;
    Bool checkMultiSampleType(ULong type, Bool windowed) override;

    Long reset(const sPresentParameters& parameters) override;
    Long testCooperativeLevel() override { return DR_OK; }
    Long present() override;
    Long presentRects(const sPresentRect* rects, UInt count) override;
    Long beginScene() override;
    Long endScene() override;
    Long clear(ULong flags, ULong argb, Float z, ULong stencil) override;
    Long setViewport(const sViewport& viewport) override;
    Long getViewport(sViewport& viewport) override;

    Long setRenderState(ULong state, ULong value) override;
    Long getRenderState(ULong state, ULong& value) override;
    Long setTextureStageState(UInt stage, ULong state, ULong value) override;
    Long getTextureStageState(UInt stage, ULong state, ULong& value) override;
    Long setTexture(UInt stage, iDeviceTexture* texture) override;
    Long setTransform(ULong state, const Matrix4x4& matrix) override;
    Long getTransform(ULong state, Matrix4x4& matrix) override;
    Long setMaterial(const sMaterial& material) override;
    Long getMaterial(sMaterial& material) override;
    Long setLight(UInt index, const sLight& light) override;
    Long getLight(UInt index, sLight& light) override;
    Long lightEnable(UInt index, Bool enable) override;

    Long setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride) override;
    Long setIndices(iIndexBuffer* buffer, UInt baseVertexIndex) override;
    Long setVertexShader(ULong handleOrFvf) override;
    Long drawPrimitive(ULong primitiveType, UInt startVertex, UInt primitiveCount) override;
    Long drawIndexedPrimitive(ULong primitiveType, UInt minIndex, UInt vertexCount, UInt startIndex,
                              UInt primitiveCount) override;

    Long createVertexShader(const ULong* function, ULong tokenCount, ULong& handle) override;
    Long deleteVertexShader(ULong handle) override;
    Long setVertexShaderConstant(UInt firstRegister, const void* data, UInt registerCount) override;

    Long createTexture(UInt width, UInt height, UInt levels, ULong usage, ULong format, ULong pool,
                       iDeviceTexture*& texture) override;
    Long createVertexBuffer(UInt length, ULong usage, ULong fvf, ULong pool,
                            iVertexBuffer*& buffer) override;
    Long createIndexBuffer(UInt length, ULong usage, ULong format, ULong pool,
                           iIndexBuffer*& buffer) override;

    Long createStateBlock(ULong type, ULong& token) override;
    Long applyStateBlock(ULong token) override;
    Long deleteStateBlock(ULong token) override;

    Long readBackBuffer(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels) override;
    Bool keepPicture(Bool on) override;
    // Whether the kept picture may live in the window's own back buffer (the
    // default): where the window shows parts of it by copying, without a swap,
    // the back buffer keeps every pixel and no target of the device's own is
    // needed. Off, the picture is kept in a framebuffer of its own, as where
    // there is no such copy. Takes effect at the next keepPicture(true).
    void allowPictureInWindow(Bool allowed) { pictureInWindowAllowed = allowed; }
    // The kept picture lives in the window's back buffer.
    Bool pictureInWindow() const { return pictureInBack; }
    // The window's back buffer as last shown (y down, its own pixels): what a
    // player sees of a picture shown scaled. DR_INVALIDCALL where the back
    // buffer does not keep what was shown (after a swap).
    Long readShown(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels);
    Long setScissor(Bool enable, UInt x, UInt y, UInt width, UInt height) override;
    void followWindow() override;
    Bool shownPicture(sPresentRect& shown, UInt& width, UInt& height) const override;
    ULong textureWrites() const override { return texturePixelWrites; }
    ULong pictureLosses() const override { return losses; }
    // For the textures.
    void countTextureWrite() { ++texturePixelWrites; }

    // OpenGL state calls made so far; unchanged states add nothing.
    ULong glStateCalls() const { return stateCalls; }

    // For the device objects.
    void attach(GlObject* object) { objects.insert(object); }
    void detach(GlObject* object) { objects.erase(object); }
    void restoreTextureBinding();
    // Buffer bindings go through the device, which skips those already in force.
    void bindBuffer(unsigned int target, unsigned int name);
    // A buffer about to be deleted: OpenGL unbinds it, and so must the device.
    void forgetBuffer(unsigned int name);

private:
    void applyParameters(const sPresentParameters& parameters);
    // Places the picture in a window (or screen) of `_width` × `_height`: a
    // window shows it fitted wherever its size is not the picture's.
    void layOut(UInt _width, UInt _height);
    // A window whose size the window manager changed is laid out again and
    // shows a black frame (the driver takes the new size at its swap); true
    // when that happened.
    Bool fitToWindow();
    void restoreDefaults();
    void sendRenderState(ULong state);
    void sendColorOperation();
    void sendAlphaOperation();
    // The colour or the alpha half of texture stage 0 (the OpenGL names of that half).
    void sendStageOperation(ULong operation, ULong arg1, ULong arg2, unsigned int combine, unsigned int source0Name,
                            unsigned int source1Name);
    // Binds the fragment program that does what texture stage 0 is set to do.
    void sendCombineProgram();
    Bool diffuseIsWhite(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd) const;
    void bindTexture();
    void sendSamplerStates(GlTexture& texture);
    void sendTransforms(Bool skinned);
    void sendLights();
    void sendMaterial();
    Long prepareDraw(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd, Bool& skinned);
    void blendVertices(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd);
    // Points the vertex arrays at the stream from `shift` bytes on, sending only
    // what differs from the arrays in force.
    void sendArrays(const sFvfLayout& layout, size_t shift);
    // The same from vertex `base` on, with the positions and normals of the
    // blended vertices in memory in place of the stream's.
    void sendBlendedArrays(const sFvfLayout& layout, UInt base);
    void setClientArray(unsigned int array, Bool on, Bool& enabled);
    void sendClear(ULong flags, ULong argb, Float z, ULong stencil, const sViewport& viewport);
    // The kept picture's framebuffer at the back buffer's size; false where OpenGL offers none.
    Bool createPictureTarget();
    // Copies the rectangles (y down) of the kept picture to the window's back buffer and shows them.
    Long showPicture(const sPresentRect* rects, UInt count);
    // Copies the picture scaled into the shown rectangle, only within the
    // window's rectangles (y down) where `count` is not 0, else everywhere and
    // the black around it too.
    void blitScaled(const sPresentRect* windowRects, UInt count);
    // The window's pixels (y down) that a scaled copy of the picture's rectangle reaches.
    sPresentRect shownPart(const sPresentRect& rect) const;
    // Keeps the picture in the back buffer where the window can show parts of it, else in a target of its own.
    Bool choosePictureTarget();
    // The target for the picture as it is now wanted and shown; none where it is neither kept nor scaled.
    void placePicture();
    // Shows the rectangles (y down, the window's pixels) of the back buffer, which keeps them.
    Long showBack(const sPresentRect* rects, UInt count);
    // Whether the window was taken away; asks the server only where the driver
    // is about to read the window's size, and shows a black frame where the
    // window has a new size, so that the driver takes it.
    Bool lostBeforeDrawing();
    // Shows the back buffer by a swap, after which the driver reads the window's size again.
    void swap();
    // Nothing of the picture is in the window's buffer: the next frame is drawn whole.
    void losePicture();
    // After copies to the window: one the server refused loses the picture shown.
    void forgetRefusedPicture();
    void releasePictureTarget();
    // Shows a black frame: the swap makes the driver read the window's size again.
    void showBlackFrame();
    // The scissor in force (the frame's, or none) sent again after a clear of its own.
    void sendScissor();
    void sendPendingClear();
    // The viewport's rectangle within the scissor in force.
    sViewport scissored(const sViewport& viewport) const;
    // The alpha test is sent at draw time, and only where it can change the picture.
    Bool alphaTestChangesThePicture() const;
    void counted(ULong calls = 1) { stateCalls += calls; }
    // The vertex layout a draw reads; false for a shader handle the device does not know.
    Bool shaderLayout(sFvfLayout& layout) const;
    void useProgram(ULong handle);

    SDL_Window* window;
    void* context = nullptr;
    sPresentParameters parameters;
    // What is drawn into: the window's back buffer, or the picture shown scaled.
    UInt backBufferWidth = 0;
    UInt backBufferHeight = 0;
    // The window's back buffer, and where in it a scaled picture shows.
    UInt screenWidth = 0;
    UInt screenHeight = 0;
    Bool scaled = false;
    sPresentRect shown;
    std::vector<sPresentRect> shownRects;
    // The caller asked for the picture to be kept.
    Bool pictureWanted = false;
    Int depthBits = 0;
    Int stencilBits = 0;
    sDeviceState state;
    GlTexture* white = nullptr;
    std::set<GlObject*> objects;
    std::map<ULong, std::unique_ptr<sDeviceState>> stateBlocks;
    ULong nextStateBlock = 1;
    Bool inScene = false;
    Bool transformsDirty = true;
    Bool lightsDirty = true;
    ULong stateCalls = 0;
    unsigned int boundTexture = 0;
    std::vector<Float> blended;
    // Vertex shader handles and their OpenGL programs.
    std::map<ULong, unsigned int> programs;
    ULong nextProgram = 1;
    Bool vertexPrograms = false;
    // Texture stage 0 as fragment programs, by the stage's operations; the
    // fixed-function stage is used where the context has none.
    Bool fragmentPrograms = false;
    std::map<ULong, unsigned int> combinePrograms;
    Bool combineDirty = true;
    // The last draw's diffuse colour was white at every vertex it reads.
    Bool whiteDiffuse = false;

    // What OpenGL holds now for the vertex arrays; `arraysValid` false when unknown.
    unsigned int boundArrayBuffer = 0;
    unsigned int boundElementBuffer = 0;
    Bool arraysValid = false;
    unsigned int arraysBuffer = 0;
    size_t arraysShift = 0;
    UInt arraysStride = 0;
    sFvfLayout arraysLayout;
    Bool normalArrayOn = false;
    Bool colorArrayOn = false;
    Bool texCoordArrayOn = false;
    Bool colorMaterialOn = false;
    Bool alphaTestOn = false;
    GlPendingClear pendingClear;
    // Draws with a base vertex are offered (else the arrays are shifted instead).
    Bool baseVertexDraws = false;
    // The kept picture: a framebuffer with colour and depth-stencil storage (0: none).
    unsigned int pictureFramebuffer = 0;
    unsigned int pictureColor = 0;
    unsigned int pictureDepthStencil = 0;
    UInt pictureWidth = 0;
    UInt pictureHeight = 0;
    // Without a swap the window's back buffer keeps what was last shown, so a
    // present of part of the kept picture copies only that part, twice.
    GlSubCopy subCopy;
    Bool backHoldsPicture = false;
    // The kept picture is drawn straight into the back buffer, shown by copies alone.
    Bool pictureInBack = false;
    Bool pictureInWindowAllowed = true;
    // Presents wait for the screen's refresh: asked for, and the driver can.
    Bool vsync = false;
    Bool scissorOn = false;
    UInt scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
    ULong texturePixelWrites = 0;
    ULong losses = 0;
    GlWindowWatch windowWatch;
};

} // namespace Platform
} // namespace Engine
