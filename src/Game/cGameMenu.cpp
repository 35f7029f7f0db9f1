/*
 * The pause menu of a level, with buttons to resume, open the options or leave for the shop. One
 * handler serves the three buttons. For the options and the exit question the menu is hidden, not
 * closed, so that onOptionsClose or onShopCancel can bring the same menu back. Only a confirmed
 * exit, in onShopOk, deletes the save and starts the shop module.
 */
#include "Game/cGameMenu.h"

#include "Common/cApplication.h"
#include "Game/cGame.h"
#include "Shop/cShopModule.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cYesNo.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cGameMenu::cGameMenu(cView* _parent) : cDialog(_parent)
{
    ENGINE_TRY
        resumeButton = new cTextAnimButton(this);
        optionsButton = new cTextAnimButton(this);
        exitButton = new cTextAnimButton(this);
        // The buttons must exist before loadXML runs, since it fills them from their child nodes.
        for (cTextAnimButton* button : {resumeButton, optionsButton, exitButton})
            button->setUnclickHandler(&cGameMenu::onButton);
        loadXML(cResourceManager::getInstance()->getXML("Game/GameMenu.xml"));
    ENGINE_CATCH("cGameMenu::cGameMenu( cView * _parent )")
}

cGameMenu::~cGameMenu() noexcept {}

void cGameMenu::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDialog::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "ResumeButton", resumeButton);
        UI::loadFromChild(xml_doc, "OptionsButton", optionsButton);
        UI::loadFromChild(xml_doc, "ExitButton", exitButton);
    ENGINE_CATCH("void cGameMenu::loadXML( iXML * xml_doc )")
}

// The empty body means this call by itself neither closes the menu nor resumes the level.
void cGameMenu::closedByMouse() {}

void cGameMenu::onButton(cView* _self)
{
    // The handler is static, so it finds the menu as the sender's parent; a null sender or another
    // kind of parent is ignored.
    ENGINE_TRY
        cGameMenu* menu = _self ? dynamic_cast<cGameMenu*>(_self->getParent()) : nullptr;
        if (!menu)
            return;
        if (_self == menu->resumeButton) {
            menu->close();
        } else if (_self == menu->optionsButton) {
            // Until the options dialog exists there is nothing to open.
            cDialog* options = cApplication::optionsHook ? cApplication::optionsHook() : nullptr;
            // Leaves before the menu is hidden, so it stays open and usable.
            if (!options)
                return;
            menu->hideTransparently();
            if (cGame* game = cGame::getInstance())
                game->disable();
            // The menu travels as callback data and must outlive the options dialog;
            // onOptionsClose shows it and enables the level disabled above.
            options->showModal(nullptr, &cGameMenu::onOptionsClose, menu);
        } else if (_self == menu->exitButton) {
            // The question has no parent, so hiding the menu doesn't affect it; its two callbacks
            // discard it.
            menu->hide();
            cYesNo* question = new cYesNo(nullptr, "Ui/YesNoReturn.xml");
            question->setOnYes(&cGameMenu::onShopOk);
            question->setOnNo(&cGameMenu::onShopCancel);
            question->hide();
            question->showTransparently();
            question->enable();
        }
    ENGINE_CATCH("void cGameMenu::onButton( cView * _self )")
}

void cGameMenu::onOptionsClose(void* _data)
{
    ENGINE_TRY
        if (cGameMenu* menu = static_cast<cGameMenu*>(_data))
            menu->showTransparently();
        if (cGame* game = cGame::getInstance())
            game->enable();
    ENGINE_CATCH("void cGameMenu::onOptionsClose( void * _data )")
}

void cGameMenu::onShopOk(cView* _dialog)
{
    ENGINE_TRY
        if (_dialog)
            _dialog->discardTransparently();
        // Its save goes whether it reached the disk or is still held by a
        // write that failed: a retry must not bring the level back.
        if (cGame* game = cGame::getInstance())
            game->deleteSaveGame();
        cApplication* application = cApplication::getInstance();
        if (application && cShopModule::getInstance())
            application->startModule(cShopModule::getInstance());
    ENGINE_CATCH("void cGameMenu::onShopOk( cView * _dialog )")
}

void cGameMenu::onShopCancel(cView* _dialog)
{
    ENGINE_TRY
        if (_dialog)
            _dialog->discardTransparently();
        // Found through getInstance(), as this callback receives only the question; the level
        // stays paused under the menu.
        if (cGameMenu* menu = getInstance())
            menu->show();
    ENGINE_CATCH("void cGameMenu::onShopCancel( cView * _dialog )")
}
