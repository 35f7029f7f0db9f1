// The engine's start sequence states its order in its types: no step can be
// made but by the step before it, none is copied, and each step's call ends
// that step (it takes the step as an rvalue), so a step is neither skipped,
// repeated nor taken out of turn. The compiler checks it; this file fails to
// compile when a step becomes reachable another way.

#include "engine/runtime/EngineStart.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace Engine::EngineStart;

namespace {

template <class Step>
constexpr bool madeOnlyByTheStepBefore = !std::is_constructible_v<Step, sParts&>
                                         && !std::is_copy_constructible_v<Step>
                                         && !std::is_default_constructible_v<Step>;

static_assert(madeOnlyByTheStepBefore<cInstanceClaimed>);
static_assert(madeOnlyByTheStepBefore<cPumpStarted>);
static_assert(madeOnlyByTheStepBefore<cThreadsStarted>);
static_assert(madeOnlyByTheStepBefore<cFilesIndexed>);
static_assert(madeOnlyByTheStepBefore<cPicturesAhead>);
static_assert(madeOnlyByTheStepBefore<cWindowMade>);
static_assert(madeOnlyByTheStepBefore<cGraphicsMade>);
// The first step is where a start begins; it is not copied either.
static_assert(!std::is_copy_constructible_v<cEnvironmentSet>);

// Each call ends its step: it cannot be made on a step that stays behind.
template <class Step, class Call, class... Arguments>
constexpr bool endsItsStep = std::is_invocable_v<Call, Step&&, Arguments...>
                             && !std::is_invocable_v<Call, Step&, Arguments...>;

static_assert(endsItsStep<cEnvironmentSet, decltype(&cEnvironmentSet::claimInstance), const Engine::WString&>);
static_assert(endsItsStep<cInstanceClaimed, decltype(&cInstanceClaimed::startPump)>);
static_assert(endsItsStep<cPumpStarted, decltype(&cPumpStarted::startThreads)>);
static_assert(endsItsStep<cThreadsStarted, decltype(&cThreadsStarted::indexFiles), const Engine::WString&>);
static_assert(endsItsStep<cFilesIndexed, decltype(&cFilesIndexed::decodePicturesAhead)>);
static_assert(endsItsStep<cPicturesAhead, decltype(&cPicturesAhead::makeWindow)>);
static_assert(endsItsStep<cWindowMade, decltype(&cWindowMade::makeGraphics)>);
static_assert(endsItsStep<cGraphicsMade, decltype(&cGraphicsMade::makeTheRest)>);

// Each step makes only the next one.
static_assert(std::is_same_v<decltype(std::declval<cEnvironmentSet>().claimInstance(Engine::WString())),
                             cInstanceClaimed>);
static_assert(std::is_same_v<decltype(std::declval<cInstanceClaimed>().startPump()), cPumpStarted>);
static_assert(std::is_same_v<decltype(std::declval<cPumpStarted>().startThreads()), cThreadsStarted>);
static_assert(std::is_same_v<decltype(std::declval<cThreadsStarted>().indexFiles(Engine::WString())),
                             cFilesIndexed>);
static_assert(std::is_same_v<decltype(std::declval<cFilesIndexed>().decodePicturesAhead()), cPicturesAhead>);
static_assert(std::is_same_v<decltype(std::declval<cPicturesAhead>().makeWindow()), cWindowMade>);
static_assert(std::is_same_v<decltype(std::declval<cWindowMade>().makeGraphics()), cGraphicsMade>);

} // namespace
