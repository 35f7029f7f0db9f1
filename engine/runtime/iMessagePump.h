#pragma once
// The engine window's messages, in the shape the window procedure handles them,
// and the pump that hands them out one at a time.

#include "engine/util/Types.h"

namespace Engine {

enum class eWindowMessage : Int {
    // param 0: the window lost activation; 1: it gained it.
    ACTIVATE,
    // param 0: another application became active; 1: this one did.
    ACTIVATEAPP,
    // The user (or a termination signal) asks the program to close.
    CLOSE,
    // param: an eSysCommand, reported once the window manager has carried it out.
    SYSCOMMAND,
    // A key pressed with Alt held; param: the virtual-key code (only Enter, 13, is reported).
    SYSKEYDOWN,
    // param: the signed wheel movement, 120 per notch, positive away from the user;
    // x, y: the cursor in client coordinates.
    MOUSEWHEEL,
    // The program's own quit message; param: the exit code.
    QUIT,
    // The window system lost the window's picture (it was covered, or changed
    // size) and asks for it again.
    PAINT,
    // The screen's resolution or its work area changed, or the window manager
    // told another frame for the window: the window is fitted again.
    DISPLAYCHANGE,
};

enum eSysCommand : Int {
    SYSCOMMAND_MINIMIZE,
    SYSCOMMAND_RESTORE,
    SYSCOMMAND_MAXIMIZE,
    // The window manager put the full-screen window back into a window.
    SYSCOMMAND_WINDOWED,
};

// Added to ACTIVATE's param when the window is minimised as it loses the
// activation; the window procedure acts only on the plain values 0, 1 and 2, so
// minimising does not leave a redraw pending that keeps the frames running.
constexpr Int kActivateMinimized = 0x10000;

constexpr Int kVirtualKeyReturn = 13;
constexpr Int kWheelDelta = 120;

struct sWindowMessage {
    eWindowMessage message = eWindowMessage::QUIT;
    Int param = 0;
    Int x = 0;
    Int y = 0;
};

class iMessagePump {
public:
    virtual ~iMessagePump() = default;

    // Takes the next message without waiting; false when none is waiting.
    virtual Bool peekMessage(sWindowMessage& _message) = 0;
    // Queues the quit message behind whatever is already waiting.
    virtual void postQuitMessage(Int _exitCode) = 0;
    // Waits until a message may be waiting or the time is up; for a loop that
    // has nothing to do, so it does not spin.
    virtual void waitMessage(UInt _milliseconds) {}
    // From any thread: a wait under way, or the next, ends at once.
    virtual void wake() {}
};

} // namespace Engine
