/*
 * Builds the menu's controls, fills them from XML and turns clicks into dialogs, other screens or
 * module starts. The click handlers are static: they find the menu through getInstance() and
 * compare the sender with the stored buttons. A screen that replaces the menu can bring it back
 * through the cMenuLinks set in the constructor, while a dialog that disables it relies on its
 * answer handlers to enable it again. The ambient sound is created with the menu, but process()
 * starts it, and only once no exit question is pending.
 */
#include "MainMenu/cMainMenu.h"

#include "Comics/cComics.h"
#include "Comics/cComicsModule.h"
#include "Common/cApplication.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Common/cScrollableSelectProfile.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Game/cCompositeButton.h"
#include "Game/cGameModule.h"
#include "MainMenu/cAchivements.h"
#include "MainMenu/cCredits.h"
#include "MainMenu/cMenuLinks.h"
#include "MainMenu/cMoreGames.h"
#include "MainMenu/cOptions.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cProfile.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

namespace {

// Does nothing when the application or the module is missing, so callers can pass a getInstance()
// result unchecked.
void startModule(cModule* _module)
{
    cApplication* application = cApplication::getInstance();
    if (application && _module)
        application->startModule(_module);
}

// Hidden, enabled and faded in, in that order: the dialog takes its keys at once.
void openDialog(cView* _dialog)
{
    _dialog->hide();
    _dialog->enable();
    _dialog->showTransparently();
}

} // namespace

cMainMenu::cMainMenu(cView* _parent, const String& _path) : cBack(_parent)
{
    ENGINE_TRY
        // The screens reached from the menu go back to it through these links.
        cMenuLinks::isMainMenuVisible = [] {
            // Looked up on each call, because a plain function pointer can't carry a captured
            // menu. With no menu the answer is false.
            cMainMenu* menu = getInstance();
            return Bool(menu && menu->isVisible());
        };
        cMenuLinks::showMainMenu = [] {
            if (cMainMenu* menu = getInstance())
                menu->show();
        };
        layer = new cView(this);
        layer->show();
        layer->enable();
        playButton = new cTextAnimButton(this);
        optionsButton = new cTextAnimButton(this);
        achivButton = new cTextAnimButton(this);
        vesperFlare = new cMaskedFlareEffect(this);
        quarryFlare = new cMaskedFlareEffect(this);
        moreGamesButton = new cTextAnimButton(this);
        infoButton = new cTextAnimButton(this);
        profileText = new cTextLine(layer);
        profilesButton = new cTextAnimButton(layer);
        exitButton = new cTextAnimButton(this);
        for (cTextAnimButton* button :
             {playButton, optionsButton, achivButton, moreGamesButton, infoButton, exitButton})
            button->setUnclickHandler(&onClick);
        profilesButton->setUnclickHandler(&onClickLayer);
        // The controls have to exist by now, since loadXML() hands these members to the loader.
        iXML* document = cResourceManager::getInstance()->getXML(_path);
        loadXML(document);
        // Released only after loadXML() has read it. A document that is not an iResource makes the
        // cast null and is left alone.
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            ambientSound = sounds->createSound("Waterfall", true, false);
    ENGINE_CATCH("cMainMenu::cMainMenu(cView* _parent, const String& _path)")
}

cMainMenu::~cMainMenu() noexcept
{
    // Cleared ahead of the early return below, so that a menu without a sound also withdraws its
    // links.
    cMenuLinks::isMainMenuVisible = nullptr;
    cMenuLinks::showMainMenu = nullptr;
    if (!ambientSound)
        return;
    // Stopped before the delete, so that the manager is not left playing a sound that no longer
    // exists.
    if (cSoundManager* sounds = cSoundManager::getInstance())
        sounds->stop(ambientSound);
    delete ambientSound;
}

