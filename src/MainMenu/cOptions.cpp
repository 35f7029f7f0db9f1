/*
 * Fills the options dialog from the live sound and graphics state and passes the player's changes
 * back to them. While a slider moves, onScrollChange sends the value straight to the sound manager
 * and to the bar beside it, so the controls hold no state of their own that has to be applied
 * later. Opening the dialog reads everything afresh through update, and close writes the manager's
 * volumes to the settings and saves them. The handlers are static and find the dialog through its
 * singleton, so they test for null first. Without audio the stored volumes are shown and left as
 * they are.
 */
#include "MainMenu/cOptions.h"

#include "Common/UserFiles.h"
#include "Common/cApplication.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cSettings.h"
#include "engine/graphics/iGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

namespace {

// storedVolume reads from this section and close writes to it under the same "Sound" and "Music"
// names. Both sides must change together, or saved volumes would no longer be found.
const char* const kSoundSection = "Sound";
const char* const kGraphicsSection = "graphics";

// Without an audio output the manager holds no volumes worth showing or storing.
cSoundManager* enabledSounds()
{
    // A missing manager and a disabled one both come out as null, so callers need a single test.
    cSoundManager* sounds = cSoundManager::getInstance();
    return sounds && sounds->isEnabled() ? sounds : nullptr;
}

// Without an audio output the dialog shows the stored volumes, which the
// player gets back with a device; 0 would read as "muted".
Float storedVolume(const char* _name)
{
    // Starts at 0 so that the result is defined even when there are no settings to ask.
    Float value = 0.0f;
    if (cSettings* settings = cSettings::getInstance())
        settings->getPropertyT(kSoundSection, _name, value);
    return value;
}

Float soundVolume()
{
    cSoundManager* sounds = enabledSounds();
    return sounds ? sounds->soundVolume : storedVolume("Sound");
}

Float musicVolume()
{
    cSoundManager* sounds = enabledSounds();
    return sounds ? sounds->getMusicVolume() : storedVolume("Music");
}

Bool isFullscreen()
{
    iGraphics* graphics = iGraphics::getInstance();
    return graphics && graphics->isFullscreen();
}

void setBar(cProgressFloat* _bar, Float _value)
{
    // The value goes in first: progressChanged takes no argument and can only work from what the
    // bar already holds.
    _bar->progressCurrentValue = _value;
    _bar->progressChanged();
}

void moveSlider(cScrollBox* _slider, Float _value)
{
    // Same order as in setBar: placeSlider is given no value, so the new one must be stored before
    // it.
    _slider->value = _value;
    _slider->placeSlider();
}

// The application's hook gets this function and not a dialog pointer, so each call asks the
// singleton again for the dialog of the moment.
cDialog* liveOptions() { return cOptions::getInstance(); }

} // namespace

// The controls are made before the layout is loaded, because loadXML and placeVolumes use them
// without a null check.
cOptions::cOptions(cView* _parent, const String& _path) : cDialog(_parent)
{
    ENGINE_TRY
        okButton = new cTextAnimButton(this);
        soundSlider = new cScrollBox(this);
        musicSlider = new cScrollBox(this);
        soundBar = new cProgressFloat(this);
        musicBar = new cProgressFloat(this);
        fullscreenCheck = new cCheckButton(this);
        noSoundText = new cTextLine(this);
        okButton->setUnclickHandler(&onButtonClick);
        soundSlider->setChangeHandler(&onScrollChange);
        musicSlider->setChangeHandler(&onScrollChange);
        fullscreenCheck->setChangeHandler(&onFullscreenChange);
        iXML* document = cResourceManager::getInstance()->getXML(_path);
        loadXML(document);
        // Done with the document once loadXML has read it. The cast gives null for a null document
        // or one that is not a resource, and then nothing is released.
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
        // The exit question and the pause close the open dialog through this.
        cApplication::optionsHook = &liveOptions;
    ENGINE_CATCH("cOptions::cOptions(cView* _parent, const String& _path)")
}

cOptions::~cOptions() noexcept {}

void cOptions::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDialog::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "OkButton", okButton);
        UI::loadFromChild(xml_doc, "SoundVolume", soundSlider);
        UI::loadFromChild(xml_doc, "MusicVolume", musicSlider);
        UI::loadFromChild(xml_doc, "SoundFloat", soundBar);
        UI::loadFromChild(xml_doc, "MusicFloat", musicBar);
        UI::loadFromChild(xml_doc, "FullscreenCheck", fullscreenCheck);
        UI::loadFromChild(xml_doc, "NoSoundText", noSoundText);
        // Only the volumes are placed here; the full-screen box gets its state from update or
        // process.
        placeVolumes();
    ENGINE_CATCH("void cOptions::loadXML(iXML* xml_doc)")
}

