#include "fuzz/FuzzGameScope.h"

#include "fuzz/FuzzWorld.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cProgressBar.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/cProfile.h"
#include "engine/util/Random.h"

#include <cstdlib>
#include <iostream>

using namespace Engine;

namespace Fuzz {

FuzzGameScope::FuzzGameScope(Float _frame_seconds, bool _sounds) : frameSeconds(_frame_seconds), sounds(_sounds)
{
    profileProperties().clear();
    cProfile::initFunc = nullptr;
    new cEffectsManager();
    new cBalance();
    if (sounds)
        new cGameSounds();
    new cPlayer(L"Fuzz");
    seedRandom(1);
    // The progress bar's wave and flare timers serve the whole program and run
    // on from one level to the next. Each input starts them as a new process
    // does: a flare started when the input before left them draws from the
    // generator, and the same input played another game after each input.
    cProgressBar::resetSharedTimers();
    view = std::make_unique<cView>(nullptr);
    view->show();
    view->enable();
}

FuzzGameScope::~FuzzGameScope()
{
    expectAnyOutcome([this] { view.reset(); });
    const Float frame = frameSeconds;
    expectAnyOutcome([frame] { runFrames(1, frame); });
    cScavenger::freeAll();
    expectAnyOutcome([] {
        if (cPlayer::exists())
            delete cPlayer::getInstance();
    });
    if (cProfile::exists())
        delete cProfile::getInstance();
    if (sounds)
        delete cGameSounds::getInstance();
    delete cBalance::getInstance();
    delete cEffectsManager::getInstance();
    cScavenger::freeAll();
    cPyroEffect::freeFileCache();
    cProfile::initFunc = nullptr;
    profileProperties().clear();
    static const bool digest = std::getenv("VQ_FUZZ_REPLAY_DIGEST") != nullptr;
    if (digest)
        std::cerr << "replay digest: " << nextRandom() << ' ' << FuzzWorld::get().framesRun() << std::endl;
}

} // namespace Fuzz
