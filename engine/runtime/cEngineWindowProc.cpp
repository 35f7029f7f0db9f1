// The engine window's messages: activation, closing, the system commands,
// Alt+Enter and the wheel.

#include "engine/config/cConstants.h"
#include "engine/config/cSettings.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cGestureManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/iWindow.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"

namespace Engine {

namespace {

// False when the constants singleton does not exist, since a message can be handled without it.
Bool constantFlag(const String& _section, const String& _name)
{
    Bool value = false;
    if (cConstants* constants = cConstants::getInstance())
        constants->getPropertyT(_section, _name, value);
    return value;
}

// _settings must not be null: it is used unchecked, and the callers test it first.
Bool settingFlag(cSettings* _settings, const String& _section, const String& _name)
{
    Bool value = false;
    _settings->getPropertyT(_section, _name, value);
    return value;
}

void acquireInput(Bool _acquire)
{
    if (cInput* input = cInput::getInstance()) {
        if (_acquire)
            input->acquireDevices();
        else
            input->unacquireDevices();
    }
}

// cLogic::pause returns early when the state is unchanged, so a window message and a program
// message that both report the same loss of focus run the game's pause callback once.
void pauseLogic(Bool _pause)
{
    if (cLogic* logic = cLogic::getInstance())
        logic->pause(_pause);
}

void setMinimized(Bool _minimized)
{
    if (cLogic* logic = cLogic::getInstance())
        logic->setMinimized(_minimized);
}

// State 0 means the window lost the focus, 1 and 2 that it gained it; other values change nothing.
// Gaining it undoes the whole loss and also clears the minimised mark, so the next frame steps and
// draws again.
void onActivate(Int _state)
{
    ENGINE_TRY
        cLogic* logic = cLogic::getInstance();
        if (_state == 0) {
            acquireInput(false);
            // A paused logic that is not kept running draws only for a pending redraw, so the
            // request below gets one more picture onto the window after the pause.
            pauseLogic(true);
            if (logic && iGraphics::getInstance())
                logic->requestRedraw();
            // A window of this program took the focus: sound goes on while a module loads.
            if (cSoundManager::getInstance() && logic && !logic->keepRunning)
                cEngine::pauseSound(true);
        } else if (_state == 1 || _state == 2) {
            acquireInput(true);
            pauseLogic(false);
            cEngine::pauseSound(false);
            setMinimized(false);
        }
    ENGINE_CATCH("ACTIV")
}

// The same switch for the whole program. Here a loss silences the sound even while keepRunning is
// set, unlike in onActivate, because no window of this program has the focus any more.
void onActivateApp(iWindow* _window, Int _active)
{
    ENGINE_TRY
        if (_active != 1) {
            acquireInput(false);
            pauseLogic(true);
            cEngine::pauseSound(true);
        } else if (_window && _window->isMinimized()) {
            // The program can become active while its window is still minimised. Nothing can be
            // seen then, so the game stays paused and silent, and the minimised mark lets
            // cLogic::process return early instead of drawing.
            setMinimized(true);
            pauseLogic(true);
            cEngine::pauseSound(true);
        } else {
            if (_window)
                _window->raise();
            setMinimized(false);
            acquireInput(true);
            pauseLogic(false);
            cEngine::pauseSound(false);
        }
    ENGINE_CATCH("ACTIV_AP")
}

// Shown again whole at the next draw frame, paused or not.
void repaint()
{
    if (iGraphics* graphics = iGraphics::getInstance())
        graphics->redrawAll();
    if (cLogic* logic = cLogic::getInstance())
        logic->requestRedraw();
}

void onClose(iWindow* _window, iMessagePump* _pump)
{
    ENGINE_TRY
        if (cLogic* logic = cLogic::getInstance()) {
            // The game may answer with a question: a minimised window would
            // ask it unseen, and wait.
            if (_window && _window->isMinimized())
                _window->restore();
            // Runs the game's close callback, which decides whether the program ends; without a
            // callback the logic posts the quit message itself. With no logic there is nobody to
            // ask, so the branch below posts it directly.
            logic->close();
        }
        else if (_pump)
            _pump->postQuitMessage(0);
    ENGINE_CATCH("0x0002")
}

// Marks the logic, the sound and the settings for each command. The logic's own pause is not
// touched here: the activation messages set and lift it.
void onSysCommand(iWindow* _window, Int _command)
{
    switch (_command) {
    case SYSCOMMAND_RESTORE:
        setMinimized(false);
        cEngine::pauseSound(false);
        repaint();
        break;
    case SYSCOMMAND_MINIMIZE:
        // From the next frame on, cLogic::process only frees discarded objects and serves the
        // sound, transport and held writes, unless keepRunning or a pending redraw asks for a full
        // frame.
        setMinimized(true);
        if (cGraphics* graphics = dynamic_cast<cGraphics*>(iGraphics::getInstance()))
            if (graphics->getDevice())
                graphics->getDevice()->testCooperativeLevel();
        break;
    case SYSCOMMAND_MAXIMIZE: {
        if (_window && _window->isMinimized())
            _window->restore();
        setMinimized(false);
        cEngine::pauseSound(false);
        cSettings* settings = cSettings::getInstance();
        iGraphics* graphics = iGraphics::getInstance();
        // Already in full screen, the maximised window is placed in full screen
        // again: left as it is, it would show a picture of another size.
        if (settings && graphics && !constantFlag("graphics", "only_windowed")) {
            // The setting records the wanted mode and requestReset makes the renderer take it up,
            // so the two belong together. With only_windowed set neither happens, and the window
            // is merely restored.
            settings->setPropertyT("graphics", "fullscreen", true);
            graphics->requestReset(true);
        }
        break;
    }
    case SYSCOMMAND_WINDOWED: {
        cSettings* settings = cSettings::getInstance();
        iGraphics* graphics = iGraphics::getInstance();
        // Tested first so that a game already in a window is not put through a needless reset.
        if (settings && graphics && settingFlag(settings, "graphics", "fullscreen")) {
            settings->setPropertyT("graphics", "fullscreen", false);
            graphics->requestReset(true);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

// Called by the main loop and by peekMessageOut, which handles messages during a fatal error. The
// singletons may then be partly absent, so each handler looks up what it needs and skips what is
// not there.
void cEngine::WndProc(iWindow* _window, iMessagePump* _pump, const sWindowMessage& _message)
{
    ENGINE_TRY
        switch (_message.message) {
        case eWindowMessage::ACTIVATE:
            onActivate(_message.param);
            break;
        case eWindowMessage::ACTIVATEAPP:
            onActivateApp(_window, _message.param);
            break;
        case eWindowMessage::CLOSE:
            onClose(_window, _pump);
            break;
        case eWindowMessage::SYSCOMMAND:
            onSysCommand(_window, _message.param);
            break;
        case eWindowMessage::SYSKEYDOWN:
            // Of the system keys only Return acts; the rest are dropped here.
            if (_message.param == kVirtualKeyReturn)
                if (iEngine* engine = cSingleton<iEngine>::getInstance())
                    engine->toggleFullscreen();
            break;
        case eWindowMessage::MOUSEWHEEL:
            // Both values become Float before the division, so part of a notch survives: a param
            // of half kWheelDelta gives 0.5, where whole-number division would give 0.
            if (cGestureManager* gestures = cGestureManager::getInstance())
                gestures->onMouseWheel(Vector2(Float(_message.x), Float(_message.y)),
                                       Float(_message.param) / Float(kWheelDelta));
            break;
        case eWindowMessage::PAINT:
            repaint();
            break;
        case eWindowMessage::DISPLAYCHANGE:
            // The window is fitted as a frame begins: a game paused behind
            // another program's window draws one only when asked.
            if (iGraphics* graphics = iGraphics::getInstance())
                graphics->requestFit();
            if (cLogic* logic = cLogic::getInstance())
                logic->requestRedraw();
            break;
        // The loops in cEngine act on the quit message before they would call this method, so
        // nothing is left to do.
        case eWindowMessage::QUIT:
            break;
        }
    ENGINE_CATCH("LRESULT __stdcall WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)")
}

// Does nothing without a sound manager. Sounds and music are paused by separate calls, and both
// need the same value or one would play on alone.
void cEngine::pauseSound(Bool _pause)
{
    cSoundManager* sound = cSoundManager::getInstance();
    if (!sound)
        return;
    sound->pauseAll(_pause);
    sound->pauseMusic(_pause);
}

void cEngine::toggleFullscreen()
{
    ENGINE_TRY
        switchFullscreenSetting();
    ENGINE_CATCH("void cEngine::toggleFullscreen()")
}

void cEngine::switchFullscreenSetting()
{
    cSettings* settings = cSettings::getInstance();
    iGraphics* graphics = iGraphics::getInstance();
    if (!settings || !graphics)
        return;
    const Bool fullscreen = settingFlag(settings, "graphics", "fullscreen");
    // With only_windowed set, full screen on becomes off, and off returns before any reset.
    // Without it the setting flips: off becomes on, on becomes off.
    if (constantFlag("graphics", "only_windowed")) {
        if (!fullscreen)
            return;
        settings->setPropertyT("graphics", "fullscreen", false);
    } else {
        settings->setPropertyT("graphics", "fullscreen", !fullscreen);
    }
    graphics->requestReset(true);
}

} // namespace Engine
