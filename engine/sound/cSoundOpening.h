#pragma once
// An audio output opened on a thread of its own. Opening one probes the
// library's back ends and talks to a sound server, and either may hang: a
// server that accepts and never answers holds the library half a minute, a
// back end starved of file descriptors retries for ever. Whoever waits for an
// opening waits only as long as they choose. One given up on is left to
// itself, and what it opens late is closed on its own thread as soon as it has
// it: nothing keeps an output that nobody plays on. Its thread is never
// joined, so that a process that exits while an opening hangs still ends.

#include "engine/util/Types.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace Engine {

// `Device` is what the opening hands over: null when it failed. `Signal` is
// how the opening's end is told to whoever waits (a test counts the waits that
// ran out with one of its own).
template <class Device, class Signal = std::condition_variable>
class cSoundOpening {
public:
    using Close = void (*)(Device);

    // No opening.
    cSoundOpening() = default;
    // Starts `_open` (a callable returning a Device) on a thread of its own;
    // `_close` closes what it opened once it is given up.
    template <class Open>
    cSoundOpening(Open _open, Close _close) : m_state(std::make_shared<sState>(_close))
    {
        std::thread(
            [state = m_state](Open open) {
                Device device = open();
                std::unique_lock<std::mutex> guard(state->lock);
                state->ended = true;
                if (state->givenUp) {
                    guard.unlock();
                    if (device)
                        state->close(std::move(device));
                    return;
                }
                state->device = std::move(device);
                state->changed.notify_all();
            },
            std::move(_open))
            .detach();
    }
    cSoundOpening(cSoundOpening&& _other) noexcept : m_state(std::move(_other.m_state)) {}
    // The opening it had before is given up.
    cSoundOpening& operator=(cSoundOpening&& _other) noexcept
    {
        if (this != &_other) {
            giveUp();
            m_state = std::move(_other.m_state);
        }
        return *this;
    }
    ~cSoundOpening() { giveUp(); }

    // Started, and neither taken nor given up.
    Bool isPending() const { return m_state && !flags().givenUp; }
    // Whether its thread still opens, given up or not.
    Bool isRunning() const { return m_state && !flags().ended; }
    // Waits at most `_wait` for a pending opening to end; whether it has.
    Bool waitFor(std::chrono::duration<Float> _wait) const
    {
        if (!isPending())
            return false;
        std::unique_lock<std::mutex> guard(m_state->lock);
        return m_state->changed.wait_for(guard, _wait, [this] { return m_state->ended; });
    }
    // What a pending opening that has ended opened (null when it failed).
    // One that still runs is given up instead, and null is returned. Either
    // way nothing is pending after it.
    Device take()
    {
        if (!isPending())
            return Device{};
        {
            // Kept until its lock is let go: the opening's thread may have
            // let go of it already.
            const std::shared_ptr<sState> state = m_state;
            std::lock_guard<std::mutex> guard(state->lock);
            if (state->ended) {
                m_state.reset();
                return std::move(state->device);
            }
        }
        giveUp();
        return Device{};
    }
    // What it opened is closed: now when it has ended, else on its thread
    // once it does. `isRunning` goes on telling whether that thread runs.
    void giveUp()
    {
        if (!m_state)
            return;
        Device left{};
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            if (m_state->givenUp)
                return;
            m_state->givenUp = true;
            left = std::move(m_state->device);
        }
        if (left)
            m_state->close(std::move(left));
    }

private:
    struct sState {
        explicit sState(Close _close) : close(_close) {}
        mutable std::mutex lock;
        Signal changed;
        Bool ended = false;
        Bool givenUp = false;
        Device device{};
        const Close close;
    };

    struct sFlags {
        Bool ended, givenUp;
    };
    // Both flags as they are now, read together.
    sFlags flags() const
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return {m_state->ended, m_state->givenUp};
    }

    std::shared_ptr<sState> m_state;
};

} // namespace Engine
