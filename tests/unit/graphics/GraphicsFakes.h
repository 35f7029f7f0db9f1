#pragma once
// Stand-ins for what the renderer is given: configuration values in maps and a
// window whose device is the recording device.

#include "engine/graphics/cGraphics.h"
#include "unit/support/RecordingDevice.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>

namespace TestSupport {

// The recording device that also keeps the states in force at every indexed
// draw, and can report a lost device.
class SnapshotDevice : public RecordingDevice {
public:
    struct sDraw {
        ULong primitiveType, minIndex, vertexCount, startIndex, primitiveCount;
        UInt baseVertexIndex;
        std::array<ULong, kRenderStateSlots> renderStates;
        std::array<ULong, kStageStateSlots> stageStates;
        iDeviceTexture* texture;
        // The first world matrices (the bones of a skinned draw).
        std::array<Matrix4x4, 4> world;
        ULong vertexShader;
        UInt stride;
        // The bytes of the vertices the draw reads.
        std::vector<Byte> vertices;
    };
    std::vector<sDraw> draws;
    Long presentResult = DR_OK;
    Long cooperativeResult = DR_OK;
    Long resetResult = DR_OK;

    using RecordingDevice::RecordingDevice;

    Long drawIndexedPrimitive(ULong type, UInt minIndex, UInt vertexCount, UInt startIndex,
                              UInt primitiveCount) override
    {
        if (recordCalls)
            draws.push_back({type, minIndex, vertexCount, startIndex, primitiveCount, state.baseVertexIndex,
                             state.renderStates, state.stageStates, state.texture,
                             {state.world[0], state.world[1], state.world[2], state.world[3]},
                             state.vertexShader, state.stride, drawnVertices(minIndex, vertexCount)});
        return RecordingDevice::drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
    }
    std::vector<Byte> drawnVertices(UInt minIndex, UInt vertexCount) const
    {
        if (!state.stream)
            return {};
        const size_t from = size_t(state.baseVertexIndex + minIndex) * state.stride;
        const size_t to = std::min<size_t>(from + size_t(vertexCount) * state.stride, state.stream->getLength());
        const Byte* bytes = bufferBytes(state.stream);
        return from < to ? std::vector<Byte>(bytes + from, bytes + to) : std::vector<Byte>();
    }
    Long present() override
    {
        RecordingDevice::present();
        return presentResult;
    }
    // A device that keeps the composed picture: partial frames and partial presents.
    Bool keepsPicture = false;
    Bool keepPicture(Bool on) override { return keepsPicture && on; }
    // The pictures the device lost by itself; `loseAtNextClear` loses one as
    // the next clear begins drawing (a window found to have changed size).
    ULong losses = 0;
    Bool loseAtNextClear = false;
    ULong pictureLosses() const override { return losses; }
    Long clear(ULong flags, ULong argb, Float z, ULong stencil) override
    {
        if (loseAtNextClear) {
            loseAtNextClear = false;
            ++losses;
        }
        return RecordingDevice::clear(flags, argb, z, stencil);
    }
    // How many more scissor rectangles it takes (negative: any number).
    int scissorsLeft = -1;
    Long setScissor(Bool enable, UInt, UInt, UInt, UInt) override
    {
        if (!keepsPicture || (enable && scissorsLeft == 0))
            return DR_INVALIDCALL;
        if (enable && scissorsLeft > 0)
            --scissorsLeft;
        return DR_OK;
    }
    // One call, four numbers (x, y, width, height) per rectangle.
    Long presentRects(const sPresentRect* rects, UInt count) override
    {
        if (recordCalls) {
            std::vector<ULong> args;
            for (UInt i = 0; i < count; ++i)
                args.insert(args.end(), {rects[i].x, rects[i].y, rects[i].width, rects[i].height});
            calls.push_back({"presentRects", args});
        }
        return presentResult;
    }
    Long reset(const sPresentParameters& p) override
    {
        if (resetResult == DR_OK)
            return RecordingDevice::reset(p);
        calls.push_back({"reset", {}});
        return resetResult;
    }
    Long testCooperativeLevel() override
    {
        RecordingDevice::testCooperativeLevel();
        return cooperativeResult;
    }
};

class MapConfig : public iConfigValues {
public:
    using Key = std::pair<String, String>;
    std::map<Key, Bool> bools;
    std::map<Key, Int> ints;
    std::map<Key, UInt> uints;
    std::map<Key, Float> floats;
    std::map<Key, Vector3> vectors;
    std::map<Key, DXColor> colors;

