/*
 * Copies the callbacks, user data and flag out of the start-up context and gives the default
 * behaviour a derived engine may override: a frame runs the hook if one is set, and a missing
 * callback counts as success.
 */
#include "engine/runtime/iEngine.h"

namespace Engine {

iEngine::iEngine(sContext& _context)
    : startCallback(_context.initCallback),
      endCallback(_context.releaseCallback),
      userData(_context.userData),
      contextFlag(_context.userFlag)
{
}

iEngine::~iEngine() = default;

Bool iEngine::process()
{
    if (frameHook)
        frameHook(frameHookData);
    return true;
}

void iEngine::toggleFullscreen() {}

Bool iEngine::callStartCallback()
{
    return startCallback ? startCallback(userData) : true;
}

Bool iEngine::callEndCallback()
{
    return endCallback ? endCallback(userData) : true;
}

Bool iEngine::getContextFlag() const { return contextFlag; }

void iEngine::peekMessageOut() {}

} // namespace Engine
