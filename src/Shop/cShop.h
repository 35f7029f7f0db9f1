#pragma once
// The shop screen between levels: six element buttons that bob over their
// shadows, one building per act (pyramids, then the calendar), the calendar in
// one piece once the story is done, the stars and scores counters, the menu
// and hearts buttons, the photo, and the shop character's tooltip. It lives
// from the shop module's first entry to the end and shows the player's
// progress anew on every entry (`resetShop`).

#include "engine/Ui/cBack.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class cAnimButton;
class cBorder;
class cButtonPrototype;
class cPicture;
class cPyroEffect;
} // namespace Engine

class cCompositeButton;
class cCurrencyText;
class cHouseTip;
class cPhotoView;
class iHouse;
class iPyramid;

class cShop : public Engine::cSingleton<cShop>, public Engine::cBack {
public:
    class cUnbrokenCalendar;
    class cMirrorAnimPicture;

    static constexpr Engine::UInt kElements = 6;
    static constexpr Engine::UInt kPlaceButtons = 4;

    using Engine::cSingleton<cShop>::getInstance;

    // Builds every child and loads "Shop/Shop.xml".
    explicit cShop(Engine::cView* _parent);
    // A failure here is logged: the single-instance base's destructor cannot throw.
    ~cShop() noexcept override;

    void process() override;
    void lock() override;
    void unlock() override;
    void loadXML(Engine::iXML* xml_doc) override;
    // Leaving the shop: closes a tip, makes the counters' values the last ones, saves.
    void hid() override;
    // Shows the screen and takes the hearts button into the controls layer.
    virtual void showShop();

    // Shows the player's progress on entering the shop.
    void resetShop();
    // The counters count to the player's values; the houses regroup.
    void update();
    // The element's button, or its soul while the element is not available.
    void displayElement(Engine::UInt _color, Engine::Bool _visible);
    // Decides which houses are offered for building.
    void regroupHouses();
    // Built houses of that colour, level and upgrade.
    Engine::UInt countHouses(Engine::UInt _color, Engine::UInt _level, Engine::UInt _upgrade) const;
    // The house whose node has that index, null for none.
    iHouse* findHouse(Engine::UInt _index) const;

    void lockAllButtons();
    void unlockAllButtons();
    void lockBuildButtons();
    void unlockBuildButtons();
    void lockElemButtons();
    void unlockElemButtons();
    void playNotEnoughStarsAnimation();

    static void onButtonClick(Engine::cView* _sender);
    static void onButtonFotoClick(Engine::cView* _sender);
    static void onButtonFotoPictureClick(Engine::cView* _sender);
    static void onElementButtonClick(Engine::cView* _sender);
    static void onPyramidPlaceClick(Engine::cView* _sender);
    static void onCalendarPlaceClick(Engine::cView* _sender);
    static void onBuildPyramidStage(iPyramid* _pyramid, Engine::UInt _built);
    static void onBuildCalendarStage(iPyramid* _pyramid, Engine::UInt _built);

