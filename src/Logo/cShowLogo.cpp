#include "Logo/cShowLogo.h"

#include "Common/cApplication.h"
#include "Logo/cLogoInfo.h"
#include "MainMenu/cMenuModule.h"

#include "engine/Ui/cScavenger.h"
#include "engine/files/cFileManager.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

// Shared by every call since the start: a key stroke flips it twice, a click
// three times, and a skip happens whenever it turns clear.
Bool anyKeyToggle = true;

} // namespace

cShowLogo::cShowLogo(cView* _parent) : cView(nullptr)
{
    ENGINE_TRY
        (void)_parent;
        loadXML(cResourceManager::getInstance()->getXML("Logo/ShowLogo.xml"));
        if (!logos.empty())
            startLogo(0);
        else
            exit();
    ENGINE_CATCH("cShowLogo::cShowLogo(cView* _parent)")
}

cShowLogo::~cShowLogo() noexcept
{
    // Deleted while still enabled (with the whole tree at the end), the
    // bindings must not outlive the screen.
    unbindHandlers();
}

void cShowLogo::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cView::loadXML(xml_doc);
        iXML* list = nullptr;
        if (!xml_doc->get("List", list) || !list)
            return;
        logos.clear();
        cFileManager* files = cFileManager::getInstance();
        iXML* child = nullptr;
        for (UInt i = 0; list->get(i, child); ++i) {
            String picture;
            fromString((*child)[L"Picture"], picture);
            if (picture.empty() || !files || !files->isExist(picture))
                continue;
            cLogoInfo* logo = new cLogoInfo(this);
            logo->loadXML(child);
            logo->hide();
            logos.push_back(logo);
        }
    ENGINE_CATCH("void cShowLogo::loadXML(iXML* xml_doc)")
}

void cShowLogo::enabled()
{
    ENGINE_TRY
        cView::enabled();
        if (cInput* input = cInput::getInstance()) {
            input->bind(CONTROL_ANY, &onAnyKey, this);
            input->bind(CONTROL_MOUSE_PRESSED, &onAnyKey, this);
        }
    ENGINE_CATCH("void cShowLogo::enabled()")
}

void cShowLogo::disabled()
{
    ENGINE_TRY
        cView::disabled();
        unbindHandlers();
    ENGINE_CATCH("void cShowLogo::disabled()")
}

void cShowLogo::unbindHandlers()
{
    if (cInput* input = cInput::getInstance()) {
        input->unbind(CONTROL_ANY, ControlHandler{&onAnyKey, this});
        input->unbind(CONTROL_MOUSE_PRESSED, ControlHandler{&onAnyKey, this});
    }
}

void cShowLogo::process()
{
    ENGINE_TRY
        cView::process();
        if (phase == NOT_STARTED || current < 0 || current >= Int(logos.size()))
            return;
        elapsed += cTimer::getInstance()->getDelta();
        cLogoInfo* logo = logos[current];
        switch (phase) {
        case FADE_UP:
            if (elapsed > logo->fadeUpTime)
                elapsed = logo->fadeUpTime;
            // A fade without length ends at once, fully visible.
            logo->setAlphaRecursive(logo->fadeUpTime > 0.0f ? elapsed / logo->fadeUpTime : 1.0f);
            if (elapsed == logo->fadeUpTime) {
                phase = SHOWING;
                elapsed = 0.0f;
            }
            break;
        case SHOWING:
            if (elapsed > logo->showTime) {
                phase = FADE_DOWN;
                elapsed = 0.0f;
            }
            break;
        case FADE_DOWN:
            if (elapsed > logo->fadeDownTime)
                elapsed = logo->fadeDownTime;
            logo->setAlphaRecursive(logo->fadeDownTime > 0.0f ? 1.0f - elapsed / logo->fadeDownTime
                                                               : 0.0f);
            if (elapsed == logo->fadeDownTime)
                switchLogo();
            break;
        default: break;
        }
    ENGINE_CATCH("void cShowLogo::process()")
}

void cShowLogo::startLogo(Int _index)
{
    ENGINE_TRY
        if (_index < 0 || _index >= Int(logos.size())) {
            exit();
            return;
        }
        for (cLogoInfo* logo : logos)
            logo->hide();
        elapsed = 0.0f;
        current = _index;
        phase = FADE_UP;
        cLogoInfo* logo = logos[_index];
        logo->show();
        logo->setAlpha(0.0f);
    ENGINE_CATCH("void cShowLogo::startLogo(Int _index)")
}

void cShowLogo::switchLogo()
{
    ENGINE_TRY
        if (current + 1 >= Int(logos.size()))
            exit();
        else
            startLogo(current + 1);
    ENGINE_CATCH("void cShowLogo::switchLogo()")
}

void cShowLogo::exit()
{
    ENGINE_TRY
        // The input pass runs the handlers it collected even after they are
        // unbound, so a click on the last logo reaches here twice; the menu
        // must start once.
        if (exited)
            return;
        exited = true;
        disable();
        // The menu may be built and drawn in this very frame: the screen, a
        // view of its own, must not stay over it until it is deleted.
        hide();
        phase = NOT_STARTED;
        discard(this);
        cApplication* application = cApplication::getInstance();
        cMenuModule* menu = cMenuModule::getInstance();
        if (application && menu)
            application->startModule(menu);
    ENGINE_CATCH("void cShowLogo::exit()")
}

Bool cShowLogo::getAnyKeyToggle() { return anyKeyToggle; }

void cShowLogo::onAnyKey(cView* _self)
{
    ENGINE_TRY
        (void)_self;
        anyKeyToggle = !anyKeyToggle;
        if (anyKeyToggle)
            return;
        if (cShowLogo* screen = getInstance())
            screen->switchLogo();
    ENGINE_CATCH("void cShowLogo::onAnyKey(cView* _self)")
}
