// A program for the end-to-end tests: the engine on a data folder whose close
// requests ask the exit question in the engine's yes/no dialog. It prints
// "ready" once running, "asked" when the question is shown, and "no" or "yes"
// for the answer; Yes ends the program, No lets the dialog fade away.
// Usage: dialog_probe -data FOLDER (relative to the executable's folder).

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cYesNo.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/ErrorCallStack.h"

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Engine;

namespace {

std::unique_ptr<cView> screen;
cYesNo* question = nullptr;

void say(const char* _what)
{
    std::printf("%s\n", _what);
    std::fflush(stdout);
}

void onYes(cView*)
{
    say("yes");
    cLogic::getInstance()->exit();
}

void onNo(cView* _dialog)
{
    say("no");
    question = nullptr;
    _dialog->discardTransparently();
}

void onCloseRequest()
{
    if (cView::isValid(question))
        return;
    question = new cYesNo(screen.get());
    question->getText()->setText(L"Quit the game?", true);
    question->setOnYes(&onYes);
    question->setOnNo(&onNo);
    question->hide();
    question->enable();
    question->showTransparently();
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
    if (cView::isValid(question))
        delete question;
    screen.reset();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        ENGINE_TRY
            sContext context;
            context.initCallback = &start;
            context.releaseCallback = &stop;
            for (int i = 1; i + 1 < argc; ++i)
                if (std::strcmp(argv[i], "-data") == 0)
                    context.dataFolder = argv[i + 1];
            cEngine engine(context);
            engine.process();
        ENGINE_CATCH("dialog_probe")
        return 0;
    } catch (const cString&) {
        std::fprintf(stderr, "%s\n", getErrorCallStack().c_str());
        return 1;
    }
}
