#pragma once
// The upgrade scroll of the shop: two rolls grow out of the colour's medal,
// unroll the parchment, and show per level of the colour its medal, and for
// the selected step its caption, text, scheme, clip and the buy button. Back
// rolls it up again, after which the shop flies the medal home.
//
// Its phases are the tasks of its personage: growing, unrolling, open (no
// task), rolling up. The layout is "Shop/Scroll.xml".

#include "Shop/cPriceTag.h"
#include "Shop/iScroll.h"
#include "Tutorial/cVideoTutorial.h"

#include "engine/Ui/cPersonage.h"
#include "engine/Ui/cState.h"

#include <vector>

namespace Engine {
class cAnimButton;
class cBorder;
class cButtonPrototype;
class cMultilineText;
class cPicture;
class cProgressFloat;
class cPyroEffect;
class cTextAnimButton;
class cTextLine;
} // namespace Engine

template <class _BaseClass>
class cAnimatedControl;
class cUpgradeMedal;
struct sUpgradeData;

struct sUpgradeInfo {
    Engine::WString text;
    Engine::WString caption;
    Engine::String scheme;
    sVideoState video;
};

struct sUpgradeLevel {
    std::vector<sUpgradeInfo> upgrades;
    // The level's medal ("Button") and the cover shown while it cannot be bought ("ButtonDisable").
    cUpgradeMedal* medal = nullptr;
    cUpgradeMedal* coverMedal = nullptr;
    Engine::UInt maxUpgrade = 0;
};

struct sUpgradeColor {
    std::vector<sUpgradeLevel> levels;
    Engine::cBorder* medalFrame = nullptr;
    Engine::UInt lastLevel = 2;
};

class cScroll : public Engine::cPersonage, public iScroll {
public:
    // A roll's phase runs while its duration is above 0.
    struct sRoll {
        Engine::cControl* view = nullptr;
        Engine::Float elapsed = 0.0f;
        Engine::Float duration = 0.0f;
        Engine::Vector2 homePosition;
        Engine::Vector2 homeSize;
        Engine::Vector2 startPosition;
        Engine::Vector2 way;
    };

    static constexpr Engine::UInt kColors = 6;
    static constexpr Engine::UInt kLevels = 3;
    static constexpr Engine::UInt kBuildButtons = 5;

    // Builds the controls and loads "Shop/Scroll.xml".
    explicit cScroll(Engine::cView* _parent);
    ~cScroll() noexcept override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void close() override;

    const Engine::Vector2& getMedalPosition() override;
    const Engine::Vector2& getMedalSize() override;
    void showModal(Engine::UInt _color) override;
    void closeImmediately() override;

    virtual void showModal(Engine::cView* _owner);
    virtual void selectLevel(Engine::UInt _level, Engine::Int _upgrade);
    virtual Engine::Bool upgradeItem();
    virtual void update();
    virtual void updateTutorial();
    virtual const sUpgradeColor& getColorUpgrades(const Engine::UInt& _color) const;
    // The level whose next step is cheapest among the available levels and the first closed one.
    Engine::UInt chooseLevel() const { return chooseLevel(color); }
    Engine::UInt chooseLevel(Engine::UInt _color) const;
    Engine::Bool opensOnAffordableStep(Engine::UInt _color, Engine::ULong _stars) const override;

    static void onButton(Engine::cView* _sender);
    static void onMedalClick(Engine::cView* _sender);

    static void taskScaleScrollsEnd(void* _data);
    static Engine::Bool taskScaleScrollsProc(void* _data);
    static void taskOpenScrollEnd(void* _data);
    static Engine::Bool taskOpenScrollProc(void* _data);
    static void taskFadeOffStart(void* _data);
    static Engine::Bool taskFadeOffProc(void* _data);
    static void taskFadeOffEnd(void* _data);

    // What the shop does once the scroll has rolled up: fly the colour's medal home.
    static inline void (*onRolledUp)(Engine::UInt _color) = nullptr;

