#pragma once
// The main menu: Play, Options, Achievements, further games, Info, Exit and
// the profile button beside the current player's name, two flares sweeping
// over the logo and a looping ambient sound while the menu exists. It decides
// where Play leads (the saved level, the shop or the opening comics) and it is
// what the profile dialogs return to.

#include "engine/Ui/cBack.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cTextAnimButton;
class cTextLine;
struct sSound;
} // namespace Engine

class cMaskedFlareEffect;

class cMainMenu : public Engine::cSingleton<cMainMenu>, public Engine::cBack {
public:
    using Engine::cSingleton<cMainMenu>::getInstance;

    cMainMenu(Engine::cView* _parent, const Engine::String& _path);
    // Stops and deletes the ambient sound.
    ~cMainMenu() noexcept override;

    void process() override;
    // Still once its ambient sound has started; an exit asked for comes as input.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;

    static void onClick(Engine::cView* _sender);
    static void onClickLayer(Engine::cView* _sender);
    // A profile was chosen or created: the menu is enabled and names the player.
    static void onUserOk();
    static void onUserCancel();
    static void onLoadGameYes(Engine::cView* _dialog);
    static void onLoadGameNo(Engine::cView* _dialog);

    Engine::cTextAnimButton* getPlayButton() const { return playButton; }
    Engine::cTextAnimButton* getOptionsButton() const { return optionsButton; }
    Engine::cTextAnimButton* getAchivButton() const { return achivButton; }
    Engine::cTextAnimButton* getMoreGamesButton() const { return moreGamesButton; }
    Engine::cTextAnimButton* getInfoButton() const { return infoButton; }
    Engine::cTextAnimButton* getProfilesButton() const { return profilesButton; }
    Engine::cTextAnimButton* getExitButton() const { return exitButton; }
    Engine::cTextLine* getProfileText() const { return profileText; }
    cMaskedFlareEffect* getVesperFlare() const { return vesperFlare; }
    cMaskedFlareEffect* getQuarryFlare() const { return quarryFlare; }
    Engine::sSound* getAmbientSound() const { return ambientSound; }

private:
    void play();

    Engine::cView* layer = nullptr;
    Engine::cTextAnimButton* playButton = nullptr;
    Engine::cTextAnimButton* optionsButton = nullptr;
    Engine::cTextAnimButton* achivButton = nullptr;
    cMaskedFlareEffect* vesperFlare = nullptr;
    cMaskedFlareEffect* quarryFlare = nullptr;
    Engine::cTextAnimButton* moreGamesButton = nullptr;
    Engine::cTextAnimButton* infoButton = nullptr;
    Engine::cTextLine* profileText = nullptr;
    Engine::cTextAnimButton* profilesButton = nullptr;
    Engine::cTextAnimButton* exitButton = nullptr;
    Engine::sSound* ambientSound = nullptr;
    Engine::Bool ambientStarted = false;
};
