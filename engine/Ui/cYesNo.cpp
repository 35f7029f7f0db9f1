#include "engine/Ui/cYesNo.h"

#include "engine/Ui/AnswerKeys.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

namespace Engine {

cYesNo::cYesNo(cView* _parent, const char* _xml_file) : cBorder(nullptr), owner(_parent)
{
    ENGINE_TRY
        yesButton = new cTextAnimButton(this);
        noButton = new cTextAnimButton(this);
        text = new cMultilineText(this);
        yesButton->setUnclickHandler(&onYes);
        noButton->setUnclickHandler(&onNo);
        try {
            loadXML(cResourceManager::getInstance()->getXML(_xml_file ? _xml_file : "UI/YesNo.xml"));
        } catch (...) {
            // The layout may have enabled the dialog before it failed; the
            // destructor of a half-built dialog does not run.
            shutDown();
            throw;
        }
    ENGINE_CATCH("cYesNo::cYesNo(cView * _parent)")
}

cYesNo::~cYesNo() noexcept(false) { shutDown(); }

void cYesNo::shutDown()
{
    if (isEnabled())
        disabled();
    // Whatever the events were, no key stays bound to a deleted button.
    unbindKeys();
}

void cYesNo::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        iXML* background = nullptr;
        if (xml_doc->get("Background", background))
            cBorder::loadXML(background);
        fromString((*xml_doc)[L"PauseYes"], pauseYes);
        UI::loadFromChild(xml_doc, "YesButton", yesButton);
        UI::loadFromChild(xml_doc, "NoButton", noButton);
        UI::loadFromChild(xml_doc, "Text", text);
    ENGINE_CATCH("void cYesNo::loadXML(iXML* xml_doc)")
}

void cYesNo::showed()
{
    ENGINE_TRY
        cBorder::showed();
        pauseLeft = pauseYes;
        // Held from the showing on: the frame's input comes before the
        // dialog's first process, and a click or a key that waits out the
        // hold must not find Yes open in that frame, nor through a fade-in
        // that runs no frames of the hold.
        if (pauseYes > 0.0f)
            yesButton->disable();
    ENGINE_CATCH("Engine::cYesNo::showed")
}

void cYesNo::process()
{
    ENGINE_TRY
        cBorder::process();
        cView* living = owner.get();
        if (living && living->isEnabled())
            living->disable();
        if (pauseYes != 0.0f) {
            pauseLeft -= frameDelta();
            if (pauseLeft < 0.0f) {
                pauseLeft = -0.1f;
                yesButton->enable();
            } else {
                yesButton->disable();
            }
        }
    ENGINE_CATCH("void cYesNo::process()")
}

void cYesNo::enabled()
{
    cBorder::enabled();
    if (cView* living = owner.get())
        living->disable();
    bindKeys();
}

void cYesNo::disabled()
{
    cBorder::disabled();
    if (cView* living = owner.get())
        living->enable();
    unbindKeys();
}

void cYesNo::bindKeys() { UI::bindAnswerKeys(yesButton, noButton, confirmByEnter, keysHeedYes); }

void cYesNo::holdKeysWithYes()
{
    keysHeedYes = true;
    if (isEnabled())
        bindKeys();
}

void cYesNo::unbindKeys() { UI::unbindAnswerKeys(yesButton, noButton); }

void cYesNo::answer(cView* _button, onSelect cYesNo::*_handler)
{
    cYesNo* dialog = static_cast<cYesNo*>(_button->getParent());
    if (dialog->*_handler)
        (dialog->*_handler)(dialog);
}

void cYesNo::onYes(cView* _self)
{
    ENGINE_TRY
        answer(_self, &cYesNo::yesHandler);
    ENGINE_CATCH("void cYesNo::onYes(cView * _self)")
}

void cYesNo::onNo(cView* _self)
{
    ENGINE_TRY
        answer(_self, &cYesNo::noHandler);
    ENGINE_CATCH("void cYesNo::onNo(cView * _self)")
}

void cYesNo::discardDialog(cView* _dialog) { discard(_dialog); }

} // namespace Engine
