#pragma once
// The renderer: owns the drawing device of the engine window, decides window or
// full screen, maps the logical drawing area onto the screen, batches the
// frame's 2D drawing into chunks of equal device state and draws them at the
// end of the frame.
//
// The engine object builds it after the configuration stores, drives it with
// beginRender / endRender once per frame, and asks for a mode change through
// requestReset (it happens at the next beginRender).

#include "engine/graphics/ScreenLayout.h"
#include "engine/graphics/FrameSteps.h"
#include "engine/graphics/kept/cFrameParts.h"
#include "engine/graphics/kept/cKeptPicture.h"
#include "engine/graphics/cMask.h"
#include "engine/graphics/culling/cOverdrawCulling.h"
#include "engine/graphics/decoders/DecodedImage.h"
#include "engine/graphics/iConfigValues.h"
#include "engine/graphics/iDeviceResources.h"
#include "engine/graphics/iGraphics.h"
#include "engine/graphics/sTextureBinding.h"
#include "engine/platform/window/iRenderWindow.h"
#include "engine/util/DXColor.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace Engine {

// What the renderer is given to work with. The pointers must outlive it.
struct sGraphicsContext {
    Platform::iRenderWindow* window = nullptr;
    // Per-user settings: read on every mode change, written back on exit.
    iConfigValues* settings = nullptr;
    // The read-only constants; null when there is no constants store.
    iConfigValues* constants = nullptr;
    // The frame timer's current time in seconds (frame-rate measurement).
    std::function<Double()> currentTime;
    // The logic's keep-running flag (a lost full-screen device falls back to a window).
    std::function<Bool()> keepRunning;
    // For the statistics overlay: the logic's frame rate, and the cursor in
    // logical coordinates (false while there is no logic). Either may be empty.
    std::function<Float()> logicFps;
    std::function<Bool(Vector2&)> cursorPosition;
    // The program's first frame is presented when it ends instead of when the
    // next drawn frame begins, which may be a frame-rate sample later; the window
    // then shows its first picture as soon as it has one.
    Bool presentFirstFrameAtOnce = false;
};

struct sLightConfig {
    std::vector<Platform::sLight> lights;
    DXColor ambient;
};

class cSysFont;
class iParticleDevice;

class cGraphics : public iGraphics, public iDeviceResources {
public:
    explicit cGraphics(const sGraphicsContext& _context);
    // Writes the parameters back to the settings.
    ~cGraphics() override;

    iParticleLibrary* getPyroLibrary() override;
    void beginRender() override;
    void endRender() override;
    Int getHeight() const override { return height; }
    Int getWidth() const override { return width; }
    void requestReset(Bool _request) override
    {
        resetRequested = _request;
        raiseOnReset = _request;
    }
    void requestFit() override { resetRequested = true; }
    Bool isResetRequested() const override { return resetRequested; }
    UInt getReserveSpriteCount() const override { return reserveSpriteCount; }
    void setReserveSpriteCount(UInt _count) override;
    void render(const sElement& _element, iResource* _texture, ULong _render_type, ULong _primitive_type,
                Byte _alpha_ref) override;
    void render(sPyroData& _data, ULong _render_type) override;
    void render(const sUnit& _unit, ULong _render_type, Byte _alpha_ref) override;
    void render(const sSprite& _sprite, cTexture* _texture, ULong _render_type, Byte _alpha_ref) override;
    void render(const sSprite& _sprite, const String& _texture, ULong _render_type, Byte _alpha_ref) override;
    void renderScene() override;
    void textOut(const WString& _string) override;
    void getWindowRect(Float (&_rect)[4]) override;
    void showTriangles(Bool _is_show) override;
    void setReservedOption(Bool) override {}
    Bool getReservedFlag() const override { return false; }
    Bool canBeWindowed() override;
    const Matrix4x4& getViewMatrix() const override { return view; }
    void screenToGame(const Vector2& _in, Vector2& _out) const override;
    void gameToScreen(const Vector2& _in, Vector2& _out) override;
    const Matrix4x4& getScreenMatrix() const override { return screenMatrix; }
    const Matrix4x4& getProjectionMatrix() const override { return projection; }
    void invalidatePyroChunks() override;
    void redrawAll() override;
    void presentFrameAtOnce() override;

    // iDeviceResources.
    Long getResource(UInt _count, Platform::iIndexBuffer*& _res, eResourceLoadType _load_type) override;
    Long getResource(UInt _vertices_count, UInt _vertex_size, ULong _fvf, Platform::iVertexBuffer*& _res,
                     eResourceLoadType _load_type) override;
    Long getResource(const ULong* _function, const ULong& _size, SHADER& _res) override;
    void getResource(const void* source, const ULong& source_size, Platform::iDeviceTexture*& res,
                     eResourceLoadType load_type, sImageInfo* image_info, ULong _w, ULong _h) override;
    void releaseResource(const SHADER& _res) override;

