#include "engine/runtime/cLogic.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cControl.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cView.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/iGraphics.h"
#include "engine/input/cInput.h"
#include "engine/net/cSockTransition.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/runtime/PlatformUtils.h"
#include "engine/runtime/cGestureManager.h"
#include "engine/runtime/cSleepingTask.h"
#include "engine/runtime/cTimer.h"
#include "engine/runtime/iMessagePump.h"
#include "engine/runtime/iWindow.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

// These only occupy their controls, so nothing else can bind them.
void ignoreControl(cView*) {}

const eControl kLeftAltPressed = eControl(CONTROL_KEY_PRESSED + KEY_LMENU);
const eControl kRightAltPressed = eControl(CONTROL_KEY_PRESSED + KEY_RMENU);
const eControl kLeftAltReleased = eControl(CONTROL_KEY_RELEASED + KEY_LMENU);
const eControl kRightAltReleased = eControl(CONTROL_KEY_RELEASED + KEY_RMENU);
const eControl kPrintScreenReleased = eControl(CONTROL_KEY_RELEASED + KEY_SYSRQ);

// The longest a resting loop waits without a look round. Whether the audio
// output went away is asked only from the frames, so while it mixes they come
// every 2 s; a paused output is asked when a sound resumes it, and a silent
// loop looks round only for what might have told no rest.
constexpr Float kLongestRest = 2.0f;
constexpr Float kLongestSilentRest = 10.0f;
// The longest a frame that drew something new and showed it at once goes
// unlooked at again: a change that nothing told of shows at most this late.
constexpr Float kLookAfterDrawn = 0.1f;

} // namespace

cLogic::cLogic(iWindow* _window, iMessagePump* _pump) : window(_window), pump(_pump)
{
    ENGINE_TRY
        if (cInput* input = cInput::getInstance()) {
            cButtonPrototype::bindInput();
            input->bind(kLeftAltPressed, &ignoreControl, nullptr);
            input->bind(kRightAltPressed, &ignoreControl, nullptr);
            input->bind(kLeftAltReleased, &ignoreControl, nullptr);
            input->bind(kRightAltReleased, &ignoreControl, nullptr);
            input->bind(kPrintScreenReleased, &cLogic::onPrintScreen, nullptr);
        }
    ENGINE_CATCH("cLogic::cLogic()")
}

cLogic::~cLogic()
{
    if (cInput* input = cInput::getInstance()) {
        cButtonPrototype::unbindInput();
        input->unbind(kLeftAltPressed, ControlHandler{&ignoreControl});
        input->unbind(kRightAltPressed, ControlHandler{&ignoreControl});
        input->unbind(kLeftAltReleased, ControlHandler{&ignoreControl});
        input->unbind(kRightAltReleased, ControlHandler{&ignoreControl});
        input->unbind(kPrintScreenReleased, ControlHandler{&cLogic::onPrintScreen});
    }
}

void cLogic::onPrintScreen(cView*) {}

void cLogic::pause(Bool _pause)
{
    if (_pause == paused)
        return;
    const fCallback callback = _pause ? pauseCallback : resumeCallback;
    if (callback)
        callback();
    paused = _pause;
}

Bool cLogic::isPaused() const { return paused; }
const Vector2& cLogic::getCursorPos() const
{
    // A busy machine reads a press a frame late, when the pointer may have
    // moved on to another piece: the press goes where it was made.
    const cInput* input = cInput::getInstance();
    Int x = 0;
    Int y = 0;
    if (!input || !input->buttonPoint(x, y))
        return cursorPos;
    buttonCursor = gamePoint(x, y);
    return buttonCursor;
}

void cLogic::exit()
{
    if (pump)
        pump->postQuitMessage(0);
}

void cLogic::close()
{
    ENGINE_TRY
        if (closeCallback)
            closeCallback();
        else
            exit();
    ENGINE_CATCH("void cLogic::close()")
}

