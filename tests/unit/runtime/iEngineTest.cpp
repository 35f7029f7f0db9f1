/*
 * Checks the engine base through a windowless stub: a single live instance, start and end
 * callbacks whose results are passed back, and a per-frame hook, each test's engine dying with its
 * scope so that the next can register.
 */
#include "engine/runtime/iEngine.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Engine;

namespace {

class TestEngine : public iEngine {
public:
    using iEngine::iEngine;
    void* getWindow() const override { return nullptr; }
    void* getInstance() const override { return nullptr; }
};

struct Calls {
    int start = 0;
    int end = 0;
    int frames = 0;
};

} // namespace

TEST(EngineBase, OneEngineAtATime)
{
    sContext context;
    auto first = std::make_unique<TestEngine>(context);
    EXPECT_EQ(cSingleton<iEngine>::getInstance(), first.get());
    try {
        // The constructor itself has to throw, so FAIL() is reached only if a second engine was
        // accepted.
        TestEngine second(context);
        FAIL();
    } catch (const char* e) {
        EXPECT_STREQ(e, "Object already exist.");
    }
    EXPECT_EQ(cSingleton<iEngine>::getInstance(), first.get()) << "the refused engine took nothing over";
    // Destroying the holder empties the singleton slot; without that, building the next engine
    // below would throw.
    first.reset();
    EXPECT_EQ(cSingleton<iEngine>::getInstance(), nullptr);
    TestEngine again(context);
    EXPECT_EQ(cSingleton<iEngine>::getInstance(), &again);
}

TEST(EngineBase, CallbacksGetTheUserDataAndAnswerForTheEngine)
{
    Calls calls;
    sContext context;
    context.userData = &calls;
    // The comma operator counts the call, then yields false, which differs from the true returned
    // when no callback is set.
    context.initCallback = [](void* data) -> Bool { return ++static_cast<Calls*>(data)->start, false; };
    context.releaseCallback = [](void* data) -> Bool { return ++static_cast<Calls*>(data)->end, true; };
    context.userFlag = true;
    TestEngine engine(context);

    EXPECT_FALSE(engine.callStartCallback());
    EXPECT_TRUE(engine.callEndCallback());
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(calls.end, 1);
    EXPECT_TRUE(engine.getContextFlag());
}

TEST(EngineBase, WithoutCallbacksOrHookNothingIsCalled)
{
    sContext context;
    TestEngine engine(context);
    EXPECT_TRUE(engine.callStartCallback());
    EXPECT_TRUE(engine.callEndCallback());
    EXPECT_EQ(engine.frameHook, nullptr);
    // Nothing is asserted here: calling through the null hook would crash the test.
    engine.process();
}

TEST(EngineBase, ProcessRunsTheInstalledFrameHook)
{
    Calls calls;
    sContext context;
    TestEngine engine(context);
    engine.frameHook = [](void* data) { ++static_cast<Calls*>(data)->frames; };
    // The hook has its own data pointer; context.userData stays unset in this test.
    engine.frameHookData = &calls;
    engine.process();
    engine.process();
    EXPECT_EQ(calls.frames, 2);
}
