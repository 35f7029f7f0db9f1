/*
 * Turns repeated calls into rare looks at the output. A single deadline serves both states, and
 * each look sets the next one by the state it found.
 */
#include "engine/sound/cOutputWatch.h"

namespace Engine {

constexpr std::chrono::milliseconds cOutputWatch::kLookConnected;
constexpr std::chrono::milliseconds cOutputWatch::kTryReopen;

void cOutputWatch::opened()
{
    m_lost = false;
    m_next = Clock::time_point{};
}

iSoundDevice::eOutputChange cOutputWatch::look(Clock::time_point _now, const std::function<Bool()>& _connected,
                                               const std::function<Bool()>& _reopen)
{
    if (_now < m_next)
        return iSoundDevice::eOutputChange::NONE;
    if (!m_lost) {
        m_lost = !_connected();
        // An output found gone at 10.0 s is first reopened at 12.0 s; one still there is asked
        // again at 10.5 s.
        m_next = _now + (m_lost ? kTryReopen : kLookConnected);
        return m_lost ? iSoundDevice::eOutputChange::LOST : iSoundDevice::eOutputChange::NONE;
    }
    m_lost = !_reopen();
    m_next = _now + (m_lost ? kTryReopen : kLookConnected);
    return m_lost ? iSoundDevice::eOutputChange::NONE : iSoundDevice::eOutputChange::BACK;
}

} // namespace Engine