void cLogic::setCloseCallback(fCallback _callback) { closeCallback = _callback; }
void cLogic::setPauseCallback(fCallback _callback) { pauseCallback = _callback; }
void cLogic::setResumeCallback(fCallback _callback) { resumeCallback = _callback; }
void cLogic::setEndFrameCallback(fCallback _callback) { endFrameCallback = _callback; }
void cLogic::setMinimized(Bool _minimized) { minimized = _minimized; }
Bool cLogic::isMinimized() const { return minimized; }
void cLogic::requestRedraw() { redrawPending = true; }

Bool cLogic::windowMinimized() const
{
    return window && window->isMinimized();
}

// How a frame decides to rest
//
// The loop (`cEngine::process`) runs a frame, the frame hook, then
// `waitWhileResting`: with nothing moving it waits for input, or until the
// earliest change is due, instead of pacing the next frame. The pieces:
// - `cFrameRest` (cFrameRest.h) gathers what one frame heard: "moving" or the
//   game seconds until the first change.
// - `process` asks once every step of the frame is done (`askRests`): each
//   view's `restFor` (cView.h; walked by `UI::askViewRests` in ViewSets.cpp)
//   and each sleeping task's time left. A running fade (`UI::transparencyPass`),
//   the end-of-frame callback, a transport and a pending redraw count as
//   moving. A view whose picture slides may ask the device when it next
//   changes a pixel (`iGraphics::restWhileShifted`, cGraphicsBatch.cpp: the
//   tip's arrows).
// - Writes the file manager holds after a failure are tried again every few
//   real seconds from the start of every frame, a minimised or paused one
//   too (`retryHeldWrites`); the next try is a deadline of its own.
// - `lookAfterDrawing` adds the picture: a frame not yet on the screen moves;
//   one that drew something new is looked at again soon.
// - The frame hook adds its own through `restWithin` (cApplication::postProcess).
//   The loop rests only after the hook the game named `restingFrameHook`
//   (src/main/GameCallbacks.cpp); any other hook gets every frame (cEngine.cpp).
// - `waitWhileResting` turns game seconds into real ones, caps the wait, and
//   lets the timer's next step cover it (`cTimer::allowStep`). The frame after
//   a wait steps through the waited time first (`stepThroughRest`,
//   `cTimer::beginRestStep`), so only the frame's own step is asked.
// - A minimised window waits in cEngine.cpp instead.
void cLogic::process()
{
    ENGINE_TRY
        rest.begin();
        updateTransport();
        retryHeldWrites();
        if (minimized) {
            cScavenger::freeAll();
            if (!keepRunning && !redrawPending) {
                // The sounds paused as the window went: the output pauses
                // once what it holds was heard.
                processSound();
                return;
            }
        }

        updateSysCursor();
        if (cTimer* clock = cTimer::getInstance())
            clock->update();

        const Bool keptRunning = paused && keepRunning;
        const Bool passesRan = !paused || keepRunning;
        frameDrawn = false;
        if (passesRan) {
            stepThroughRest();
            stepFrame();
            askRests();
        }
        // A paused game that stops running here (a board's slide-out that ended)
        // still shows where this frame left it, not where the frame before did.
        if (keptRunning && !keepRunning)
            requestRedraw();
        if (redrawPending)
            rest.moving();

        renewFps();
        updateGesturesAndSound();
        drawFrame(passesRan);
        freeDiscarded();
    ENGINE_CATCH("void cLogic::process()")
}

void cLogic::updateTransport()
{
    if (cSockTransition* transport = cSockTransition::getInstance()) {
        transport->update();
        rest.moving();
    }
}

void cLogic::retryHeldWrites()
{
    cFileManager* files = cFileManager::getInstance();
    const cTimer* timer = cTimer::getInstance();
    if (!files || !timer)
        return;
    // The clock is read only while a write is held: a clock that steps at
    // each read steps as it did before.
    const UInt now = files->holdsWrites() ? timer->getRealMilliseconds() : 0;
    files->retryHeldWritesWhenDue(now);
    rest.within(files->heldRetryIn(now));
}

void cLogic::stepThroughRest()
{
    // What waited through the loop's rest takes the wait's time first. What
    // the views would say after it is not asked: the frame's own step, which
    // moves them on, comes next.
    cTimer* timer = cTimer::getInstance();
    if (timer && timer->beginRestStep()) {
        runPasses(nullptr);
        runSleepingTasks();
        timer->endRestStep();
    }
}