    // Read by tests and the shop.
    Engine::Bool isBusy() const { return task != nullptr; }
    const sRoll& getLeftRoll() const { return leftRoll; }
    const sRoll& getRightRoll() const { return rightRoll; }
    Engine::cProgressFloat* getScrollBack() const { return scrollBack; }
    Engine::cAnimButton* getBackButton() const { return backButton; }
    Engine::cTextAnimButton* getBuyButton() const { return buyButton; }
    cVideoTutorial* getVideo() const { return video; }
    Engine::cTextLine* getCaptionText() const { return captionText; }
    Engine::cMultilineText* getInfoText() const { return infoText; }
    Engine::cPicture* getScheme() const { return scheme; }
    Engine::UInt getCurrentColor() const { return color; }
    Engine::UInt getSelectedLevel() const { return selectedLevel; }
    Engine::Int getSelectedUpgrade() const { return selectedUpgrade; }
    Engine::Float getScaleDuration() const { return scaleDuration; }
    Engine::Float getOpenSpeed() const { return openSpeed; }
    Engine::Float getFadeOffTime() const { return fadeOffTime; }
    const std::vector<Engine::cTextAnimButton*>& getBuildButtons() const { return buildButtons; }
    // The picture of the house each build button stands for.
    const std::vector<Engine::cPicture*>& getBuildPictures() const { return buildPictures; }
    Engine::cMultilineText* getBuildButtonText() const { return buildButtonText; }
    cAnimatedControl<Engine::cPyroEffect>* getCursor() const { return cursor; }

protected:
    void loadUpgrades(Engine::iXML* xml_doc);
    void loadLevel(sUpgradeLevel& _level, Engine::UInt _index, Engine::iXML* _node);
    // The parts that only show while the scroll is open, hidden.
    void hideParts();
    // The parchment between the rolls, and what it holds where both rolls have
    // passed it, at that alpha (the roll-up fades it).
    void showUnrolled(Engine::Float _alpha = 1.0f);
    // Calls `_apply` with every part the parchment holds: texts, buttons, the
    // scheme, the cursor and the colour's medals.
    template <class F>
    void forEachHeldPart(F _apply);
    cUpgradeMedal* loadMedal(Engine::iXML* _node, const char* _tag, Engine::UInt _level);

    // The player's records and the rules for a colour, by default the scroll's.
    Engine::Bool isAvailable(Engine::UInt _level) const { return isAvailable(color, _level); }
    Engine::Bool isAvailable(Engine::UInt _color, Engine::UInt _level) const;
    Engine::UInt currentUpgrade(Engine::UInt _level) const { return currentUpgrade(color, _level); }
    Engine::UInt currentUpgrade(Engine::UInt _color, Engine::UInt _level) const;
    Engine::UInt builtHouses(Engine::UInt _level, Engine::UInt _upgrade) const
    {
        return builtHouses(color, _level, _upgrade);
    }
    Engine::UInt builtHouses(Engine::UInt _color, Engine::UInt _level, Engine::UInt _upgrade) const;
    const sUpgradeData& stepData(Engine::UInt _level, Engine::UInt _upgrade) const
    {
        return stepData(color, _level, _upgrade);
    }
    const sUpgradeData& stepData(Engine::UInt _color, Engine::UInt _level, Engine::UInt _upgrade) const;
    static Engine::cPicture* lockOf(cUpgradeMedal* _medal, Engine::UInt _upgrade);

    // The buy button's click: the locked tip, or the purchase with its tips and sounds.
    void buy();
    // False, with the counter's not-enough animation, when the stars do not reach the price.
    Engine::Bool spendStars(Engine::ULong _price, Engine::Bool _sound);
    void markAllItemsUpgraded();
    void updateMedals();
    void showBuyButton(const Engine::cState& _look, Engine::ULong _price, Engine::Bool _enabled);
    // One disabled button per unbuilt house the step waits for, as many as there
    // are buttons: the house's number text beside the house's picture.
    void showBuildButtons(Engine::UInt _level, Engine::UInt _upgrade);

    Engine::Float fadeElapsed = 0.0f;
    Engine::Float scaleDuration = 0.3f;
    Engine::Float openSpeed = 2000.0f;
    Engine::Float fadeOffTime = 0.3f;
    Engine::Vector2 leftStartOffset;
    Engine::Vector2 rightStartOffset;
    sRoll leftRoll;
    sRoll rightRoll;
    std::vector<sUpgradeColor> colors;
    Engine::cProgressFloat* scrollBack = nullptr;
    Engine::UInt color = 0;
    Engine::UInt selectedLevel = 0;
    Engine::Int selectedUpgrade = -1;
    Engine::cAnimButton* backButton = nullptr;
    Engine::cTextAnimButton* buyButton = nullptr;
    Engine::cState buyStateNormal;
    Engine::cState buyStateLocked;
    // The look of a step the player may buy but cannot pay yet; without one in
    // the layout such a step looks as any other that can be bought.
    Engine::cState buyStateShort;
    Engine::Bool hasShortLook = false;
    Engine::cMultilineText* infoText = nullptr;
    Engine::cTextLine* captionText = nullptr;
    Engine::cMultilineText* buildButtonText = nullptr;
    cVideoTutorial* video = nullptr;
    cAnimatedControl<Engine::cPyroEffect>* cursor = nullptr;
    Engine::cPicture* scheme = nullptr;
    Engine::String defaultScheme;
    Engine::Vector2 buyButtonHome;
    std::vector<Engine::cTextAnimButton*> buildButtons;
    std::vector<Engine::cPicture*> buildPictures;
    // Each build button and the buy button read as a price in stars.
    std::vector<cPriceTag> buildPrices;
    cPriceTag buyPrice;
    Engine::Vector2 buildButtonsPosition;
    Engine::Vector2 buildButtonsStep;
    Engine::Float buildButtonsDeep = 0.0f;
};