    // The engine's own formats (JNG, PVR, PNG) into a managed texture; false
    // for other data. Data of these formats that cannot be decoded fails.
    Bool getTexture(const void* _source, const ULong& _source_size, Platform::iDeviceTexture*& _res,
                    sImageInfo* _image_info);
    // JNG data into a managed texture.
    void getJNGTexture(const void* _source, const ULong& _source_size, Platform::iDeviceTexture*& _res,
                       sImageInfo* _image_info);
    void getMask(const String& _texture, cMask& _res) override;
    void getColorMask(const String& _texture, std::vector<DXColor>& _res, UInt& _width, UInt& _height) override;
    // Read from the back buffer before the frame is presented.
    void screenshot(const WString& _name, Float _left = 0.0f, Float _top = 0.0f, Float _right = 0.0f,
                    Float _bottom = 0.0f) override;

    // The bytes of the images the atlases keep on the device, for the overlay.
    UInt getTextureMemory() const { return textureMemory; }
    void addTextureMemory(UInt _bytes) { textureMemory += _bytes; }
    void subtractTextureMemory(UInt _bytes) { textureMemory -= _bytes; }

    Bool isFullscreen() const override { return fullscreen; }
    const sScreenFit& getScreenFit() const { return fit; }
    const std::vector<sLightConfig>& getLightConfigs() const { return lightConfigs; }
    Platform::iGraphicsDevice* getDevice() const { return m_device.get(); }
    Float getFps() const { return fps; }
    UInt getTriangles() const { return triangles; }
    // Leaving out what is hidden under later opaque quads or wholly transparent,
    // and drawing a stencil write and its picture in one pass where that is the
    // same. On by default; a frame takes the setting it had when it began.
    void setOverdrawCulling(Bool _on) { culling.setEnabled(_on); }
    Bool getOverdrawCulling() const { return culling.isEnabled(); }

    void getGraphicsParameters();
    void saveGraphicsParameters();
    void prepareD3DParameters();
    void setupDevice();
    // Frames composed in a picture the device keeps, drawn only where they
    // changed (on by default where the device can); off, every frame is drawn
    // whole into the back buffer.
    void setPictureKept(Bool _kept);
    Bool isPictureKept() const { return keptPicture.isKept(); }
    // How much of the last frame was drawn.
    cFrameDiff::eRedraw getLastRedraw() const { return keptPicture.getLastRedraw(); }
    Long drawPosition() const override { return inFrame ? Long(chunks.size()) : -1; }
    ULongLong framesEnded() const override { return endedFrames; }
    Bool drawnUnderCover(Long _position, ULongLong _frame) const override
    {
        return _position >= 0 && _frame + 1 == endedFrames && !wireframe && culling.underLastCover(_position);
    }
    Float restWhileShifted(const sSprite& _sprite, cTexture* _texture, ULong _render_type,
                           const std::function<Vector2(Float)>& _shiftAt, Float _horizon) override;
    // How a move looks against where a sprite stands (see `lookShifted`).
    enum class eShifted {
        UNTOLD,  // cannot be told: turned, filtered or subdivided, or on a pixel centre now
        SAME,    // the same pixels with the same texels: the move shows nothing new
        OTHER,   // other pixels or texels
        ON_EDGE, // moved onto a pixel centre or a texel edge, where rounding decides
    };
    Bool isFrameStill() const override
    {
        return isFrameShown() && keptPicture.getLastRedraw() == cFrameDiff::REDRAW_NONE;
    }
    Bool isFrameShown() const override
    {
        return presented && !presentAtOnce && !resetRequested && keptPicture.isKept();
    }
    // The rectangles the last frame drew again, for REDRAW_PART.
    const cDirtyRects& getLastDirty() const { return keptPicture.getLastDirty(); }
    // Applies the window or full-screen mode of the settings and rebuilds the
    // batch buffers; a device that refuses the new parameters is tried again at
    // the next frame.
    void reset();

protected:
    using sChunk = sBatchChunk;

