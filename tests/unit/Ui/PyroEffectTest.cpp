// Particle controls against a scripted kit: the file cache, the keys, the run's
// timing and its end actions, placement, copies, drawing and the report.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/ScriptedParticleKit.h"
#include "unit/support/FailureText.h"

#include "engine/runtime/cLogic.h"
#include "unit/support/LiveViews.h"

using namespace Engine;
using namespace PyroTest;
using TestSupport::failureOf;
using UiTest::FakeXML;

namespace {

// Its address goes through the void pointer of start(), so it has to outlive every run that may
// still call back.
struct sCalls {
    int count = 0;
};

// The cast is unchecked: the data handed to start() beside this function must be the address of an
// sCalls.
Bool countCall(void* _data)
{
    ++static_cast<sCalls*>(_data)->count;
    return true;
}

// A class built on the particle control, to see that renewal keeps the class.
class TaggedPyro : public cPyroEffect {
public:
    using cPyroEffect::cPyroEffect;
    // Copies through TaggedPyro's own copy constructor, so a renewal that goes through clone()
    // yields a TaggedPyro, which the end-of-run test checks with a dynamic_cast.
    cPyroEffect* clone() const override { return new TaggedPyro(*this); }
};

class PyroEffects : public PyroFixture {
protected:
    // Queues whatever the test left alive, because the base teardown frees the queue and then
    // expects the live effects, the draw list and the process set to be empty.
    void TearDown() override
    {
        // Some of these pointers are stale, since one-shot effects go by themselves and one test
        // deletes its control. The address must therefore belong to a living view that is also a
        // live effect. An effect the test has already discarded may be queued again, as a second
        // discard does not delete twice.
        for (cPyroEffect* effect : made)
            if (viewLivesAt(effect) && std::count(cPyroEffect::getLiveEffects().begin(),
                                                     cPyroEffect::getLiveEffects().end(), effect))
                discard(effect);
        PyroFixture::TearDown();
    }

    // Builds the control without a file and then loads the keys from a document that lives until
    // the function returns. The result is neither started nor owned by the caller; TearDown
    // disposes of it.
    template <class T = cPyroEffect>
    T* make(ATTRIBUTE_MAP _attributes, cView* _parent = nullptr)
    {
        T* effect = new T(_parent, String());
        // Recorded before loadXML, so that a control whose loading throws is still cleaned up.
        made.push_back(effect);
        FakeXML xml(std::move(_attributes));
        effect->loadXML(&xml);
        return effect;
    }
    // Adds the two keys a control needs to be processed and drawn, replacing any the caller gave.
    // The run itself still has to be begun with start().
    cPyroEffect* running(ATTRIBUTE_MAP _attributes)
    {
        _attributes[L"Visible"] = L"1";
        _attributes[L"Enable"] = L"1";
        return make(std::move(_attributes));
    }
    // Compares addresses and never follows the pointer, so it may be asked about an effect that
    // has already been deleted.
    static bool alive(cPyroEffect* _effect)
    {
        const auto& live = cPyroEffect::getLiveEffects();
        return std::find(live.begin(), live.end(), _effect) != live.end();
    }

    std::vector<cPyroEffect*> made;
};

} // namespace