void cOptions::placeVolumes()
{
    ENGINE_TRY
        moveSlider(musicSlider, musicVolume());
        moveSlider(soundSlider, soundVolume());
        // The bars are set here directly, so they are right whether or not moving a slider from
        // code calls onScrollChange.
        setBar(soundBar, soundVolume());
        setBar(musicBar, musicVolume());
        if (enabledSounds())
            noSoundText->hide();
        else
            noSoundText->show();
    ENGINE_CATCH("void cOptions::placeVolumes()")
}

void cOptions::update()
{
    ENGINE_TRY
        placeVolumes();
        fullscreenCheck->setChecked(isFullscreen());
    ENGINE_CATCH("void cOptions::update()")
}

void cOptions::process()
{
    ENGINE_TRY
        cDialog::process();
        // The box follows the mode actually in force, not the one requested, so it can differ from
        // the last click until the graphics have switched.
        fullscreenCheck->setChecked(isFullscreen());
    ENGINE_CATCH("void cOptions::process()")
}

void cOptions::show()
{
    ENGINE_TRY
        cDialog::show();
        // Runs at every opening, so volumes or a mode changed elsewhere since the last one show
        // up.
        update();
    ENGINE_CATCH("void cOptions::show()")
}

void cOptions::showTransparently()
{
    ENGINE_TRY
        cDialog::showTransparently();
        update();
    ENGINE_CATCH("void cOptions::showTransparently()")
}

void cOptions::close()
{
    ENGINE_TRY
        cDialog::close();
        cSettings* settings = cSettings::getInstance();
        if (!settings)
            return;
        // Without an audio output the volumes shown are not the player's:
        // storing them would overwrite the saved ones.
        if (enabledSounds()) {
            settings->setPropertyT(kSoundSection, "Music", musicVolume());
            settings->setPropertyT(kSoundSection, "Sound", soundVolume());
        }
        // Also reached without audio, because a full-screen choice made in this dialog still has
        // to be saved.
        saveUserFiles(SAVE_SETTINGS, "void cOptions::close()");
    ENGINE_CATCH("void cOptions::close()")
}

void cOptions::onButtonClick(cView* _sender)
{
    ENGINE_TRY
        cOptions* options = getInstance();
        if (options && _sender == options->okButton)
            options->close();
    ENGINE_CATCH("void cOptions::onButtonClick(cView* _sender)")
}

// A slider moved to 0.4 sets the manager's volume to 0.4 and the bar to 0.4, and close later reads
// that 0.4 back from the manager. Without audio only the bar moves, and nothing of it is stored.
void cOptions::onScrollChange(cScrollBox* _sender, Float _value)
{
    ENGINE_TRY
        cOptions* options = getInstance();
        if (!options)
            return;
        cSoundManager* sounds = enabledSounds();
        if (_sender == options->soundSlider) {
            if (sounds)
                sounds->soundVolume = _value;
            setBar(options->soundBar, _value);
        } else if (_sender == options->musicSlider) {
            if (sounds)
                sounds->setMusicVolume(_value);
            setBar(options->musicBar, _value);
        }
    ENGINE_CATCH("void cOptions::onScrollChange(cScrollBox* _sender, Float _value)")
}

void cOptions::onFullscreenChange(cView* _sender, Bool _checked)
{
    ENGINE_TRY
        cOptions* options = getInstance();
        iGraphics* graphics = iGraphics::getInstance();
        cSettings* settings = cSettings::getInstance();
        if (!options || _sender != options->fullscreenCheck)
            return;
        // Settings and graphics are tested separately: the choice is stored even when there are no
        // graphics to switch.
        if (settings)
            settings->setPropertyT(kGraphicsSection, "fullscreen", _checked);
        if (!graphics)
            return;
        graphics->requestReset(true);
        // Only a switch to a window can be refused. Ticking the box, or clearing it where a window
        // is possible, ends here with the request standing.
        if (graphics->canBeWindowed() || _checked)
            return;
        // The game stays full screen. The setting and the request go back too,
        // or the next start would open a window that does not fit and the reset
        // would stay pending.
        if (settings)
            settings->setPropertyT(kGraphicsSection, "fullscreen", true);
        graphics->requestReset(false);
        if (cApplication* application = cApplication::getInstance())
            application->holdCurrentView();
        cYesNo* dialog = new cYesNo(options, "UI/WindowCorrupted.xml");
        // Both answers call the same handler, so this dialog is a notice and not a choice.
        dialog->setOnYes(&cApplication::onExitCancel);
        dialog->setOnNo(&cApplication::onExitCancel);
        dialog->hide();
        dialog->enable();
        dialog->showTransparently();
        // The click has cleared the box although the mode did not change, so it is set again from
        // the graphics.
        options->fullscreenCheck->setChecked(graphics->isFullscreen());
    ENGINE_CATCH("void cOptions::onFullscreenChange(cView* _sender, Bool _checked)")
}
