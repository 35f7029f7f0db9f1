/*
 * Adds a checked flag to the animated button and mirrors it in a child picture. A release flips
 * the flag and reports it; the picture is matched to it when the layout is loaded and again on
 * each `process`, so changing the flag never touches the picture directly.
 */
#include "engine/Ui/cCheckButton.h"

#include "engine/Ui/XmlChild.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

namespace Engine {

// The tick is a child: the view tree deletes it with the button.
cCheckButton::cCheckButton(cView* _parent) : cAnimButton(_parent), tick(new cPicture(this)) {}

cCheckButton::~cCheckButton() noexcept(false) {}

void cCheckButton::unclicked()
{
    // The base transition runs first, so an unclick handler called there still reads the old flag,
    // while the change handler gets the new one.
    ENGINE_TRY
        cAnimButton::unclicked();
        checked = !checked;
        if (changeHandler)
            changeHandler(this, checked);
    ENGINE_CATCH("void cCheckButton::unclicked()")
}

void cCheckButton::syncTick()
{
    // Comparing first means `show` or `hide` is called only on a difference, not in every frame.
    if (tick->isVisible() == checked)
        return;
    if (checked)
        tick->show();
    else
        tick->hide();
}

void cCheckButton::process()
{
    ENGINE_TRY
        cAnimButton::process();
        syncTick();
    ENGINE_CATCH("void cCheckButton::process()")
}

void cCheckButton::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimButton::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Tick", tick);
        fromString((*xml_doc)[L"Checked"], checked);
        // Matches the tick at once, without waiting for the first `process`.
        syncTick();
    ENGINE_CATCH("void cCheckButton::loadXML(iXML* xml_doc)")
}

const cCheckButton::fChangeHandler& cCheckButton::getChangeHandler() const { return changeHandler; }
void cCheckButton::setChangeHandler(const fChangeHandler& _handler) { changeHandler = _handler; }
const Bool& cCheckButton::getChecked() const { return checked; }
void cCheckButton::setChecked(const Bool& _checked) { checked = _checked; }

} // namespace Engine