    const std::vector<iPyramid*>& getPyramids() const { return pyramids; }
    iPyramid* getCurrentPyramid() const { return currentPyramid; }
    cUnbrokenCalendar* getUnbrokenCalendar() const { return unbrokenCalendar; }
    Engine::UInt getStagesToBuild() const { return stagesToBuild; }
    void setStagesToBuild(Engine::UInt _stages) { stagesToBuild = _stages; }
    Engine::Bool isFinaleOwed() const { return finaleOwed; }
    void setFinaleOwed(Engine::Bool _owed) { finaleOwed = _owed; }
    Engine::cView* getUpgradePanel() const { return upgradePanel; }
    void setUpgradePanel(Engine::cView* _panel) { upgradePanel = _panel; }
    Engine::cBack* getControlsLayer() const { return controlsLayer; }
    Engine::cAnimButton* getMenuButton() const { return menuButton; }
    Engine::cAnimButton* getPhotoButton() const { return photoButton; }
    cPhotoView* getPhotoPicture() const { return photoPicture; }
    cCurrencyText* getStarsText() const { return starsText; }
    cCurrencyText* getScoresText() const { return scoresText; }
    Engine::cBorder* getTooltip() const { return tooltip; }
    Engine::Float getTooltipAlpha() const { return tooltipAlpha; }
    cHouseTip* getHouseTip() const { return houseTip; }
    cCompositeButton* getElementButton(Engine::UInt _color) const { return elementButtons[_color]; }
    Engine::cPicture* getElementShadow(Engine::UInt _color) const { return elementShadows[_color]; }
    Engine::cPyroEffect* getElementSoul(Engine::UInt _color) const { return elementSouls[_color]; }
    const Engine::Vector2& getElementBase(Engine::UInt _color) const { return elementBase[_color]; }
    Engine::Float getElementPhase(Engine::UInt _color) const { return elementPhase[_color]; }
    Engine::Float getIdolSpeed() const { return idolSpeed; }
    Engine::Float getIdolAmplitude() const { return idolAmplitude; }
    Engine::Float getFlyscoreTime() const { return flyscoreTime; }
    Engine::UInt getMaxHousesInGroup() const { return maxHousesInGroup; }
    Engine::UInt getGroupedHouses() const { return groupedHouses; }
    Engine::UInt getHouseNodeCount() const { return houseNodeCount; }
    const std::vector<iHouse*>& getHouses() const { return houses; }
    // The shop takes the house over as a child view when it is one.
    void addHouse(iHouse* _house) { houses.push_back(_house); }
    Engine::cPicture* getNibiruShadow() const { return nibiruShadow; }
    Engine::cButtonPrototype* getPlaceButton(Engine::UInt _index) const { return placeButtons[_index]; }

    // Selected house, set by the houses and their panel.
    Engine::UInt selectedHouse = 0;
    Engine::Bool houseSelected = false;

protected:
    void takeHeartsButton();
    void loadElement(Engine::UInt _color, Engine::iXML* _node);
    void loadPyramids(Engine::iXML* xml_doc);
    void loadHouses(Engine::iXML* xml_doc);
    void processTooltip(Engine::Float _dt);
    void processHouseTip(Engine::Float _dt);
    // The counters' values become the last ones of the player.
    static void keepLastValues();

    std::vector<iHouse*> houses;
    Engine::UInt houseNodeCount = 0;
    Engine::cView* housePanel = nullptr;
    Engine::cBack* controlsLayer = nullptr;
    Engine::cAnimButton* menuButton = nullptr;
    Engine::cAnimButton* photoButton = nullptr;
    cPhotoView* photoPicture = nullptr;
    Engine::cButtonPrototype* heartsButton = nullptr;
    cCurrencyText* starsText = nullptr;
    cCurrencyText* scoresText = nullptr;
    Engine::cBorder* tooltip = nullptr;
    Engine::Float tooltipAlpha = 0.0f;
    // The name comes up once the pointer has moved onto the character while the
    // shop takes input: a pointer left resting there by a click on a panel
    // over it (a notice's OK) does not bring it.
    Engine::Bool characterHovered = false;
    Engine::Vector2 tooltipCursor{-1.0f, -1.0f};
    cHouseTip* houseTip = nullptr;
    iPyramid* currentPyramid = nullptr;
    std::vector<iPyramid*> pyramids;
    cUnbrokenCalendar* unbrokenCalendar = nullptr;
    cCompositeButton* elementButtons[kElements] = {};
    Engine::cPicture* elementShadows[kElements] = {};
    Engine::cPyroEffect* elementSouls[kElements] = {};
    Engine::Vector2 elementBase[kElements];
    Engine::Vector2 shadowPosition[kElements];
    Engine::Vector2 shadowSize[kElements];
    Engine::Float elementPhase[kElements] = {};
    Engine::Float idolSpeed = 1.0f;
    Engine::Float idolTime = 0.0f;
    Engine::Float idolAmplitude = 3.0f;
    Engine::UInt stagesToBuild = 0;
    // Every stage of the current building recorded, its act still open: the
    // last build was saved when it began and the game ended before its end
    // report (a quit, a lost focus). The shop runs the finale on entering.
    Engine::Bool finaleOwed = false;
    Engine::Float flyscoreTime = 2.0f;
    Engine::cView* upgradePanel = nullptr;
    Engine::UInt groupedHouses = 0;
    Engine::UInt maxHousesInGroup = 5;
    Engine::cPicture* nibiruShadow = nullptr;
    Engine::Float starsVolume = 1.0f;
    Engine::cButtonPrototype* placeButtons[kPlaceButtons] = {};
};
