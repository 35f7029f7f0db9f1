#pragma once
// The game's services one input plays with: the constants, the effects, the
// balance, a player (and the game's sounds where asked) and a screen to put
// views on. Made for the input and taken down after it, whatever the input
// left behind, so that the next input starts from the same world.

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
