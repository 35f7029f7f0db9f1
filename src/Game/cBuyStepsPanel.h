#pragma once
// The panel in which the player pays stars for extra steps during a level: a
// caption with the price and the number of steps, the player's stars, a yes
// button that buys and a back button that closes. A purchase charges at once
// and sends a particle effect from the yes button to the time bar; the steps
// are added when it arrives. The panel is a root view, so it keeps its input
// while the level screen under it is disabled.

#include "engine/Ui/cBorder.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cAnimButton;
class cMultilineText;
} // namespace Engine

class cBuyStepsPanel : public Engine::cSingleton<cBuyStepsPanel>, public Engine::cBorder {
public:
    using fHideCallback = void (*)();
    using Engine::cSingleton<cBuyStepsPanel>::getInstance;

    // Loads "Game/BuyStepsPanel.xml".
    cBuyStepsPanel();
    ~cBuyStepsPanel() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    // The player's stars in the count text; the yes button enabled while they pay the cost.
    virtual void update();
    void showed() override;
    void hid() override;
    // How the level opens the panel: a fade in.
    virtual void showTransparently();
    // Every way of closing (back button, Escape, the application's pause) comes
    // here: Escape is released, the panel fades out and the hide callback runs.
    void hideTransparently();

    void setHideCallback(fHideCallback _callback) { hideCallback = _callback; }
    fHideCallback getHideCallback() const { return hideCallback; }

    Engine::cAnimButton* getBackButton() const { return backButton; }
    Engine::cAnimButton* getYesButton() const { return yesButton; }
    Engine::cMultilineText* getCaptionText() const { return captionText; }
    Engine::cMultilineText* getCountText() const { return countText; }
    const Engine::Float& getEffectMoveSpeed() const { return effectMoveSpeed; }
    const Engine::UInt& getStepsCount() const { return stepsCount; }
    const Engine::ULong& getCost() const { return cost; }

    // Release handler of the back button.
    static void onClick(Engine::cView* _self);
    // Release handler of the yes button: the purchase.
    static void onBtnClick(Engine::cView* _self);
    static void onEscape(Engine::cView* _self);
    // The steps' arrival at the time bar; `data` is a heap UInt of steps, freed here.
    static void onEffect(void* data);

private:
    // Escape closes; Enter and Space buy, as in every question.
    void bindKeys();
    void unbindKeys();

    Engine::cAnimButton* backButton = nullptr;
    Engine::cAnimButton* yesButton = nullptr;
    fHideCallback hideCallback = nullptr;
    Engine::Float effectMoveSpeed = 500.0f;
    Engine::UInt stepsCount = 0;
    Engine::ULong cost = 0;
    Engine::cMultilineText* captionText = nullptr;
    Engine::cMultilineText* countText = nullptr;
    Engine::WString countTemplate;
    Engine::Bool keysBound = false;
};