    void resizeBuffers(UInt _count);
    void releaseBatchBuffers();
    // The depth-stencil format the display offers; fails without a stencil.
    ULong chooseDepthFormat();
    void writeElement(const sElement& _element, const sTextureBinding& _texture, ULong _render_type,
                      ULong _primitive_type, Byte _alpha_ref);
    void writeSprite(const sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                     Byte _alpha_ref);
    // What the sprite, drawn with the texture as bound, shows once moved by
    // `_shift`, against what it shows where it stands.
    eShifted lookShifted(const sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                         const Vector2& _shift) const;
    // What writeSprite does, made to be inlined into the sprite render calls
    // (defined in the batch source only, where they are).
    void batchSprite(const sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref);
    // The sprite most frames are made of (a plain quad with no shader that joins
    // the open chunk, neither covering the screen nor judged by the culling),
    // batched as batchSprite would, with no call; false, doing nothing, for any
    // other, which is left to batchSprite.
    Bool batchCommonSprite(const sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                           Byte _alpha_ref);
    // Whether a sprite of so many vertices must close the open chunk and open
    // one of its own (else it joins it, or opens the frame's first).
    Bool spriteCutsChunk(const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref, ULong _shader,
                         const SHADER_CONSTANT_LIST* _constants, UInt _vertices) const;
    // The sprite render call past the common case.
    void renderSprite(const sSprite& _sprite, cTexture* _texture, ULong _render_type, Byte _alpha_ref);
    // A plain quad's vertices and indices, at the end of the open chunk, which has room.
    void writeQuad(const sSprite& _sprite, const sTextureBinding& _texture);
    // The vertices and indices of a subdivided sprite, from the given place on
    // (`_first`: its first vertex counted from its chunk's).
    void writeGrid(const sSprite& _sprite, const sTextureBinding& _texture, UInt _first, sBatchVertex* _out,
                   UInt16* _index);
    void cutChunk(const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref, ULong _shader,
                  const SHADER_CONSTANT_LIST* _constants, ULong _primitive_type);
    Bool chunkDiffers(const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref, ULong _shader,
                      const SHADER_CONSTANT_LIST* _constants, ULong _primitive_type) const;
    void setChunkState(const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref, ULong _shader,
                       const SHADER_CONSTANT_LIST* _constants, ULong _primitive_type);
    void closeChunk();
    void openChunk();
    void uploadBatch();
    // Where the next sprite is written, for the culling's notes.
    cOverdrawCulling::sPlace spritePlace() const
    {
        return {UInt(chunks.size()), indexCounter, m_output_vertex_counter};
    }
    // Writes what the culling left out of the frame into it.
    void writeCulled(cHiddenQuads::sOutput& _culled);
    // The stencil states of a pass that writes 1 wherever it draws.
    void writeMaskStates();
    // Room for this many more vertices and indices where the frame is written.
    void reserveBatch(UInt _vertices, UInt _indices)
    {
        if (m_output_vertex_counter + _vertices > vertexRoom || indexCounter + _indices > indexRoom)
            growBatch(_vertices, _indices);
    }
    void growBatch(UInt _vertices, UInt _indices);
    // The frame is written straight into the batch buffers, locked from the frame's
    // start to its end, while they have room; else into the arrays.
    void lockBatch();
    // Unlocks the buffers, sending what the frame wrote; `_keep` first moves it
    // into the arrays, where the frame goes on, and sends nothing.
    void unlockBatch(Bool _keep);
    // Unlocks the buffers sending nothing: the frame is not drawn.
    void dropBatch();
    void writeIntoArrays();

    sDrawRun drawRun(const sChunk& _chunk);
    // The frame as the batch wrote it, its open chunk closed.
    sClosedFrame closeFrame();
    // Leaves out the quads the culling found hidden; nothing for a frame not drawn.
    sCulledFrame cullFrame(const sComparedFrame& _frame);
    // Measures the chunks for a frame drawn in parts.
    sMeasuredFrame measureFrame(const sCulledFrame& _frame);
    // Sends the frame's vertices and indices to the device, or drops them when nothing is drawn.
    sUploadedFrame uploadFrame(const sMeasuredFrame& _frame);
    // Whether what the chunk does is all undone by the frame's screen-covering
    // opaque picture: it is neither compared nor drawn.
    Bool underCover(size_t _chunk) const { return batchFrame().underCover(_chunk); }
    // The frame as written so far.
    sBatchFrame batchFrame() const;
    // Draws the frame, or the parts of it that changed, into the back buffer (or
    // nothing at all when nothing changed).
    void composeFrame(const sUploadedFrame& _frame);
    // Draws each rectangle alone, scissored; false when the device cannot scissor.
    Bool composeParts(const cDirtyRects& _dirty);
    // The statistics overlay shows something.
    Bool statisticsShown() const;
    ULong clearColor() const;
    // Reads what decides the frame's pixels besides its list into the key.
    void readFrameKey(sFrameKey& _key) const;
    // The next frame is drawn whole: the picture was lost or is not known to be the kept frame's.
    void losePicture();
    // Where the picture shows in the window (its pixels, y down) and its size.
    void shownPicture(Platform::sPresentRect& _shown, UInt& _width, UInt& _height) const;

    void applyChunkStates(const sChunk& _chunk);
    void drawChunkGeometry(const sChunk& _chunk);
    void setBatchBuffers();
    void switchTo3D(Int _light_table, Bool _lighting);
    void switchTo2D();
    void setRenderState(ULong _state, ULong _value);
    void setStageState(ULong _state, ULong _value);
    void setTexture(Platform::iDeviceTexture* _texture);
    void setFilter(ULong _render_type);

