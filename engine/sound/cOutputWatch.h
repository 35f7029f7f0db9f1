#pragma once
// When an audio output is looked at, and what a look found. Whether the output
// is there is asked now and then; once it went away, opening it anew (which
// probes every back end the library has) is tried at a lower rate, again and
// again until it succeeds: a sound server restarting may refuse a try or two.

#include "engine/sound/iSoundDevice.h"

#include <chrono>
#include <functional>

namespace Engine {

class cOutputWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kLookConnected{500};
    static constexpr std::chrono::milliseconds kTryReopen{2000};

    // The output was opened: it is there, and looked at from the next call on.
    void opened();
    // Asks `_connected` while the output is there and `_reopen` once it went,
    // each only when its interval since the last look has passed: LOST once
    // when it went, BACK once when it was opened anew, else NONE.
    iSoundDevice::eOutputChange look(Clock::time_point _now, const std::function<Bool()>& _connected,
                                     const std::function<Bool()>& _reopen);
    Bool isLost() const { return m_lost; }

private:
    Bool m_lost = false;
    Clock::time_point m_next{};
};

} // namespace Engine