void cLogic::stepFrame()
{
    if (cInput* input = cInput::getInstance())
        input->process();
    ++frameCount;
    cButtonPrototype::Process();
    runPasses(&rest);
    runSleepingTasks();
    if (endFrameCallback) {
        endFrameCallback();
        rest.moving();
    }
}

void cLogic::askRests()
{
    UI::askViewRests(rest);
    for (const cSleepingTask* task : cSleepingTask::getRegistry()) {
        if (rest.isMoving())
            return;
        rest.within(task->delay - task->elapsed);
    }
}

void cLogic::updateGesturesAndSound()
{
    if (cGestureManager* gestures = cGestureManager::getInstance())
        gestures->update();
    processSound();
}

void cLogic::processSound()
{
    cSoundManager* sound = cSoundManager::getInstance();
    if (sound && sound->isEnabled())
        sound->process();
}

void cLogic::drawFrame(Bool _passesRan)
{
    ENGINE_TRY
        // With nothing due within a paced frame, what this frame draws is
        // shown as it ends: no frame runs only to show it.
        showAtOnce = restsBeyondFrame();
        // A paused game still shows its last picture when the window system asks;
        // a minimised one has nothing to show it on.
        if (!windowMinimized() && (!paused || keepRunning || (redrawPending && !minimized)))
            drawProcess();
        showAtOnce = false;
        lookAfterDrawing(_passesRan);
    ENGINE_CATCH("cLogic::process() >> draw")
}

void cLogic::lookAfterDrawing(Bool _passesRan)
{
    // A frame whose passes ran and that was not drawn may have left
    // its last change undrawn.
    const iGraphics* graphics = iGraphics::getInstance();
    if (!graphics || (_passesRan && !frameDrawn) || !graphics->isFrameShown())
        rest.moving();
    // Until a frame drew nothing new, the pictures may still be on
    // their way: the frame that looks comes with the next change due,
    // or soon after. A frame that neither stepped nor drew (a paused
    // game's) changed nothing to look at.
    else if (frameDrawn && !graphics->isFrameStill())
        rest.within(kLookAfterDrawn);
}

void cLogic::freeDiscarded()
{
    ENGINE_TRY
        cScavenger::freeAll();
        if (cResourceManager* resources = cResourceManager::getInstance())
            resources->clearResources();
    ENGINE_CATCH("cLogic::process() >> clear resources")
}

void cLogic::runPasses(cFrameRest* _rest)
{
    UI::absoluteProcessPass();
    UI::processPass();
    UI::transparencyPass(_rest);
}

void cLogic::runSleepingTasks()
{
    cSleepingTask::SLEEPING_TASKS& registry = cSleepingTask::getRegistry();
    // A callback may add or remove tasks: walk a copy, skip what has left meanwhile.
    const std::vector<cSleepingTask*> tasks(registry.begin(), registry.end());
    std::vector<cSleepingTask*> completed;
    for (cSleepingTask* task : tasks) {
        if (!registry.count(task))
            continue;
        if (task->process())
            completed.push_back(task);
    }
    for (cSleepingTask* task : completed) {
        if (registry.erase(task))
            delete task;
    }
}

Float cLogic::realRest() const
{
    const cTimer* timer = cTimer::getInstance();
    if (!timer || rest.isMoving())
        return 0.0f;
    // Game seconds to real ones; a stopped clock (scale zero) waits for input.
    const Float scale = timer->getTimeScale();
    return scale > 0.0f ? rest.getSeconds() / scale : cFrameRest::kUntilInput;
}

Float cLogic::longestRest()
{
    const cSoundManager* sound = cSoundManager::getInstance();
    if (!sound || !sound->watchesOutput())
        return kLongestSilentRest;
    // The frame that pauses the output once what it holds was heard comes on time.
    const Float untilPause = sound->untilOutputPause();
    return untilPause >= 0.0f ? std::min(untilPause, kLongestRest) : kLongestRest;
}

Bool cLogic::restsBeyondFrame() const
{
    const cTimer* timer = cTimer::getInstance();
    return timer && realRest() > 1.0f / timer->getMaxFps();
}