TEST_F(PyroEffects, EachFileIsLoadedOnceAndEveryControlGetsAnInstanceOfItsFirstEmitter)
{
    cPyroEffect* first = make({{L"pyro_file", L"fx/spark.pyro"}});
    cPyroEffect* second = make({{L"pyro_file", L"fx/spark.pyro"}});
    // The constructor reads its keys from a layout file, which names fx/spark.pyro as well and
    // sets LiveTime to 3. It joins made by hand because make() did not build it.
    auto* fromDocument = new cPyroEffect(nullptr, "fx/layout.xml");
    made.push_back(fromDocument);

    EXPECT_EQ(first->getType(), 5u);
    // Three controls use the file by now, yet the library was asked for it once.
    EXPECT_EQ(kit.record.loads, 1);
    EXPECT_EQ(cPyroEffect::getFileCache().size(), 1u);
    // fx/spark.pyro lists Spark before Other, so Other is never instantiated.
    EXPECT_EQ(kit.record.instanceNames, (std::vector<std::string>{"Spark", "Spark", "Spark"}));
    EXPECT_NE(first->getParticleEffect(), second->getParticleEffect());
    EXPECT_EQ(first->getPyroData().effect, first->getParticleEffect());
    EXPECT_FLOAT_EQ(fromDocument->getLiveTime(), 3.0f);

    // Only the first word names the file; a texture failure is logged and the file kept.
    cPyroEffect* smoke = make({{L"pyro_file", L"fx/smoke.pyro and more"}});
    EXPECT_EQ(smoke->getPyroFile(), "fx/smoke.pyro");
    EXPECT_NE(smoke->getParticleEffect(), nullptr);
    EXPECT_EQ(syslogEntries(), (std::vector<std::string>{"fx/smoke.pyro - crashed: no room for textures"}));
    make({{L"pyro_file", L"fx/smoke.pyro"}});
    // One load for spark and one for smoke: the failed textures did not keep smoke out of the
    // cache, so its second control loads nothing.
    EXPECT_EQ(kit.record.loads, 2);

    // A file without emitters gives no instance, and is cached all the same.
    EXPECT_EQ(make({{L"pyro_file", L"fx/empty.pyro"}})->getParticleEffect(), nullptr);
    EXPECT_EQ(cPyroEffect::getFileCache().size(), 3u);
    EXPECT_EQ(make({})->getParticleEffect(), nullptr) << "no file, no instance";
    EXPECT_EQ(kit.record.loads, 3);

    delete first;
    // Three instances of Spark and two of Smoke make five, the empty file and the missing key gave
    // none, and one deletion leaves four.
    EXPECT_EQ(kit.record.liveInstances, 4) << "the destructor frees the instance";
}

TEST_F(PyroEffects, AFileThatCannotBeLoadedFailsThroughTheControlsLinesAndIsNotCached)
{
    // The first file exists but its script rejects it while being parsed; the second was never
    // written to the data folder, so its name is looked for in the failure.
    const struct {
        const wchar_t* file;
        const char* message;
    } cases[] = {{L"fx/bad.pyro", "Invalid .pyro file"}, {L"fx/missing.pyro", "fx/missing.pyro"}};
    for (const auto& c : cases) {
        // Built without a file first, so that the failure comes from the loadXML call below and
        // not from make().
        cPyroEffect* effect = make({});
        FakeXML xml(ATTRIBUTE_MAP{{L"pyro_file", c.file}});
        const std::string failure = failureOf([&] { effect->loadXML(&xml); });
        // The text carries one line for each method the failure passed through, outermost first,
        // and the two must be adjacent.
        EXPECT_NE(failure.find("void Engine::cPyroEffect::loadXML( iXML* xml_doc )\n"
                               "void Engine::cPyroEffect::createFromFile()\n"),
                  std::string::npos)
            << failure;
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
        EXPECT_EQ(effect->getParticleEffect(), nullptr);
    }
    // Checked after both failures: had either left an entry, a later control would be served a
    // broken file instead of failing again.
    EXPECT_TRUE(cPyroEffect::getFileCache().empty());
}

