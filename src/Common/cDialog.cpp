/*
 * Runs a dialog from showModal, which sets its owner aside, to close, which gives the owner back
 * and calls the callback. In between, static input handlers, bound while the dialog is enabled,
 * check its flags and set closeRequested, and process turns that request into one call of close. A
 * mouse click needs two handlers, which share pressedOutside. Each binding made in enabled has its
 * match in unbindHandlers, and the two lists must stay in step.
 */
#include "Common/cDialog.h"

#include "engine/Ui/cScavenger.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

const eControl kDialogEscape = eControl(CONTROL_KEY_RELEASED + KEY_ESCAPE);
const eControl kPrimaryPressed = CONTROL_MOUSE_PRESSED;
const eControl kDialogMouseUp = CONTROL_MOUSE_RELEASED;

// Visible, enabled and letting that kind of input close it.
Bool listens(cDialog* _dialog, const Bool& (cDialog::*_flag)() const)
{
    // The flag is read through a pointer to a virtual getter, so a derived dialog that overrides
    // the getter is asked, not the field.
    return _dialog->isVisible() && _dialog->isEnabled() && (_dialog->*_flag)();
}

} // namespace

cDialog::cDialog(cView* _parent) : cBorder(_parent) {}

cDialog::~cDialog() noexcept(false)
{
    ENGINE_TRY
        // A dialog deleted with its parent was never disabled; a binding left
        // behind would call into freed memory on the next Escape or click.
        unbindHandlers();
    ENGINE_CATCH("cDialog::~cDialog()")
}

void cDialog::unbindHandlers()
{
    // Runs from both disabled and the destructor, so it can be called with nothing bound. The
    // control, handler and dialog must be the same as those given to bind in enabled.
    if (cInput* input = cInput::getInstance()) {
        input->unbind(kDialogEscape, ControlHandler{&keyHandler, this});
        input->unbind(kPrimaryPressed, ControlHandler{&mouseDownHandler, this});
        input->unbind(kDialogMouseUp, ControlHandler{&mouseUpHandler, this});
    }
}

void cDialog::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        fromString((*xml_doc)[L"CloseByMouse"], closeByMouse);
        fromString((*xml_doc)[L"CloseByEscape"], closeByEscape);
    ENGINE_CATCH("void cDialog::loadXML(iXML* xml_doc)")
}

void cDialog::enabled()
{
    ENGINE_TRY
        cBorder::enabled();
        if (cInput* input = cInput::getInstance()) {
            input->bind(kDialogEscape, &keyHandler, this);
            input->bind(kPrimaryPressed, &mouseDownHandler, this);
            input->bind(kDialogMouseUp, &mouseUpHandler, this);
        }
    ENGINE_CATCH("void cDialog::enabled()")
}

// Undoes enabled in reverse order: the handlers go before the base class is disabled.
void cDialog::disabled()
{
    ENGINE_TRY
        unbindHandlers();
        cBorder::disabled();
    ENGINE_CATCH("void cDialog::disabled()")
}

void cDialog::process()
{
    ENGINE_TRY
        cBorder::process();
        if (closeRequested) {
            // Cleared before the call because close is virtual: an override that does not reach
            // the base version would otherwise be called again on every step.
            closeRequested = false;
            close();
        }
    ENGINE_CATCH("void cDialog::process()")
}

const Bool& cDialog::isDiscardOnClose() const { return discardOnClose; }
void cDialog::setDiscardOnClose(const Bool& _value) { discardOnClose = _value; }
const Bool& cDialog::isHideOwner() const { return hideOwner; }
void cDialog::setHideOwner(const Bool& _value) { hideOwner = _value; }
const Bool& cDialog::isCloseByMouse() const { return closeByMouse; }
void cDialog::setCloseByMouse(const Bool& _value) { closeByMouse = _value; }
const Bool& cDialog::isCloseByEscape() const { return closeByEscape; }
void cDialog::setCloseByEscape(const Bool& _value) { closeByEscape = _value; }
cView* cDialog::getOwner() const { return owner.get(); }

