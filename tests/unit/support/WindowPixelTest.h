#pragma once
// A suite of the renderer drawing into the hidden window: the window is made
// once for the suite, the renderer for each test. Where there is no display
// every test skips itself. BASE is the GoogleTest base (a parameterised one
// for a parameterised suite).

#include "unit/support/HiddenGlWindow.h"
#include "unit/support/WindowGraphics.h"

#include <gtest/gtest.h>

namespace TestSupport {

template <class BASE = ::testing::Test>
class WindowPixelTest : public BASE, protected WindowGraphics {
public:
    static void SetUpTestSuite() { display().open("pixel test"); }
    static void TearDownTestSuite() { display().close(); }

protected:
    static HiddenGlWindow& display()
    {
        static HiddenGlWindow window;
        return window;
    }

    void SetUp() override
    {
        if (!display().get())
            GTEST_SKIP() << "no display";
        beforeGraphics();
        startGraphics(display().get());
        afterGraphics();
    }
    void TearDown() override { stopGraphics(); }

    // What a suite sets up before the renderer is made, and with it.
    virtual void beforeGraphics() {}
    virtual void afterGraphics() {}
};

} // namespace TestSupport