TEST_F(PyroEffects, KeysAfterTheFileAreReadIntoTheRunAndTheRecord)
{
    cPyroEffect* effect = make({{L"pyro_file", L"fx/spark.pyro"}, {L"position", L"10,20"}, {L"LiveTime", L"3"},
                                {L"TimeDelta", L"0.5"}, {L"Loop", L"1"}, {L"StartDelay", L"0.25"},
                                {L"Recreate", L"1"}, {L"TimeMultiplier", L"2"}, {L"PyroScale", L"1.5"},
                                {L"PyroOffset", L"4,5"}, {L"PyroOffsetZ", L"6"}, {L"UseLocalMatrix", L"1"}});
    // A reference, so the expectations after the second load see the record as it is then.
    const sPyroData& record = effect->getPyroData();
    EXPECT_FLOAT_EQ(effect->getLiveTime(), 3.0f);
    EXPECT_FLOAT_EQ(effect->getTimeDelta(), 0.5f);
    EXPECT_TRUE(effect->getLoop());
    EXPECT_FLOAT_EQ(effect->getStartDelay(), 0.25f);
    EXPECT_TRUE(effect->getRecreate());
    EXPECT_FLOAT_EQ(effect->getTimeMultiplier(), 2.0f);
    // The position key holds two numbers, and the third coordinate stays 0.
    EXPECT_EQ(std::vector<Float>(record.position, record.position + 3), (std::vector<Float>{10.0f, 20.0f, 0.0f}));
    EXPECT_FLOAT_EQ(record.scale, 1.5f);
    EXPECT_EQ(std::vector<Float>(record.offset, record.offset + 2), (std::vector<Float>{4.0f, 5.0f}));
    EXPECT_FLOAT_EQ(record.depth, 6.0f);
    EXPECT_TRUE(effect->getUseLocalMatrix());

    // A missing offset is (0, 0); every other missing key keeps its value.
    FakeXML again(ATTRIBUTE_MAP{{L"pyro_file", L"fx/spark.pyro"}});
    // Loads the same control a second time with nothing but the file key, so what survives comes
    // from the first load.
    effect->loadXML(&again);
    EXPECT_EQ(std::vector<Float>(record.offset, record.offset + 2), (std::vector<Float>{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(record.scale, 1.5f);
    EXPECT_FLOAT_EQ(effect->getLiveTime(), 3.0f);

    // Without an instance the run's timing still counts, the record's placement does not.
    cPyroEffect::particlesOn() = false;
    cPyroEffect* off = make({{L"pyro_file", L"fx/spark.pyro"}, {L"LiveTime", L"2"}, {L"Loop", L"1"},
                             {L"PyroScale", L"3"}, {L"PyroOffset", L"4,5"}});
    EXPECT_EQ(off->getParticleEffect(), nullptr);
    EXPECT_FLOAT_EQ(off->getLiveTime(), 2.0f);
    EXPECT_TRUE(off->getLoop());
    // The key says 3, but without an instance the record keeps its default scale of 1.
    EXPECT_FLOAT_EQ(off->getPyroData().scale, 1.0f);
    EXPECT_FLOAT_EQ(off->getPyroData().offset[0], 0.0f);
}

TEST_F(PyroEffects, ARunAdvancesByTheScaledStepAndEndsOnceItsTimeIsOverdrawn)
{
    cPyroEffect* effect = running({{L"pyro_file", L"fx/spark.pyro"}, {L"position", L"10,20"},
                                   {L"LiveTime", L"2"}, {L"TimeMultiplier", L"2"}});
    effect->start(false, 0.0f, nullptr, nullptr);
    // Each frame advances the effect by 0.25 * 2 = 0.5, so four frames use up exactly 2 seconds. A
    // run ends when its time falls below zero, not when it reaches it.
    frames(4, 0.25f);
    EXPECT_TRUE(effect->isStarted()) << "2 seconds of effect time use the run up exactly";
    EXPECT_FLOAT_EQ(effect->getRemainingTime(), 0.0f);
    const ScriptedEffect& kitSide = kitEffect(*effect);
    // Each pair is the clock after the step, then the scaled step: the kit sees effect time, not
    // frame time.
    EXPECT_EQ(kitSide.moves, (std::vector<std::vector<Float>>{{0.5f, 0.5f}, {1.0f, 0.5f}, {1.5f, 0.5f}, {2.0f, 0.5f}}));
    EXPECT_EQ(kitSide.emits.back(), (std::vector<Float>{2.0f, 0.5f, 10.0f, 20.0f, 0.0f}));
    // The fifth frame overdraws the run by 0.5, and the remaining time reads 0 rather than -0.5.
    frame(0.25f);
    EXPECT_FALSE(effect->isStarted());
    EXPECT_FLOAT_EQ(effect->getRemainingTime(), 0.0f);
    EXPECT_TRUE(alive(effect)) << "a lasting effect stays, stopped";
    frame(0.25f);
    // The frame that ended the run still moved the particles, which makes five; the frame after it
    // added nothing.
    EXPECT_EQ(kitSide.moves.size(), 5u);

    // A given time overrides the live time; with the local matrix particles are emitted at the origin.
    effect->setUseLocalMatrix(true);
    effect->start(false, 0.5f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(effect->getRemainingTime(), 0.5f);
    frame(0.125f);
    // The clock began again at 0 with the new start, so 0.125 * 2 gives a time and a step of 0.25.
    // The control's position 10,20 is left out.
    EXPECT_EQ(kitSide.emits.back(), (std::vector<Float>{0.25f, 0.25f, 0.0f, 0.0f, 0.0f}));
    // Takes 0.5 from the 0.25 that remained, which overdraws the run.
    frame(0.25f);
    EXPECT_FALSE(effect->isStarted());
}

TEST_F(PyroEffects, TheStartDelayCountsInEffectTimeBeforeTheClockRuns)
{
    cPyroEffect* effect = running({{L"pyro_file", L"fx/spark.pyro"}, {L"LiveTime", L"5"}, {L"StartDelay", L"1"},
                                   {L"TimeMultiplier", L"2"}});
    effect->start(false, 0.0f, nullptr, nullptr);
    frames(3, 0.2f); // 0.4 and 0.8 of delay, then -0.2: the delay ends, but not this frame
    EXPECT_FLOAT_EQ(effect->getClock(), 0.0f);
    EXPECT_FLOAT_EQ(effect->getRemainingTime(), 5.0f);
    EXPECT_TRUE(kitEffect(*effect).moves.empty());
    frame(0.2f);
    // The 0.2 by which the delay was overshot is not carried over: the clock shows one step of 0.2
    // * 2 and not 0.6.
    EXPECT_FLOAT_EQ(effect->getClock(), 0.4f);

    // Clearing the running flag stops the effect.
    effect->running() = false;
    frame(0.2f);
    // The single move is from the frame before the flag was cleared.
    EXPECT_EQ(kitEffect(*effect).moves.size(), 1u);
}

TEST_F(PyroEffects, TheEndOfARunCallsBackAndThenLoopsRenewsDiscardsOrStays)
{
    sCalls calls;
    // One-shot: the callback once, then the effect goes.
    cPyroEffect* once = running({{L"pyro_file", L"fx/spark.pyro"}, {L"LiveTime", L"1"}});
    once->start(true, 0.0f, &countCall, &calls);
    // Two steps of 0.5 use the second up exactly, so the callback has to wait for the third frame.
    frames(2, 0.5f);
    EXPECT_EQ(calls.count, 0);
    frame(0.5f);
    EXPECT_EQ(calls.count, 1);
    // The effect was discarded and freed within that frame, so from here on the pointer is good
    // for comparing only.
    EXPECT_FALSE(alive(once));

    // Looping: the callback at the end of every run, never discarded.
    calls.count = 0;
    cPyroEffect* looping = running({{L"pyro_file", L"fx/spark.pyro"}, {L"LiveTime", L"1"}, {L"Loop", L"1"}});
    looping->start(true, 0.0f, &countCall, &calls);
    // Three steps of 0.375 make 1.125, the first sum above the live time of 1.
    frames(9, 0.375f); // runs end in frames 3, 6 and 9
    EXPECT_EQ(calls.count, 3);
    EXPECT_TRUE(alive(looping));
    EXPECT_TRUE(looping->isStarted());
    // This effect shares the counter with the part below and would go on adding to it if left
    // running.
    looping->running() = false;

    // Renewing: a started copy of the same class under the same parent; the callback once.
    calls.count = 0;
    cView parent;
    auto* renewing = make<TaggedPyro>({{L"pyro_file", L"fx/spark.pyro"}, {L"LiveTime", L"1"},
                                       {L"Recreate", L"1"}, {L"Visible", L"1"}, {L"Enable", L"1"}},
                                      &parent);
    parent.enable();
    parent.show();
    renewing->start(true, 0.0f, &countCall, &calls);
    for (int run = 0; run < 3; ++run) {
        frames(3, 0.375f);
        // The finished effect has already left its parent, so the copy is the one child.
        ASSERT_EQ(parent.getChildren().size(), 1u);
        auto* renewed = dynamic_cast<TaggedPyro*>(*parent.getChildren().begin());
        ASSERT_NE(renewed, nullptr) << "the copy keeps the class";
        EXPECT_NE(renewed, renewing);
        EXPECT_TRUE(renewed->isStarted());
        EXPECT_TRUE(renewed->isVisible());
        const auto& drawList = UI::getDrawList();
        EXPECT_NE(std::find(drawList.begin(), drawList.end(), renewed), drawList.end());
        // The finished effect is gone; the next pass has to follow the copy, which ends its own
        // run in turn.
        renewing = renewed;
    }
    // Three runs ended but one call was made: the callback belongs to the first effect and is not
    // handed on to its copies.
    EXPECT_EQ(calls.count, 1);
    // The last copy was made by the renewal and is not in made, so the test has to queue it
    // itself.
    discard(renewing);
}

TEST_F(PyroEffects, TheCallbackIsKeptOnlyForAOneShotRunWithTimeLeft)
{
    const struct {
        Bool once;
        Float time;
        Float liveTime;
        int calls;
        bool alive;
    } cases[] = {
        {false, 0.0f, 1.0f, 0, true}, // a lasting run keeps no callback
        {true, 0.0f, 1.0f, 1, false},
        {true, 0.5f, 1.0f, 1, false}, // the given time decides the length
        {true, 0.0f, 0.0f, 0, true},  // endless: nothing is kept and the run never ends
    };
    for (const auto& c : cases) {
        sCalls calls;
        cPyroEffect* effect = running({{L"pyro_file", L"fx/spark.pyro"}});
        effect->setLiveTime(c.liveTime);
        effect->start(c.once, c.time, &countCall, &calls);
        // Five steps of 0.25 make 1.25, enough to overdraw the run of 1 second in the fifth frame
        // and the run of 0.5 in the third.
        frames(5, 0.25f);
        EXPECT_EQ(calls.count, c.calls) << c.once << " " << c.time << " " << c.liveTime;
        EXPECT_EQ(alive(effect), c.alive) << c.once << " " << c.time << " " << c.liveTime;
    }

    // A start that keeps nothing leaves the kept callback in place.
    sCalls first, second;
    cPyroEffect* effect = running({{L"pyro_file", L"fx/spark.pyro"}, {L"LiveTime", L"1"}});
    effect->start(true, 0.0f, &countCall, &first);
    // Replaces the run and its one-shot setting but not the callback, which is why first is called
    // at the end and the effect survives.
    effect->start(false, 0.0f, &countCall, &second);
    frames(5, 0.25f);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    EXPECT_TRUE(alive(effect)) << "the last start was not one-shot";

    // An endless one-shot start keeps nothing that a later timed run could call.
    sCalls endless;
    cPyroEffect* later = running({{L"pyro_file", L"fx/spark.pyro"}});
    // No LiveTime key was given and the time passed is 0, so this run has no end.
    later->start(true, 0.0f, &countCall, &endless);
    later->setLiveTime(1.0f);
    // Passes no callback of its own, so any call at the end of this run could come only from the
    // endless start.
    later->start(false, 0.0f, nullptr, nullptr);
    frames(5, 0.25f);
    EXPECT_EQ(endless.count, 0);
}

TEST_F(PyroEffects, WithoutAnInstanceAOneShotRunStillEndsAndCallsBackButIsNeverDrawn)
{
    // Two ways to have no instance: particles switched off, where the file is not even read, and a
    // file that lists no emitter.
    const struct {
        bool particlesOn;
        const wchar_t* file;
    } cases[] = {{false, L"fx/spark.pyro"}, {true, L"fx/empty.pyro"}};
    for (const auto& c : cases) {
        cPyroEffect::particlesOn() = c.particlesOn;
        sCalls calls;
        cPyroEffect* effect = running({{L"pyro_file", c.file}, {L"LiveTime", L"1"}});
        ASSERT_EQ(effect->getParticleEffect(), nullptr);
        effect->start(true, 0.0f, &countCall, &calls);
        EXPECT_TRUE(effect->isStarted());
        UI::drawControls();
        EXPECT_TRUE(graphics->drawn.empty());
        // Timing does not depend on the instance: the fifth step of 0.25 overdraws the 1 second as
        // it would with one.
        frames(5, 0.25f);
        EXPECT_EQ(calls.count, 1) << c.particlesOn;
        EXPECT_FALSE(alive(effect)) << c.particlesOn;
    }
    // The one load is fx/empty.pyro from the second case.
    EXPECT_EQ(kit.record.loads, 1) << "with particles off no file is loaded";
}

TEST_F(PyroEffects, OnlyAStartedControlWithAnInstanceHandsItsRecordToTheRenderer)
{
    cPyroEffect* effect = running({{L"pyro_file", L"fx/spark.pyro"}, {L"RenderType", L"1"}});
    UI::drawControls();
    EXPECT_TRUE(graphics->drawn.empty()) << "not started";
    effect->start(false, 0.0f, nullptr, nullptr);
    UI::drawControls();
    ASSERT_EQ(graphics->drawn.size(), 1u);
    // The renderer receives the control's own record and not a copy, so the addresses match.
    EXPECT_EQ(graphics->drawn[0].first, &effect->getPyroData());
    EXPECT_EQ(graphics->drawn[0].second, 1u);
    effect->hide();
    UI::drawControls();
    // The list gathers all draws of the test, so an unchanged size means the hidden control added
    // nothing.
    EXPECT_EQ(graphics->drawn.size(), 1u) << "hidden";
}

TEST_F(PyroEffects, PlacementAngleScaleAndAlphaReachTheRecordAndTheInstance)
{
    cPyroEffect* effect = make({{L"pyro_file", L"fx/spark.pyro"}});
    sPyroData& record = effect->getPyroData();
    // The entries run in order on one control, and the expectations below the loop read the values
    // they leave behind.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"position", [&] { effect->setPosition(Vector2(3.0f, 4.0f)); }},
        {"angle", [&] { effect->setAngle(90.0f); }},
        {"scale", [&] { effect->setPyroScale(2.5f); }},
        {"start", [&] { effect->start(false, 0.0f, nullptr, nullptr); }},
    };
    for (const auto& c : changes) {
        // Cleared before every change, so that each has to raise the flag itself and cannot lean
        // on the one before.
        record.dirty = false;
        c.change();
        EXPECT_TRUE(record.dirty) << c.what;
    }
    EXPECT_EQ(std::vector<Float>(record.position, record.position + 2), (std::vector<Float>{3.0f, 4.0f}));
    // The record holds radians, here a quarter turn as pi / 2, while getAngle() answers in
    // degrees.
    EXPECT_NEAR(record.angle, 1.5707964f, 1e-6f);
    EXPECT_FLOAT_EQ(effect->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(record.scale, 2.5f);

    effect->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(effect->getAlpha(), 0.5f);
    const ScriptedEffect& kitSide = kitEffect(*effect);
    // The first three values are the colour the scripted effect starts with; setAlpha must keep
    // them and replace just the fourth, which was 1.
    EXPECT_EQ(std::vector<Float>(kitSide.color, kitSide.color + 4), (std::vector<Float>{0.25f, 0.5f, 0.75f, 0.5f}));
    effect->clearParticles();
    EXPECT_EQ(kitSide.clears, 1);
}

TEST_F(PyroEffects, ACopyHasItsOwnInstanceThePrototypesSettingsAndVisibilityButNoRun)
{
    cView parent;
    parent.enable();
    parent.show();
    sCalls calls;
    cPyroEffect* proto = make({{L"pyro_file", L"fx/spark.pyro"}, {L"position", L"7,8"}, {L"LiveTime", L"2"},
                               {L"StartDelay", L"0.5"}, {L"Loop", L"1"}, {L"PyroScale", L"2"},
                               {L"PyroOffset", L"1,2"}, {L"angle", L"0"}, {L"Visible", L"1"}, {L"Enable", L"1"}},
                              &parent);
    // Differs from the angle key, so the copy's angle must come from the prototype's present state
    // and not from its document.
    proto->setAngle(180.0f);
    // The prototype is in the middle of a one-shot run with a callback when it is copied, so the
    // copy could wrongly inherit both.
    proto->start(true, 0.0f, &countCall, &calls);

    auto* copy = new cPyroEffect(*proto);
    made.push_back(copy);
    EXPECT_EQ(copy->getParent(), &parent);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_NE(copy->getParticleEffect(), nullptr);
    EXPECT_NE(copy->getParticleEffect(), proto->getParticleEffect());
    // The record has its own pointer to the instance. If it were copied as it stands, the copy
    // would be drawn with the prototype's particles.
    EXPECT_EQ(copy->getPyroData().effect, copy->getParticleEffect());
    EXPECT_FALSE(copy->isStarted());
    EXPECT_FLOAT_EQ(copy->getLiveTime(), 2.0f);
    EXPECT_FLOAT_EQ(copy->getStartDelay(), 0.5f);
    EXPECT_TRUE(copy->getLoop());
    EXPECT_FLOAT_EQ(copy->getPyroData().position[0], 7.0f);
    EXPECT_FLOAT_EQ(copy->getPyroData().scale, 2.0f);
    EXPECT_FLOAT_EQ(copy->getPyroData().offset[1], 2.0f);
    EXPECT_FLOAT_EQ(copy->getPyroData().angle, proto->getPyroData().angle);
    // The copy's instance comes from the cached file.
    EXPECT_EQ(kit.record.loads, 1);

    // The copy has no callback of its own: its run ends silently.
    copy->start(false, 0.0f, nullptr, nullptr);
    // With the prototype stopped, the copy is the one effect that runs in these frames.
    proto->running() = false;
    frames(3, 1.0f);
    EXPECT_EQ(calls.count, 0);

    proto->hide();
    auto* hiddenCopy = new cPyroEffect(*proto);
    made.push_back(hiddenCopy);
    EXPECT_FALSE(hiddenCopy->isVisible());
    for (cPyroEffect* effect : {proto, copy, hiddenCopy})
        discard(effect);
}

TEST_F(PyroEffects, TheReportListsTheCachedFilesAndTheLiveEffects)
{
    cPyroEffect* spark = running({{L"pyro_file", L"fx/spark.pyro"}});
    spark->start(false, 0.0f, nullptr, nullptr);
    // Enabled but not visible and not started, hence the flags e-- in its line.
    make({{L"pyro_file", L"fx/smoke.pyro"}, {L"Enable", L"1"}});
    cPyroEffect* none = make({});
    // Loading smoke has already logged its texture failure, so the report is compared from this
    // entry on.
    const std::size_t logged = syslogEntries().size();

    none->makeEffectsStats(nullptr);
    const std::vector<std::string> entries = syslogEntries();
    // Files appear by name, with the two sizes from their memory lines, and effects in the order
    // they were made. The control without a file has an empty name before its flags. The totals
    // add up as 30 + 100 = 130 and 0 + 2000 = 2000.
    EXPECT_EQ(std::vector<std::string>(entries.begin() + logged, entries.end()),
              (std::vector<std::string>{"=============== PYRO FILES LIST",
                                        " fx/smoke.pyro (30, 0)",
                                        " fx/spark.pyro (100, 2000)",
                                        "Pyro files count = 2, sys memory = 130, tex memory = 2000",
                                        "=============== PYRO EFFECTS LIST",
                                        " fx/spark.pyro (evs)",
                                        " fx/smoke.pyro (e--)",
                                        "  (---)",
                                        "Effects count = 3, enable = 2, visible = 1, start = 1"}));
}