UInt cLogic::waitWhileResting()
{
    ENGINE_TRY
        cTimer* timer = cTimer::getInstance();
        if (!pump || !timer || rest.isMoving() || minimized)
            return 0;
        const Float seconds = std::min(realRest(), longestRest());
        // Rounded up: a wake a part of a millisecond early finds its deadline
        // not yet come and leaves it to the next paced frame, a frame late.
        const UInt milliseconds = UInt(std::ceil(seconds * 1000.0f));
        // Shorter than a paced frame: the paced frame comes anyway.
        if (milliseconds <= UInt(1000.0f / timer->getMaxFps()))
            return 0;
        timer->allowStep(Float(milliseconds) * 0.001f);
        pump->waitMessage(milliseconds);
        return milliseconds;
    ENGINE_CATCH("UInt cLogic::waitWhileResting()")
}

void cLogic::renewFps()
{
    const cTimer* timer = cTimer::getInstance();
    if (!timer)
        return;
    const Float time = timer->getTime();
    if (time - lastFpsTime > 0.2f) {
        fps = Float(frameCount) / (time - lastFpsTime);
        lastFpsTime = time;
        frameCount = 0;
    }
}

void cLogic::drawProcess()
{
    ENGINE_TRY
        cTimer* timer = cTimer::getInstance();
        if (!timer || !timer->takeDrawFrame())
            return;
        if (iGraphics* graphics = iGraphics::getInstance()) {
            // A frame is presented as the next one begins; a paused game draws
            // no next one, so what it draws (the last step of a slide-out, the
            // picture the window system asked for) is presented at once.
            if ((paused && !keepRunning) || showAtOnce)
                graphics->presentFrameAtOnce();
            graphics->beginRender();
            UI::drawControls();
            graphics->endRender();
        }
        frameDrawn = true;
        redrawPending = false;
    ENGINE_CATCH("void cLogic::drawProcess()")
}

void cLogic::draw(cControl* _control)
{
    ENGINE_TRY
        iGraphics* graphics = iGraphics::getInstance();
        if (!graphics)
            return;
        // Particle controls draw their particle record, and only while a run with particles goes on.
        if (_control->getType() == 5) {
            cPyroEffect* pyro = dynamic_cast<cPyroEffect*>(_control);
            if (pyro && pyro->isStarted() && pyro->getParticleEffect()) {
                graphics->render(pyro->getPyroData(), _control->getRenderType());
                pyro->noteDrawn(graphics->drawPosition(), graphics->framesEnded());
            }
            return;
        }
        const ULong renderType = _control->getRenderType();
        const Byte alphaRef = _control->getAlphaRef();
        if (_control->getMesh()) {
            graphics->render(_control->getUnit(), renderType, alphaRef);
            return;
        }
        iResource* picture = _control->getPicture();
        if (_control->getElementRender()) {
            graphics->render(_control->getElement(), picture, renderType, _control->getPrimitiveType(), alphaRef);
            return;
        }
        cTexture* texture = textureOf(picture);
        if (_control->getMultiSprites()) {
            for (const iGraphics::sSprite& sprite : _control->getSprites())
                graphics->render(sprite, texture, renderType, alphaRef);
            return;
        }
        graphics->render(_control->getSprite(), texture, renderType, alphaRef);
        if (_control->getDoubleAnimRender())
            graphics->render(_control->getNextSprite(), texture, renderType, alphaRef);
    ENGINE_CATCH("void cLogic::draw(cControl* _control)")
}

Vector2 cLogic::gamePoint(Int _x, Int _y)
{
    Vector2 position{Float(_x), Float(_y)};
    if (iGraphics* graphics = iGraphics::getInstance()) {
        Float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        graphics->getWindowRect(rect);
        position.x -= rect[0];
        position.y -= rect[1];
        graphics->screenToGame(position, position);
    }
    return position;
}

void cLogic::updateSysCursor()
{
    ENGINE_TRY
        sPoint screen;
        getCursorPosition(screen);
        cursorPos = gamePoint(screen.x, screen.y);
    ENGINE_CATCH("void cLogic::updateSysCursor()")
}

} // namespace Engine