    // Hooks to the resource kinds, the particle kit and the overlay, which
    // come with those parts of the engine.
    sTextureBinding textureBinding(cTexture* _texture);
    sTextureBinding textureBinding(iResource* _texture);
    cTexture* acquireTexture(const String& _path);
    void releaseTexture(cTexture* _texture);
    ULong shaderHandle(iResource* _shader);
    void renderUnitChunk(const sChunk& _chunk, Bool _mask_pass);
    // One indexed triangle list over the whole mesh; not counted in `triangles`.
    void drawMesh(iMesh& _mesh);
    void renderPyroChunk(sPyroData& _data);
    // Gives the effect its scale and its position or transform for the current screen mapping.
    void placePyroEffect(sPyroData& _data);
    void initPyro();
    void clearPyro();
    void createSysFont();
    void releaseSysFont();
    void drawOverlay();
    void drawSysText();
    // A texture of the image in the pool; when the device refuses the image's
    // size, one with both sides rounded up to powers of two. A texture of the
    // image's own size may take its pixels, leaving the image empty.
    void createImageTexture(sDecodedImage& _image, ULong _pool, UInt _w, UInt _h,
                            Platform::iDeviceTexture*& _res);

    sGraphicsContext context;
    iParticleLibrary* pyroLibrary = nullptr;
    iParticleDevice* pyroDevice = nullptr;
    Bool deviceWasReset = false;
    std::unique_ptr<Platform::iGraphicsDevice> m_device;
    Matrix4x4 projection{};
    Matrix4x4 view{};
    Matrix4x4 viewProjectionT{};
    Bool resetRequested = false;
    // The reset pending is one the player asked for (or the start's).
    Bool raiseOnReset = false;
    Platform::sPresentParameters presentParameters;
    Bool fullscreen = false;
    Bool presented = true;
    Bool anyFrameEnded = false;
    Bool inFrame = false;
    ULong backColor = 0xFF000000;
    Platform::sMaterial material;
    Platform::iIndexBuffer* m_indices = nullptr;
    Platform::iVertexBuffer* m_vertices = nullptr;
    UInt reserveSpriteCount = 1024;

    // The frame's batch when the buffers cannot take it (a frame that outgrows them,
    // a device that refuses the lock), uploaded at the frame's end. The arrays only
    // grow; the counters below say how much the frame holds.
    std::vector<sBatchVertex> vertexData;
    std::vector<UInt16> indexData;
    // Where the frame is being written (the locked buffers or the arrays), and how
    // many vertices and indices fit there.
    sBatchVertex* vertexOut = nullptr;
    UInt16* indexOut = nullptr;
    UInt vertexRoom = 0;
    UInt indexRoom = 0;
    Bool batchLocked = false;
    UInt vertexCapacity = 0;
    UInt indexCapacity = 0;
    UInt m_output_vertex_counter = 0;
    UInt indexCounter = 0;
    sChunk current;
    // Kept between frames, so that a frame's chunks cost no allocation.
    std::vector<sChunk> chunks;
    // How many frames have ended.
    ULongLong endedFrames = 0;
    cOverdrawCulling culling;
    Platform::iDeviceTexture* boundTexture = nullptr;
    // The next frame is presented when it ends, not when a next one begins: the
    // window system asked for the picture, or a paused game draws no next one.
    Bool presentAtOnce = false;
    cKeptPicture keptPicture;
    cFrameParts frameParts;
    const sPixelRect* cullRect = nullptr;
    // The rectangle being drawn, by number.
    size_t cullPart = 0;
    // Shows the composed picture, only the part that changed where the device can.
    Long presentPicture();

    std::unique_ptr<cSysFont> sysFont;
    // The device is new or reset and the face not made for it yet.
    Bool sysFontDue = false;
    Platform::iVertexBuffer* m_text_vertices = nullptr;
    WString sysText;
    UInt triangles = 0;
    Bool overlayTriangles = false;
    Bool overlayFps = false;
    Bool overlayCursorPos = false;
    Bool overlayTextureMemory = false;
    Bool vsync = false;
    ULong sysFontColor = 0xFFFFFFFF;
    Bool wireframe = false;
    Platform::sDisplayMode desktopMode;
    ULong depthFormat = Platform::FMT_D24S8;
    ULong defaultDepthFormat = Platform::FMT_D24S8;
    ULong multisample = 0;
    Int width = 800;
    Int height = 600;
    Int workAreaWidth = 0;
    Int workAreaHeight = 0;
    sScreenFit fit;
    Matrix4x4 screenMatrix{};
    std::vector<sLightConfig> lightConfigs;
    Double fpsTime = 0.0;
    Float fps = 0.0f;
    UInt frameCount = 0;
    UInt textureMemory = 0;
};

} // namespace Engine
