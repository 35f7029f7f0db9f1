#pragma once
// The game's services one input plays with: the constants, the effects, the
// balance, a player (and the game's sounds where asked) and a screen to put
// views on. Made for the input and taken down after it, whatever the input
// left behind, so that the next input starts from the same world.
//
// With VQ_FUZZ_REPLAY_DIGEST set in the environment, the end of every input
// writes "replay digest: D F" to the standard error: D the generator's next
// draw (the seed is the same for every input, so D tells how many draws the
// input's play made) and F the frames it ran. The same input gives the same
// line whatever ran before it; fuzz/replay-check.sh holds the seeds to that.

#include "engine/Ui/cView.h"
#include "engine/config/cConstants.h"

#include <memory>

namespace Fuzz {

class FuzzGameScope {
public:
    // `_frame_seconds`: the frame the views get to let go of what they hold.
    FuzzGameScope(Engine::Float _frame_seconds, bool _sounds);
    ~FuzzGameScope();
    FuzzGameScope(const FuzzGameScope&) = delete;
    FuzzGameScope& operator=(const FuzzGameScope&) = delete;

    Engine::cView* screen() const { return view.get(); }

private:
    Engine::cConstants constants{"sys/constants.xml"};
    std::unique_ptr<Engine::cView> view;
    Engine::Float frameSeconds;
    bool sounds;
};

} // namespace Fuzz
