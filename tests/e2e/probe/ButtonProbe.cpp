// A program for the end-to-end tests: the engine on a data folder with one
// picture button over the middle half of the screen, whose handlers print what
// happened to it ("hover", "unhover", "click", "unclick"), one line each.
// Usage: button_probe -data FOLDER (relative to the executable's folder).

#include "engine/Ui/cButton.h"
#include "engine/graphics/iGraphics.h"

#include "ProbeMain.h"

#include <memory>

using namespace Engine;

namespace {

std::unique_ptr<cView> root;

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

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
