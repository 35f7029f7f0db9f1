#pragma once
// The shop's tooltip for a house that shows without a price: while the pointer
// rests on such a house it fades in beside it and says what the house waits
// for (its piece, the house to build first, with that house's picture, or the
// houses on offer); it fades out when the pointer leaves. Layout: the shop
// document's "HouseTooltip".

#include "Shop/iHouse.h"
#include "engine/Ui/cBorder.h"

namespace Engine {
class cMultilineText;
class cPicture;
} // namespace Engine

class cShop;

class cHouseTip : public Engine::cBorder {
public:
    explicit cHouseTip(Engine::cView* _parent);
    ~cHouseTip() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;

    // One frame: follows the pointer over the shop's houses. `_quiet` fades the tip out
    // whatever lies under the pointer (the shop is locked or the scroll is open).
    void follow(const cShop& _shop, const Engine::Vector2& _cursor, Engine::Bool _quiet, Engine::Float _dt);
    // Gone at once, as on entering the shop.
    void reset();

    // The house that waits under the point, null for none.
    static const iHouse* waitingHouseAt(const cShop& _shop, const Engine::Vector2& _point);

    Engine::Float getTipAlpha() const { return tipAlpha; }
    const iHouse* getShownHouse() const { return shownHouse; }
    Engine::cMultilineText* getText() const { return text; }
    Engine::cPicture* getHousePicture() const { return picture; }

private:
    void showHouse(const cShop& _shop, const iHouse& _house, const Engine::Vector2& _cursor);

    Engine::cMultilineText* text = nullptr;
    Engine::cPicture* picture = nullptr;
    // Relative to the tip: the text alone, and the text beside the picture.
    Engine::Vector2 textHome;
    Engine::Vector2 textBeside;
    Engine::Vector2 offset;
    Engine::WString pieceKey = L"HouseWaitsPiece";
    Engine::WString houseKey = L"HouseWaitsHouse";
    Engine::WString groupKey = L"HouseWaitsOffer";
    Engine::Float fadeInTime = 1.0f;
    Engine::Float fadeOutTime = 0.5f;
    Engine::Bool laidOut = false;
    Engine::Float tipAlpha = 0.0f;
    const iHouse* shownHouse = nullptr;
    eHouseWait shownWait = eHouseWait::offered;
};
