#pragma once
// A data folder, a file manager, a renderer over the recording device and a
// resource manager with the engine's own kinds, for textures and atlases read
// from files.

#include "unit/graphics/GraphicsFakes.h"
#include "unit/support/FileManagerScratch.h"

#include "engine/resources/cResourceManager.h"

namespace TestSupport {

class TextureScratch : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        if (HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        resources.reset();
        graphics.reset();
        FileManagerTest::TearDown();
    }

    // Call after the data files are in place.
    void startAll()
    {
        start();
        sGraphicsContext context;
        context.window = &window;
        context.settings = &settings;
        context.constants = &constants;
        graphics = std::make_unique<TestGraphics>(context);
        resources = std::make_unique<Engine::cResourceManager>();
    }

    SnapshotDevice& device() { return *window.device; }

    FakeWindow window;
    MapConfig settings;
    MapConfig constants;
    std::unique_ptr<TestGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
};

} // namespace TestSupport
