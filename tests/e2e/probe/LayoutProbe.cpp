// A program for the end-to-end tests: the engine on a data folder, showing the
// pictures of one layout document so that a script can read them back from the
// screen. Each child of the layout's root becomes a control: a "Border" a
// nine-slice border, anything else a picture. It prints "ready" once they are shown.
// Usage: layout_probe -data FOLDER -layout PATH (PATH a data path).

#include "engine/Ui/cBorder.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

#include "ProbeMain.h"

#include <cstring>
#include <memory>

using namespace Engine;

namespace {

String layout;
std::unique_ptr<cView> screen;

Bool start(void*)
{
    screen = std::make_unique<cView>(nullptr);
    screen->show();
    screen->enable();
    iXML* document = cResourceManager::getInstance()->getXML(layout);
    iXML* node = nullptr;
    String tag;
    for (UInt i = 0; document && document->get(i, node, &tag); ++i) {
        cPicture* picture = tag == "Border" ? new cBorder(screen.get()) : new cPicture(screen.get());
        picture->loadXML(node);
    }
    say("ready");
    return true;
}

Bool stop(void*)
{
    screen.reset();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-layout") == 0)
            layout = argv[i + 1];
    return runProbe(argc, argv, &start, &stop);
}
