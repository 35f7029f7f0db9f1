// A program for the end-to-end tests: the engine on a data folder whose close
// requests ask the exit question in the engine's yes/no dialog. It prints
// "ready" once running, "asked" when the question is shown, and "no" or "yes"
// for the answer; Yes ends the program, No lets the dialog fade away.
// Usage: dialog_probe -data FOLDER (relative to the executable's folder).

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cViewRef.h"
#include "engine/Ui/cYesNo.h"
#include "engine/runtime/cLogic.h"

#include "ProbeMain.h"

#include <memory>

using namespace Engine;

namespace {

std::unique_ptr<cView> screen;
cViewRef<cYesNo> question;

void onYes(cView*)
{
    say("yes");
    cLogic::getInstance()->exit();
}

void onNo(cView* _dialog)
{
    say("no");
    question = {};
    _dialog->discardTransparently();
}

void onCloseRequest()
{
    if (question.alive())
        return;
    cYesNo* asked = new cYesNo(screen.get());
    question = asked;
    asked->getText()->setText(L"Quit the game?", true);
    asked->setOnYes(&onYes);
    asked->setOnNo(&onNo);
    asked->hide();
    asked->enable();
    asked->showTransparently();
    say("asked");
}

Bool start(void*)
{
    screen = std::make_unique<cView>(nullptr);
    screen->show();
    screen->enable();
    cLogic::getInstance()->setCloseCallback(&onCloseRequest);
    say("ready");
    return true;
}

Bool stop(void*)
{
    cView::deleteView(question.get());
    screen.reset();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
