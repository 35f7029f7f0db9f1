#pragma once
// The engine's frame clock. Everything that moves advances by `getDelta`, the
// step of the present frame in seconds, the same for every caller in one frame.

#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

namespace Engine {

class cTimer : public cSingleton<cTimer> {
public:
    cTimer() = default;
    ~cTimer() override = default;

    virtual Float getDelta() const;
    virtual Float getTimeScale() const;
    virtual void setTimeScale(Float _scale);

protected:
    Float timeScale = 1.0f;
    // The step before and after the time scale.
    Float rawDelta = 0.0f;
    Float delta = 0.0f;
};

} // namespace Engine