    Bool get(const String& s, const String& n, Bool& v) override { return find(bools, s, n, v); }
    Bool get(const String& s, const String& n, Int& v) override { return find(ints, s, n, v); }
    Bool get(const String& s, const String& n, UInt& v) override { return find(uints, s, n, v); }
    Bool get(const String& s, const String& n, Float& v) override { return find(floats, s, n, v); }
    Bool get(const String& s, const String& n, Vector3& v) override { return find(vectors, s, n, v); }
    Bool get(const String& s, const String& n, DXColor& v) override { return find(colors, s, n, v); }
    void set(const String& s, const String& n, Bool v) override { bools[{s, n}] = v; }
    void set(const String& s, const String& n, Int v) override { ints[{s, n}] = v; }
    void set(const String& s, const String& n, UInt v) override { uints[{s, n}] = v; }

private:
    template <class T> static Bool find(const std::map<Key, T>& m, const String& s, const String& n, T& v)
    {
        auto it = m.find({s, n});
        if (it == m.end())
            return false;
        v = it->second;
        return true;
    }
};

// A display of the given desktop and work area; records where the window goes.
class FakeWindow : public Platform::iRenderWindow {
public:
    Int desktopWidth = 1024;
    Int desktopHeight = 768;
    Int workWidth = 1024;
    Int workHeight = 740;
    sFrameMargins frame;
    Bool inFullscreen = false;
    Int clientLeft = 0;
    Int clientTop = 0;
    Int restores = 0;
    // Made by createDevice; deleted by the renderer.
    SnapshotDevice* device = nullptr;

    void getDesktopMode(Platform::sDisplayMode& mode) override
    {
        mode.width = UInt(desktopWidth);
        mode.height = UInt(desktopHeight);
        mode.refreshRate = 60;
        mode.format = Platform::FMT_X8R8G8B8;
    }
    void getWorkArea(Int& w, Int& h) override { w = workWidth; h = workHeight; }
    Bool checkDepthStencilFormat(ULong format) override { return format == Platform::FMT_D24S8; }
    Bool checkMultiSampleType(ULong type, Bool) override { return type == 0; }
    void getFrameMargins(Int& l, Int& t, Int& r, Int& b) override
    {
        l = frame.left;
        t = frame.top;
        r = frame.right;
        b = frame.bottom;
    }
    void enterFullscreen(Int, Int) override { inFullscreen = true; }
    void placeWindowed(Int left, Int top, Int, Int) override
    {
        inFullscreen = false;
        clientLeft = left;
        clientTop = top;
    }
    Bool getClientRect(Float (&rect)[4]) override
    {
        rect[0] = inFullscreen ? 0.0f : Float(clientLeft);
        rect[1] = inFullscreen ? 0.0f : Float(clientTop);
        rect[2] = rect[0] + 800.0f;
        rect[3] = rect[1] + 600.0f;
        return true;
    }
    // A window manager that tells the frame only once the window shows.
    Bool frameTellsOnShow = false;
    sFrameMargins shownFrame;
    void show() override
    {
        if (frameTellsOnShow)
            frame = shownFrame;
    }
    // Raised with the focus.
    Int activations = 0;
    void activate() override { ++activations; }
    void restore() override { ++restores; }
    // Whether the devices it makes keep their calls and draws (`recordCalls`).
    Bool devicesRecord = true;
    std::unique_ptr<Platform::iGraphicsDevice> createDevice(const Platform::sPresentParameters& p) override
    {
        device = new SnapshotDevice(p.backBufferWidth, p.backBufferHeight);
        device->parameters = p;
        device->recordCalls = devicesRecord;
        return std::unique_ptr<Platform::iGraphicsDevice>(device);
    }
};

// The renderer with its inner parts open to tests.
class TestGraphics : public cGraphics {
public:
    using cGraphics::cGraphics;
    using cGraphics::writeSprite;
    using cGraphics::lookShifted;
    using cGraphics::writeElement;
    // The culling's judgements kept for a still frame.
    const cLookMemo& lookMemo = culling.lookMemo();
};

} // namespace TestSupport
