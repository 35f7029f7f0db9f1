/*
 * Builds a dialog that shows one medal picture with its caption and fades it in. The two static
 * show functions construct the panel, whose constructor loads the document; loadXML settles the
 * colour first and then uses it as an index into the medal pictures. After that the fade starts at
 * once, or absoluteProcess counts a delay down and starts it. Either answer runs the same handler,
 * which by default fades the panel out.
 */
#include "Shop/cUnlockUpgradePanel.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPicture.h"
#include "engine/config/cStringManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <string>

using namespace Engine;

// Base classes are constructed in the order they are listed, so the old panel is removed here
// before the cSingleton base of the new one is built.
sUnlockPanelRemoval::sUnlockPanelRemoval()
{
    if (cUnlockUpgradePanel::exists())
        Engine::cView::deleteView(cUnlockUpgradePanel::getInstance());
}

cUnlockUpgradePanel::cUnlockUpgradePanel(const char* _xml_name, UInt _colour, Int _act)
    : cYesNo(nullptr, _xml_name), colour(_colour), act(_act)
{
    // The caption has to exist before loadXML, which fills it and shows it with the chosen medal.
    // Without a document name the panel gets no pictures.
    ENGINE_TRY
        caption = new cMultilineText(this);
        if (_xml_name)
            loadXML(cResourceManager::getInstance()->getXML(_xml_name));
    ENGINE_CATCH("cUnlockUpgradePanel::cUnlockUpgradePanel(const char* _xml_name, UInt colour, Int act)")
}

cUnlockUpgradePanel::~cUnlockUpgradePanel() noexcept {}

void cUnlockUpgradePanel::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        if (caption && UI::loadFromChild(xml_doc, "Caption", caption))
            caption->hide();
        iXML* acts = nullptr;
        if (xml_doc->get("ActsMedal", acts) && acts) {
            const UInt count = acts->getNodeCount();
            for (UInt h = 0; h < count; ++h) {
                iXML* node = nullptr;
                if (!acts->get("Act" + std::to_string(h), node) || !node)
                    continue;
                const WString& text = (*node)[L"medalColor"];
                UInt value = kNoColor;
                if (text.empty())
                    sysLogf("Act%u of the unlock panel has no medalColor", h);
                else
                    fromString(text, value);
                // An entry even without a colour, so that the later acts keep their places.
                actColours.push_back(value);
            }
        }
        // An act of -1 keeps the colour given to the constructor. With act colours 2, 0, 3, act 1
        // selects colour 0, while act 5 is out of range and gives kNoColor; then no picture
        // matches and the caption stays hidden.
        if (act != -1) {
            if (act >= 0 && static_cast<UInt>(act) < actColours.size()) {
                colour = actColours[act];
            } else {
                sysLogf("The unlock panel has no medal for act %d", act);
                colour = kNoColor;
            }
        }
        UInt h = 0;
        // The position among the children is the colour: colour 2 shows the third picture. Every
        // picture is created and kept, but only the matching one is shown and supplies the caption
        // key. Without a string manager the key itself is the text.
        UI::forEachChildOf(xml_doc, "MedalPictures", [this, &h](iXML* _child) {
            cPicture* picture = new cPicture(this);
            picture->loadXML(_child);
            if (h == colour) {
                picture->show();
                const cStringManager* strings = cStringManager::getInstance();
                const WString& key = (*_child)[L"CaptionText"];
                if (caption) {
                    caption->setText(strings ? strings->getString(key) : key, true);
                    caption->show();
                }
            } else {
                picture->hide();
            }
            medalPictures.push_back(picture);
            ++h;
        });
    ENGINE_CATCH("void cUnlockUpgradePanel::loadXML(iXML* xml_doc)")
}

void cUnlockUpgradePanel::absoluteProcess()
{
    ENGINE_TRY
        cYesNo::absoluteProcess();
        if (!delayed)
            return;
        // The delay is tested before it is reduced, so the fade starts one call after it runs out.
        // With 0.5 and steps of 0.2 it goes to 0.3, 0.1 and -0.1, and the fourth call shows the
        // panel.
        if (delay > 0.0f) {
            const cTimer* timer = cTimer::getInstance();
            delay -= timer ? timer->getDelta() : 0.0f;
            return;
        }
        delay = 0.0f;
        // Cleared so that later calls return early and the fade is started only once per
        // showDelayed.
        delayed = false;
        showTransparently();
    ENGINE_CATCH("void cUnlockUpgradePanel::absoluteProcess()")
}

void cUnlockUpgradePanel::setOnOk(onSelect _handler)
{
    setOnYes(_handler);
    setOnNo(_handler);
}

void cUnlockUpgradePanel::showDelayed(Float _delay)
{
    ENGINE_TRY
        hide();
        enable();
        absoluteEnable();
        // The countdown itself runs in absoluteProcess. A second call while one is running
        // replaces the time left with the new delay.
        delay = _delay;
        delayed = true;
    ENGINE_CATCH("void cUnlockUpgradePanel::showDelayed(Float _delay)")
}

void cUnlockUpgradePanel::close(cView* _dialog)
{
    ENGINE_TRY
        if (_dialog)
            _dialog->discardTransparently();
    ENGINE_CATCH("void cUnlockUpgradePanel::close(cView* _dialog)")
}

namespace {

// Enter answers OK, as in every question.
cUnlockUpgradePanel* prepared(cUnlockUpgradePanel* _panel)
{
    _panel->setOnOk(&cUnlockUpgradePanel::close);
    return _panel;
}

} // namespace

cUnlockUpgradePanel* cUnlockUpgradePanel::showUpgrade(UInt _colour)
{
    // The act of -1 makes loadXML keep the colour passed here.
    ENGINE_TRY
        cUnlockUpgradePanel* panel = prepared(new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", _colour, -1));
        panel->hide();
        panel->enable();
        panel->showTransparently();
        return panel;
    ENGINE_CATCH("cUnlockUpgradePanel* cUnlockUpgradePanel::showUpgrade(UInt _colour)")
}

cUnlockUpgradePanel* cUnlockUpgradePanel::showElement(UInt _act)
{
    ENGINE_TRY
        cUnlockUpgradePanel* panel
            = prepared(new cUnlockUpgradePanel("Shop/UnlockElementPanel.xml", 0, static_cast<Int>(_act)));
        panel->showDelayed(kElementDelay);
        return panel;
    ENGINE_CATCH("cUnlockUpgradePanel* cUnlockUpgradePanel::showElement(UInt _act)")
}
