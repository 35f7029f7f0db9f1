#pragma once
// A renderer over the recording device, a fake display and configuration maps.
// The null particle kit stands in, so the device records the renderer's own calls.

#include "unit/graphics/GraphicsFakes.h"

#include "engine/particles/cNullParticleKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace TestSupport {

struct sTestVertex {
    Float x, y, z;
    ULong color;
    Float u, v;
};
static_assert(sizeof(sTestVertex) == 24, "the batch vertex is 24 bytes");

class GraphicsFixture : public ::testing::Test {
public:
    FakeWindow window;
    MapConfig settings;
    MapConfig constants;
    Double clock = 0.0;
    Bool keepRunning = false;
    // The logic as the overlay sees it; absent until set.
    Bool logicExists = false;
    Vector2 cursor;
    // How often the graphics asked where the cursor is.
    int cursorReads = 0;
    std::unique_ptr<TestGraphics> graphics;
    cNullParticleKit nullKit;

    GraphicsFixture() { installParticleKit(&nullKit); }
    ~GraphicsFixture() override { installParticleKit(nullptr); }

    void make()
    {
        sGraphicsContext context;
        context.window = &window;
        context.settings = &settings;
        context.constants = &constants;
        context.currentTime = [this] { return clock; };
        context.keepRunning = [this] { return keepRunning; };
        context.cursorPosition = [this](Vector2& _position) {
            ++cursorReads;
            if (logicExists)
                _position = cursor;
            return logicExists;
        };
        graphics = std::make_unique<TestGraphics>(context);
    }

    SnapshotDevice& device() { return *window.device; }

    static iGraphics::sSprite quad(Float x, Float y, Float w, Float h, ULong color = 0xFFFFFFFF)
    {
        iGraphics::sSprite s;
        s.corners[0] = {x, y, color};
        s.corners[1] = {x + w, y, color};
        s.corners[2] = {x, y + h, color};
        s.corners[3] = {x + w, y + h, color};
        return s;
    }

    static iGraphics::sElement element(size_t count)
    {
        iGraphics::sElement e;
        for (size_t i = 0; i < count; ++i)
            e.vertices.push_back({Float(i), Float(i % 2) * 10.0f, 0xFF00FF00, 0.0f, 0.0f});
        return e;
    }

    // What the frame uploaded.
    std::vector<sTestVertex> uploadedVertices(size_t count)
    {
        std::vector<sTestVertex> out(count);
        std::memcpy(out.data(), bufferBytes(device().state.stream), count * sizeof(sTestVertex));
        return out;
    }
    std::vector<UInt16> uploadedIndices(size_t count)
    {
        std::vector<UInt16> out(count);
        std::memcpy(out.data(), bufferBytes(device().state.indices), count * sizeof(UInt16));
        return out;
    }
};

} // namespace TestSupport