// Fills the controls the constructor made. Only the button prototype is created here, so a second
// call would create a second one.
void cMainMenu::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "PlayButton", playButton);
        UI::loadFromChild(xml_doc, "OptionsButton", optionsButton);
        UI::loadFromChild(xml_doc, "AchivButton", achivButton);
        UI::loadFromChild(xml_doc, "LogoVesperFlareEffect", vesperFlare);
        UI::loadFromChild(xml_doc, "LogoQuarryFlareEffect", quarryFlare);
        UI::loadFromChild(xml_doc, "MoreGamesButton", moreGamesButton);
        cCompositeButton* proto = new cCompositeButton(this);
        UI::loadFromChild(xml_doc, "ButtonProto", proto);
        UI::loadFromChild(xml_doc, "InfoButton", infoButton);
        UI::loadFromChild(xml_doc, "ProfileText", profileText);
        UI::loadFromChild(xml_doc, "ProfilesButton", profilesButton);
        UI::loadFromChild(xml_doc, "ExitButton", exitButton);
    ENGINE_CATCH("void cMainMenu::loadXML(iXML* xml_doc)")
}

void cMainMenu::process()
{
    ENGINE_TRY
        cBack::process();
        cApplication* application = cApplication::getInstance();
        // A menu that came while the exit question is open (the window closed
        // during the logo) waits for the player's answer under it.
        if (application && application->isExitPending()) {
            application->holdArrivedView();
            return;
        }
        // Reached only when no exit is pending, so the sound may start many frames after the menu
        // was built. The flag is set before the manager is looked up: without a manager the start
        // is not tried again.
        if (ambientSound && !ambientStarted) {
            ambientStarted = true;
            ambientSound->paused = 0;
            if (cSoundManager* sounds = cSoundManager::getInstance())
                sounds->play(ambientSound);
        }
    ENGINE_CATCH("void cMainMenu::process()")
}

// Gives 0 while the sound still has to be started or an exit is pending, because both are handled
// in process() and need it to keep being called. A menu that got no sound does not wait for one.
Float cMainMenu::restFor() const
{
    if (!restsAs(typeid(cMainMenu)) || (ambientSound && !ambientStarted))
        return 0.0f;
    const cApplication* application = cApplication::getInstance();
    return application && application->isExitPending() ? 0.0f : viewRest();
}

// One handler serves the six buttons placed directly on the menu; the profiles button has
// onClickLayer(). Options opens as a modal dialog with the menu still shown, while the
// achievements, credits and further-games screens replace it.
void cMainMenu::onClick(cView* _sender)
{
    ENGINE_TRY
        cMainMenu* menu = getInstance();
        if (!menu || !_sender)
            return;
        if (_sender == menu->playButton) {
            menu->play();
        } else if (_sender == menu->optionsButton) {
            if (cOptions* options = cOptions::getInstance())
                options->showModal(menu, nullptr, nullptr);
        } else if (_sender == menu->exitButton) {
            cApplication::onAppFinish();
        } else if (_sender == menu->achivButton) {
            // The menu is hidden only when the target screen exists, as it is here and in the two
            // branches like it. Otherwise a click would hide the menu with nothing to take its
            // place.
            if (cAchivements* screen = cAchivements::getInstance()) {
                menu->hide();
                screen->showed();
            }
        } else if (_sender == menu->infoButton) {
            if (cCredits* screen = cCredits::getInstance()) {
                menu->hide();
                screen->show();
            }
        } else if (_sender == menu->moreGamesButton) {
            if (cMoreGames* screen = cMoreGames::getInstance()) {
                menu->hide();
                screen->show();
            }
        }
    ENGINE_CATCH("void cMainMenu::onClick(cView* _sender)")
}

