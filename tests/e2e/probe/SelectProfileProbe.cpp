// A program for the end-to-end tests: the engine on a data folder showing the
// profile selection screen. It prints "ready" once the screen is up and "ok"
// with the chosen player's name when a choice was made, then ends; the player
// is saved on the way out.
// Usage: select_profile_probe -data FOLDER (relative to the executable's folder).

#include "Common/cPlayer.h"
#include "Common/cScrollableSelectProfile.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScavenger.h"
#include "engine/config/cProfile.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/Conversions.h"

#include "ProbeMain.h"

using namespace Engine;

namespace {

void onOk()
{
    const String line = "ok " + wideToNarrow(cProfile::getInstance()->getCurrentUser());
    say(line.c_str());
    cLogic::getInstance()->exit();
}

Bool start(void*)
{
    cButtonPrototype::bindInput();
    auto* screen = new cScrollableSelectProfile();
    screen->setOnOk(&onOk);
    screen->hide();
    screen->showTransparently();
    screen->enable();
    say("ready");
    return true;
}

Bool stop(void*)
{
    if (cScrollableSelectProfile::exists())
        delete cScrollableSelectProfile::getInstance();
    cScavenger::freeAll();
    if (cPlayer::exists())
        delete cPlayer::getInstance();
    cButtonPrototype::unbindInput();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
