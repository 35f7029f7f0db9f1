/*
 * Runs the credits screen: it loads its layout, puts the application's version into a text line
 * and returns to the main menu. The Back button and Escape share one static handler, which finds
 * the screen through the singleton. Escape is bound when the screen is enabled and released when
 * it is disabled or destroyed.
 */
#include "MainMenu/cCredits.h"

#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cMenuLinks.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/runtime/PlatformUtils.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {
const eControl kEscapeReleased = eControl(KEY_ESCAPE);
}

cCredits::cCredits(cView* _parent) : cBack(_parent)
{
    ENGINE_TRY
        backButton = new cAnimButton(this);
        versionText = new cTextLine(this);
        backButton->setUnclickHandler(&onButton);
        iXML* document = cResourceManager::getInstance()->getXML("MainMenu/Credits.xml");
        loadXML(document);
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
    ENGINE_CATCH("cCredits::cCredits( cView * _parent )")
}

cCredits::~cCredits() noexcept
{
    // Needed when the screen is destroyed while enabled, so that no handler is left with a pointer
    // to it.
    if (cInput* input = cInput::getInstance())
        input->unbind(kEscapeReleased, ControlHandler{&onButton, this});
}

// Works on a copy and replaces every marker: "v. %ver%" with "1.2" gives "v. 1.2". A text without
// the marker comes back unchanged.
WString cCredits::withVersion(const WString& _text, const WString& _version)
{
    WString text = _text;
    replaceAll(text, L"%ver%", _version);
    return text;
}

void cCredits::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "BackButton", backButton);
        UI::loadFromChild(xml_doc, "Version", versionText);
        // Must follow the loading of the Version element, because the text with the marker comes
        // from there.
        versionText->setText(withVersion(versionText->getText(), getAppVersion()));
    ENGINE_CATCH("void cCredits::loadXML( iXML * xml_doc )")
}

void cCredits::show()
{
    ENGINE_TRY
        cView::show();
    ENGINE_CATCH("void cCredits::show()")
}

// The sender is ignored, since both the button and the key mean the same. The menu link may be
// unset and is tested first.
void cCredits::onButton(cView*)
{
    ENGINE_TRY
        if (cCredits* credits = getInstance())
            credits->hide();
        if (cMenuLinks::showMainMenu)
            cMenuLinks::showMainMenu();
    ENGINE_CATCH("void cCredits::onButton( cView * _sender )")
}

void cCredits::enabled()
{
    ENGINE_TRY
        cBack::enabled();
        if (cInput* input = cInput::getInstance())
            input->bind(kEscapeReleased, &onButton, this);
        // Removes a popup that is already up; the manager itself refuses new ones while the
        // credits are visible.
        if (cAchievementManager* achievements = cAchievementManager::getInstance())
            achievements->hideAchievements();
    ENGINE_CATCH("void cCredits::enabled()")
}

void cCredits::disabled()
{
    ENGINE_TRY
        if (cInput* input = cInput::getInstance())
            input->unbind(kEscapeReleased, ControlHandler{&onButton, this});
        cBack::disabled();
    ENGINE_CATCH("void cCredits::disabled()")
}