// Tries the destinations in a fixed order: a saved level first, then the shop for a player whose
// comics state is not 0, and last the comics. A player with a save and a comics state of 1 is
// therefore asked about the save and does not go straight to the shop.
void cMainMenu::play()
{
    ENGINE_TRY
        if (cMenuLinks::isSaveGameExist && cMenuLinks::isSaveGameExist()) {
            cYesNo* dialog = new cYesNo(nullptr, "UI/YesNoContinue.xml");
            dialog->setOnYes(&onLoadGameYes);
            dialog->setOnNo(&onLoadGameNo);
            openDialog(dialog);
            // Keeps the menu from taking clicks under the question. Both onLoadGameYes() and
            // onLoadGameNo() enable it again.
            disable();
            // Yes is the likelier answer: the level's resources are read while the question is open.
            if (cGameModule* game = cGameModule::getInstance())
                game->startLoadingAhead();
            return;
        }
        cPlayer* player = cPlayer::getInstance();
        if (player && player->getComicsState() != 0) {
            startModule(cShopModule::getInstance());
            return;
        }
        // Has to come before the two link checks, since those links are answered by a comics
        // screen that exists.
        if (!cComics::exists())
            new cComics(0);
        if (cMenuLinks::isComicsFound && cMenuLinks::isComicsFound()) {
            startModule(cComicsModule::getInstance());
        } else if (cMenuLinks::fadeOutComics) {
            cMenuLinks::fadeOutComics();
        } else {
            // No comics screen to play or to fade out: its end comes at once,
            // and nothing else would delete it.
            cApplication::onComicsFinished();
            if (cComics* comics = cComics::getInstance())
                discard(comics);
        }
    ENGINE_CATCH("void cMainMenu::play()")
}

// Opens the profile selection. The check for an existing one keeps a repeated click from stacking
// a second selection on the first.
void cMainMenu::onClickLayer(cView* _sender)
{
    ENGINE_TRY
        cMainMenu* menu = getInstance();
        if (!menu || _sender != menu->profilesButton || cScrollableSelectProfile::exists())
            return;
        cScrollableSelectProfile* screen = new cScrollableSelectProfile();
        screen->setOnOk(&onUserOk);
        screen->setOnCancel(&onUserCancel);
        screen->hide();
        screen->showTransparently();
        screen->enable();
        // onUserOk() and onUserCancel() are the way back from this; a new way to close the
        // selection must enable the menu too.
        if (menu->isEnabled())
            menu->disable();
    ENGINE_CATCH("void cMainMenu::onClickLayer(cView* _sender)")
}

// Also called by the menu module once a profile is open, so it must work without a selection
// dialog before it. With no profile the menu is still enabled, but its name line keeps the old
// text.
void cMainMenu::onUserOk()
{
    ENGINE_TRY
        if (cMainMenu* menu = getInstance()) {
            menu->enable();
            if (cProfile* profile = cProfile::getInstance()) {
                // A copy, not a reference, because the profile it comes from may be deleted just
                // below while the name is still needed for the player and the label.
                const WString name = profile->getCurrentUser();
                if (!cPlayer::exists()) {
                    delete profile;
                    new cPlayer(name);
                }
                menu->profileText->setText(name);
            }
        }
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->updateTutorial();
    ENGINE_CATCH("void cMainMenu::onUserOk()")
}

// Undoes the disable() of onClickLayer() and leaves the name line as it is.
void cMainMenu::onUserCancel()
{
    ENGINE_TRY
        if (cMainMenu* menu = getInstance())
            menu->enable();
    ENGINE_CATCH("void cMainMenu::onUserCancel()")
}

void cMainMenu::onLoadGameYes(cView* _dialog)
{
    ENGINE_TRY
        if (_dialog)
            _dialog->discardTransparently();
        // Reverses the disable() that play() did when it opened the question.
        if (cMainMenu* menu = getInstance())
            menu->enable();
        startModule(cGameModule::getInstance());
    ENGINE_CATCH("void cMainMenu::onLoadGameYes(cView* _dialog)")
}

void cMainMenu::onLoadGameNo(cView* _dialog)
{
    ENGINE_TRY
        if (_dialog)
            _dialog->discardTransparently();
        // The save is dropped before the shop starts, so the module that follows does not begin
        // with the refused level still stored.
        if (cMenuLinks::deleteSaveGame)
            cMenuLinks::deleteSaveGame();
        if (cMainMenu* menu = getInstance())
            menu->enable();
        startModule(cShopModule::getInstance());
    ENGINE_CATCH("void cMainMenu::onLoadGameNo(cView* _dialog)")
}
