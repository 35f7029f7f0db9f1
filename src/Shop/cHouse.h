#pragma once
// A house the player buys with stars: pictures, the effects behind it and a
// build button. Type-0 houses are offered first and vanish once built; type-1
// houses are offered when every type-0 house stands and show once built. A
// selected house blinks while the house panel asks for its price.

#include "Shop/cPriceTag.h"
#include "Shop/iHouse.h"
#include "engine/Ui/cControl.h"
#include "engine/util/Vector.h"

#include <vector>

namespace Engine {
class cButtonPrototype;
class cPyroEffect;
class cTextAnimButton;
} // namespace Engine

class cShop;

class cHouse : public Engine::cControl, public iHouse {
public:
    static constexpr Engine::UInt kNoHouse = 100000;

    // Set by whoever announces unlocked upgrades; null announces nothing.
    static inline void (*announceUpgrade)(Engine::UInt _color) = nullptr;

    // Reads built and grouped from the player.
    cHouse(Engine::cView* _parent, Engine::UInt _index);
    ~cHouse() noexcept override;

    // The shop's way of making a house from its node.
    static iHouse* make(Engine::cView* _shop, Engine::UInt _index, Engine::iXML* _node);

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;

    Engine::UInt getIndex() const override { return index; }
    void update(const Engine::Bool& _offer) override;
    Engine::Bool isGrupped() const override { return grouped; }
    Engine::Bool isBuilded() const override { return built; }
    void updateHouseBuilded() override;
    Engine::UInt getHouseColor() const override { return houseColor; }
    Engine::UInt getHouseLevel() const override { return houseLevel; }
    Engine::UInt getHouseUpgrade() const override { return houseUpgrade; }
    const Engine::WString& getNumberString() const override { return numberString; }
    void setBuildButtonEnabled(Engine::Bool _enabled) override;
    eHouseWait getWait() const override { return wait; }
    Engine::UInt getNeedHouse() const override { return needHouse; }
    const Engine::String& getPictureName() const override { return pictureName; }
    Engine::Bool showsPictureAt(const Engine::Vector2& _point) const override;

    void setGroupped(Engine::Bool _set);
    void hovered();
    void unhovered();
    void showPictures();
    void hidePictures();
    // The blink goes on from the time reached so far.
    void startPicturesBlinkEffect(Engine::Bool _start);
    void build();

    static void onBuildClick(Engine::cView* _sender);
    static void onHouseClick(Engine::cView* _sender);

    Engine::UInt getHouseType() const { return houseType; }
    Engine::UInt getStarsCost() const { return starsCost; }
    Engine::Bool isSelected() const { return selected; }
    Engine::Bool isBlinking() const { return blinking; }
    Engine::Float getBlinkAlpha() const { return blinkAlpha; }
    Engine::cTextAnimButton* getBuildButton() const { return buildButton; }
    const std::vector<Engine::cButtonPrototype*>& getPictures() const { return pictures; }
    const std::vector<Engine::cPyroEffect*>& getBackEffects() const { return backEffects; }

private:
    static cShop* shop();
    // Whether the house that must stand first is still missing.
    Engine::Bool waitsForNeedHouse() const;
    void offer();
    // What keeps the unbuilt house from being offered, in the order the rules ask.
    eHouseWait findWait(Engine::Bool _colorAvailable, Engine::Bool _offer) const;

    Engine::UInt index;
    Engine::Bool built = false;
    Engine::Bool grouped = false;
    Engine::Bool selected = false;
    Engine::UInt houseType = 0;
    Engine::UInt houseColor = 0;
    Engine::UInt houseLevel = 0;
    Engine::UInt houseUpgrade = 0;
    Engine::UInt starsCost = 0;
    Engine::UInt needColor = 100001;
    Engine::UInt needHouse = kNoHouse;
    Engine::cTextAnimButton* buildButton = nullptr;
    // The build button reads as the price in stars.
    cPriceTag price;
    Engine::Vector2 buildButtonPosition;
    Engine::WString numberString;
    Engine::String pictureName;
    eHouseWait wait = eHouseWait::offered;
    std::vector<Engine::cButtonPrototype*> pictures;
    std::vector<Engine::cPyroEffect*> backEffects;
    Engine::Bool blinking = false;
    Engine::Float blinkAlpha = 1.0f;
    Engine::Float blinkLow = 0.0f;
    Engine::Float blinkHigh = 1.0f;
    Engine::Bool blinkRising = false;
    Engine::Float blinkPeriod = 1.0f;
    Engine::Float blinkTime = 0.0f;
};
