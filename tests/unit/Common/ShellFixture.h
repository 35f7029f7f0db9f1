#pragma once
// The game shell over a headless frame: the player fixture's managers (file,
// resource, constants, rules), stand-in resource kinds, the frame logic, a
// timer the test steps over a clock it steps, and a preloader that records the progress it is fed.
// What a test leaves of the shell is deleted after it.

#include "unit/Common/PlayerFixture.h"
#include "unit/Ui/UiTestSupport.h"
#include "unit/resources/StandInKinds.h"

#include "Common/cApplication.h"
#include "Common/cModule.h"
#include "Common/cPreloader.h"

#include "engine/Ui/cScavenger.h"
#include "engine/runtime/cLogic.h"

#include <memory>
#include <vector>

namespace ShellTest {

using Engine::Float;
using Engine::String;
using Engine::UInt;

class RecordingPreloader : public cPreloader {
public:
    void setCurrent(const Float& _value) override
    {
        fed.push_back(_value);
        cPreloader::setCurrent(_value);
    }
    std::vector<Float> fed;
};

// A module with a chosen number of creation steps that notes each step it runs.
class TestModule : public cModule {
public:
    TestModule(const String& _path, UInt _steps) : cModule(_path), steps(_steps) {}
    UInt getCreationSteps() const override { return steps; }
    void onCreating() override
    {
        if (getCounter() < steps)
            built.push_back(getCounter());
        cModule::onCreating();
    }
    void startRunning() override
    {
        ++runs;
        cModule::startRunning();
    }
    UInt steps;
    std::vector<UInt> built;
    int runs = 0;
};

// Every read steps the time by `perRead` milliseconds. At the default a frame
// has used its time once it has loaded one resource, as under a probe's
// stepped clock.
class SteppedClock : public Engine::iClock {
public:
    UInt getMilliseconds() override { return now += perRead; }
    void sleep(UInt) override {}
    void yield() override {}
    UInt perRead = 50;

private:
    UInt now = 0;
};

class ShellFixture : public PlayerTest::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        StandIn::events().clear();
        putData("application.xml", "<Application/>");
        putData("preloader.xml", "<Preloader/>");
    }
    void TearDown() override
    {
        modules.clear();
        if (cPreloader::exists())
            delete cPreloader::getInstance();
        if (cApplication::exists())
            delete cApplication::getInstance();
        Engine::cScavenger::freeAll();
        logic.reset();
        PlayerFixture::TearDown();
    }

    // The managers over the data written so far, with stand-in kinds.
    void startShell()
    {
        startWith();
        StandIn::install(*resources);
        logic = std::make_unique<Engine::cLogic>();
    }
    TestModule& addModule(UInt _steps, const String& _path = "")
    {
        modules.push_back(std::make_unique<TestModule>(_path, _steps));
        return *modules.back();
    }
    RecordingPreloader& makePreloader() { return *new RecordingPreloader(); }

    void frame(Float _delta = 0.1f) { UiTest::runFrame(timer, _delta); }

    SteppedClock clock;
    UiTest::StepTimer timer{15.0f, 200.0f, &clock};
    std::unique_ptr<Engine::cLogic> logic;
    std::vector<std::unique_ptr<TestModule>> modules;
};

} // namespace ShellTest
