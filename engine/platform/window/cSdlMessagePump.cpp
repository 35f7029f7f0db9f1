#include "engine/platform/window/cSdlMessagePump.h"

#include "engine/platform/desktop/DesktopWatch.h"
#include "engine/platform/desktop/LostWindow.h"
#include "engine/platform/input/SdlInput.h"
#include "engine/platform/input/SdlKeyCodes.h"
#include "engine/platform/desktop/WindowManagerFullscreen.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {

// The program's own quit message: one user event type for the whole process.
Uint32 quitEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Ends a wait and means nothing to the window procedure.
Uint32 wakeEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// A closed terminal hangs its programs up. SDL turns only an interrupt and a
// termination into its quit; a hang-up is made a termination, so that it
// ends the game as they do, saving the player and the level, where it used
// to end the process at once.
void hangUpAsTermination(int)
{
    const int saved = errno;
    ::kill(::getpid(), SIGTERM);
    errno = saved;
}

int pumpsHearingHangUp = 0;

// As SDL does with its own signals: a hang-up the program was started to
// ignore (nohup) or that someone else handles stays theirs.
void hearHangUp()
{
    if (pumpsHearingHangUp++ > 0)
        return;
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        return;
    struct sigaction hearing {};
    hearing.sa_handler = &hangUpAsTermination;
    sigemptyset(&hearing.sa_mask);
    hearing.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &hearing, nullptr);
}

void stopHearingHangUp()
{
    if (--pumpsHearingHangUp > 0)
        return;
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
        || current.sa_handler != &hangUpAsTermination)
        return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGHUP, &standard, nullptr);
}

} // namespace

cSdlMessagePump::cSdlMessagePump()
{
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw String(SDL_GetError());
    if (quitEventType() == static_cast<Uint32>(-1) || wakeEventType() == static_cast<Uint32>(-1)) {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        throw String("No SDL event type left for the quit message");
    }
    hearHangUp();
}

cSdlMessagePump::~cSdlMessagePump()
{
    stopHearingHangUp();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void cSdlMessagePump::setInputCallback(fInputCallback _callback)
{
    inputCallback = std::move(_callback);
}

void cSdlMessagePump::postQuitMessage(Int _exitCode)
{
    SDL_Event event{};
    event.type = quitEventType();
    event.user.code = _exitCode;
    SDL_PushEvent(&event);
}

Bool cSdlMessagePump::peekMessage(sWindowMessage& _message)
{
    // Events that mean nothing to the window procedure are dropped on the way.
    SDL_Event event;
    while (pending.empty() && SDL_PollEvent(&event)) {
        handleInputEvent(event);
        translate(event);
        // A window destroyed from outside cannot ask the player anything: it
        // ends the game as a quit does, which saves the player and the level.
        if (takeLoss(event))
            queue(eWindowMessage::QUIT, 0);
    }
    // The loss may also have been found by a frame asking for the window.
    if (pending.empty() && takeLoss(SDL_Event{}))
        queue(eWindowMessage::QUIT, 0);
    if (pending.empty())
        return false;
    _message = pending.front();
    pending.pop_front();
    return true;
}

void cSdlMessagePump::wake()
{
    SDL_Event event{};
    event.type = wakeEventType();
    SDL_PushEvent(&event);
}

void cSdlMessagePump::waitMessage(UInt _milliseconds)
{
    if (pending.empty())
        SDL_WaitEventTimeout(nullptr, static_cast<int>(_milliseconds));
}

void cSdlMessagePump::queue(eWindowMessage _message, Int _param, Int _x, Int _y)
{
    sWindowMessage message;
    message.message = _message;
    message.param = _param;
    message.x = _x;
    message.y = _y;
    pending.push_back(message);
}

Bool cSdlMessagePump::minimizeWaiting(UInt _windowId)
{
    // The window system may tell of the lost focus before it tells that the
    // window was minimised: look at what has arrived meanwhile.
    SDL_PumpEvents();
    SDL_Event waiting[64];
    const int count = SDL_PeepEvents(waiting, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (waiting[i].window.windowID == _windowId && waiting[i].window.event == SDL_WINDOWEVENT_MINIMIZED)
            return true;
    return false;
}

void cSdlMessagePump::translate(const SDL_Event& _event)
{
    if (_event.type == quitEventType()) {
        queue(eWindowMessage::QUIT, _event.user.code);
        return;
    }
    // The window manager's own full screen is the way in that maximising is.
    if (_event.type == windowManagerFullscreenEventType()) {
        queue(eWindowMessage::SYSCOMMAND, _event.user.code ? SYSCOMMAND_MAXIMIZE : SYSCOMMAND_WINDOWED);
        return;
    }
    if (_event.type == desktopChangedEventType()) {
        queue(eWindowMessage::DISPLAYCHANGE);
        return;
    }
    switch (_event.type) {
    case SDL_QUIT:
        // A termination signal (or a hang-up, made one) ends the program at
        // once: the game's close request asks a question that nobody may be
        // there to answer.
        queue(eWindowMessage::QUIT, 0);
        break;
    case SDL_WINDOWEVENT:
        switch (_event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            queue(eWindowMessage::ACTIVATE,
                  minimized.count(_event.window.windowID) || minimizeWaiting(_event.window.windowID)
                      ? kActivateMinimized
                      : 0);
            queue(eWindowMessage::ACTIVATEAPP, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            queue(eWindowMessage::ACTIVATEAPP, 1);
            queue(eWindowMessage::ACTIVATE, 1);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            queue(eWindowMessage::CLOSE);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized.insert(_event.window.windowID);
            queue(eWindowMessage::SYSCOMMAND, SYSCOMMAND_MINIMIZE);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            minimized.erase(_event.window.windowID);
            queue(eWindowMessage::SYSCOMMAND, SYSCOMMAND_RESTORE);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized.erase(_event.window.windowID);
            queue(eWindowMessage::SYSCOMMAND, SYSCOMMAND_MAXIMIZE);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            queue(eWindowMessage::PAINT);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        if (switchesFullscreen(_event.key))
            queue(eWindowMessage::SYSKEYDOWN, kVirtualKeyReturn);
        if (inputCallback)
            inputCallback(_event);
        break;
    }
    case SDL_TEXTINPUT:
        if (inputCallback)
            inputCallback(_event);
        break;
    case SDL_MOUSEWHEEL: {
        Float notches = _event.wheel.preciseY;
        if (notches == 0.0f)
            notches = static_cast<Float>(_event.wheel.y);
        if (_event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        const Int delta = static_cast<Int>(std::lround(notches * kWheelDelta));
        if (delta != 0)
            queue(eWindowMessage::MOUSEWHEEL, delta, _event.wheel.mouseX, _event.wheel.mouseY);
        break;
    }
    default:
        break;
    }
}

} // namespace Platform
} // namespace Engine
