#pragma once
// The message pump over SDL's event queue. Every event goes first to the input
// devices (handleInputEvent); window events then become the messages of
// iMessagePump one to one; key-downs and text input go, as they are, to the
// input callback (the keyboard's own code turns them into keys and characters).

#include "engine/runtime/iMessagePump.h"

#include <deque>
#include <functional>
#include <set>

union SDL_Event;

namespace Engine {
namespace Platform {

class cSdlMessagePump : public iMessagePump {
public:
    using fInputCallback = std::function<void(const SDL_Event&)>;

    // Starts SDL's event queue; throws the SDL error text when it cannot.
    cSdlMessagePump();
    ~cSdlMessagePump() override;
    cSdlMessagePump(const cSdlMessagePump&) = delete;
    cSdlMessagePump& operator=(const cSdlMessagePump&) = delete;

    Bool peekMessage(sWindowMessage& _message) override;
    void postQuitMessage(Int _exitCode) override;
    void waitMessage(UInt _milliseconds) override;
    void wake() override;

    // Receives every key-down (Alt held or not; an Alt+Enter also comes as
    // SYSKEYDOWN) and every text input, in queue order with the messages.
    void setInputCallback(fInputCallback _callback);

private:
    void translate(const SDL_Event& _event);
    void queue(eWindowMessage _message, Int _param = 0, Int _x = 0, Int _y = 0);
    // A minimise of the window is waiting in the event queue.
    Bool minimizeWaiting(UInt _windowId);

    std::deque<sWindowMessage> pending;
    // The windows minimised and not yet restored.
    std::set<UInt> minimized;
    fInputCallback inputCallback;
};

} // namespace Platform
} // namespace Engine
