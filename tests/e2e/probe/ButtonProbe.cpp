// A program for the end-to-end tests: the engine on a data folder with one
// picture button over the middle half of the screen, whose handlers print what
// happened to it ("hover", "unhover", "click", "unclick"), one line each.
// Usage: button_probe -data FOLDER (relative to the executable's folder).

#include "engine/Ui/cButton.h"
#include "engine/graphics/iGraphics.h"
#include "engine/runtime/cEngine.h"
#include "engine/util/ErrorCallStack.h"

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Engine;

namespace {

std::unique_ptr<cView> root;

void say(const char* _what)
{
    std::printf("%s\n", _what);
    std::fflush(stdout);
}

void onHover(cView*) { say("hover"); }
void onUnhover(cView*) { say("unhover"); }
void onClick(cView*) { say("click"); }
void onUnclick(cView*) { say("unclick"); }

Bool start(void*)
{
    root = std::make_unique<cView>(nullptr);
    root->show();
    root->enable();
    cButton* button = new cButton(root.get());
    const iGraphics* graphics = iGraphics::getInstance();
    const Float w = graphics ? Float(graphics->getWidth()) : 800.0f;
    const Float h = graphics ? Float(graphics->getHeight()) : 600.0f;
    button->setPosition(Vector2(w / 2.0f, h / 2.0f));
    button->setSize(Vector2(w / 2.0f, h / 2.0f));
    button->setHoverHandler(&onHover);
    button->setUnhoverHandler(&onUnhover);
    button->setClickHandler(&onClick);
    button->setUnclickHandler(&onUnclick);
    button->show();
    button->enable();
    say("ready");
    return true;
}

Bool stop(void*)
{
    root.reset();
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
        ENGINE_CATCH("button_probe")
        return 0;
    } catch (const cString&) {
        std::fprintf(stderr, "%s\n", getErrorCallStack().c_str());
        return 1;
    }
}
