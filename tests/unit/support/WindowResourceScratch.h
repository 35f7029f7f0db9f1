#pragma once
// A data folder with its file manager, the renderer drawing into a hidden window
// that the whole suite shares, and a resource manager with the engine's kinds.
// Where there is no display every test skips itself.

#include "unit/support/FileManagerScratch.h"
#include "unit/support/HiddenGlWindow.h"
#include "unit/support/WindowGraphics.h"

#include "engine/resources/cResourceManager.h"

#include <memory>

namespace TestSupport {

class WindowResourceScratch : public FileManagerTest, protected WindowGraphics {
public:
    static HiddenGlWindow display;

    static void SetUpTestSuite() { display.open("resource test"); }
    static void TearDownTestSuite() { display.close(); }

protected:
    // Derived fixtures return when IsSkipped().
    void SetUp() override
    {
        FileManagerTest::SetUp();
        if (!display.get())
            GTEST_SKIP() << "no display";
    }
    void TearDown() override
    {
        resources.reset();
        stopGraphics();
        FileManagerTest::TearDown();
    }

    // Call after the data files and the configuration are in place.
    void startAll()
    {
        start();
        startGraphics(display.get());
        resources = std::make_unique<Engine::cResourceManager>();
    }

    std::unique_ptr<Engine::cResourceManager> resources;
};

} // namespace TestSupport
