/*
 * Keeps one callback for a broken display connection; the flag is raised before the call, so a
 * nested break cannot repeat it.
 */
#include "engine/platform/desktop/LostDisplay.h"

namespace Engine {
namespace Platform {

namespace {

void (*lastCall)() = nullptr;
bool made = false;

} // namespace

void onLostDisplay(void (*_last)())
{
    lastCall = _last;
}

void makeLostDisplayCall()
{
    if (made)
        return;
    made = true;
    if (lastCall)
        lastCall();
}

} // namespace Platform
} // namespace Engine