void cDialog::showModal(cView* _owner, fCallback _callback, void* _data)
{
    ENGINE_TRY
        // A close asked of an earlier showing (a tip view serves tip after tip)
        // must not close this one on its first frame.
        closeRequested = false;
        owner = _owner;
        if (_owner) {
            // close reads hideOwner again to choose between show and enable, so the flag must not
            // change while the dialog is open, or the owner is restored the wrong way.
            if (hideOwner)
                _owner->hide();
            else
                _owner->disable();
        }
        closeCallback = _callback;
        callbackData = _data;
        hide();
        showTransparently();
    ENGINE_CATCH("void cDialog::showModal(cView* _owner, fCallback _callback, void* _data)")
}

// The qualified names in these four forwarders call cView's versions directly; an unqualified call
// would recurse.
void cDialog::show() { cView::show(); }
void cDialog::hide() { cView::hide(); }
void cDialog::showTransparently() { cView::showTransparently(); }
void cDialog::hideTransparently() { cView::hideTransparently(); }

void cDialog::close()
{
    ENGINE_TRY
        // Closed one way, the dialog has answered every other way asked in the frame.
        closeRequested = false;
        // An owner deleted while the dialog was open is forgotten, not restored.
        if (cView* living = owner.get()) {
            if (hideOwner)
                living->show();
            else
                living->enable();
        }
        owner = {};
        // The owner has been restored and forgotten by now, so the callback finds it shown or
        // enabled again. The dialog is discarded only afterwards.
        if (closeCallback)
            closeCallback(callbackData);
        hideTransparently();
        if (discardOnClose)
            discard(this);
    ENGINE_CATCH("void cDialog::close()")
}

void cDialog::closedByEscape() { closeRequested = true; }

// Checks state and cursor itself, since it can also be called from outside the handlers. It does
// not look at closeByMouse; the handlers do that.
void cDialog::closedByMouse()
{
    ENGINE_TRY
        if (isVisible() && isEnabled() && cursorOutside())
            closeRequested = true;
    ENGINE_CATCH("void cDialog::closedByMouse()")
}

Bool cDialog::cursorOutside()
{
    const cLogic* logic = cLogic::getInstance();
    // Without the logic object there is no cursor to test, so the answer is false and a click
    // closes nothing.
    return logic && !pointInRect(logic->getCursorPos());
}

void cDialog::keyHandler(cView* _self)
{
    ENGINE_TRY
        cDialog* dialog = static_cast<cDialog*>(_self);
        if (listens(dialog, &cDialog::isCloseByEscape))
            dialog->closedByEscape();
    ENGINE_CATCH("void cDialog::keyHandler(cView* _self)")
}

void cDialog::mouseDownHandler(cView* _self)
{
    ENGINE_TRY
        cDialog* dialog = static_cast<cDialog*>(_self);
        // A press outside is normally only remembered and the release decides. Pressing outside
        // and letting go inside keeps the dialog open, and so does pressing inside and letting go
        // outside.
        if (!listens(dialog, &cDialog::isCloseByMouse) || !dialog->cursorOutside())
            return;
        if (dialog->closeOnPress)
            dialog->closedByMouse();
        else
            dialog->pressedOutside = true;
    ENGINE_CATCH("void cDialog::mouseDownHandler(cView* _self)")
}

void cDialog::mouseUpHandler(cView* _self)
{
    ENGINE_TRY
        cDialog* dialog = static_cast<cDialog*>(_self);
        if (!listens(dialog, &cDialog::isCloseByMouse))
            return;
        if (dialog->pressedOutside && dialog->cursorOutside())
            dialog->closedByMouse();
        // Forgotten after the release, so the next click needs its own press outside.
        dialog->pressedOutside = false;
    ENGINE_CATCH("void cDialog::mouseUpHandler(cView* _self)")
}
