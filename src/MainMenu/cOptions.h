#pragma once
// The options dialog: sliders for the sound and music volumes, each with a bar
// showing its value, a full-screen box and OK. Volumes change while a slider
// moves and are stored in the settings when the dialog closes; the box stores
// its choice at once and asks the graphics to change mode. One class for the
// menu's and the level's options, each module with its own layout; each
// module discards its own.

#include "Common/cDialog.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cCheckButton;
class cProgressFloat;
class cScrollBox;
class cTextAnimButton;
class cTextLine;
} // namespace Engine

class cOptions : public Engine::cSingleton<cOptions>, public cDialog {
public:
    using Engine::cSingleton<cOptions>::getInstance;

    cOptions(Engine::cView* _parent, const Engine::String& _path);
    ~cOptions() noexcept override;

    // Keeps the full-screen box equal to the graphics' mode (Alt+Enter, maximising).
    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void show() override;
    void showTransparently() override;
    // Gives the owner back, then stores both volumes and saves the settings.
    void close() override;
    // Sets every control from the volumes and the graphics' mode.
    virtual void update();

    static void onButtonClick(Engine::cView* _sender);
    static void onScrollChange(Engine::cScrollBox* _sender, Engine::Float _value);
    static void onFullscreenChange(Engine::cView* _sender, Engine::Bool _checked);

    Engine::cTextAnimButton* getOkButton() const { return okButton; }
    Engine::cScrollBox* getSoundSlider() const { return soundSlider; }
    Engine::cScrollBox* getMusicSlider() const { return musicSlider; }
    Engine::cProgressFloat* getSoundBar() const { return soundBar; }
    Engine::cProgressFloat* getMusicBar() const { return musicBar; }
    Engine::cCheckButton* getFullscreenCheck() const { return fullscreenCheck; }
    // Says that there is no sound device; shown only then.
    Engine::cTextLine* getNoSoundText() const { return noSoundText; }

private:
    void placeVolumes();

    Engine::cTextAnimButton* okButton = nullptr;
    Engine::cScrollBox* soundSlider = nullptr;
    Engine::cScrollBox* musicSlider = nullptr;
    Engine::cProgressFloat* soundBar = nullptr;
    Engine::cProgressFloat* musicBar = nullptr;
    Engine::cCheckButton* fullscreenCheck = nullptr;
    Engine::cTextLine* noSoundText = nullptr;
};
