#pragma once
// The panel that asks for a house's price: yes, which reads as the price in
// stars, pays and builds the selected house; no cancels the selection. While
// it is shown Enter and Space answer yes and Escape no, as in every question.
// One exists, under the shop screen.

#include "Shop/cPriceTag.h"

#include "engine/Ui/cBorder.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class cAnimButton;
class cPicture;
class cTextAnimButton;
class cTextLine;
} // namespace Engine

class cHousePanel : public Engine::cSingleton<cHousePanel>, public Engine::cBorder {
public:
    using Engine::cSingleton<cHousePanel>::getInstance;

    explicit cHousePanel(Engine::cView* _parent);
    ~cHousePanel() noexcept override;

    // The shop's way of making its panel.
    static Engine::cView* make(Engine::cView* _shop);

    void loadXML(Engine::iXML* xml_doc) override;
    void showed() override;
    void hid() override;
    void showPanel(Engine::UInt _index);
    // Takes the price and type of the shop's house with that index.
    void setHouse(Engine::UInt _index);
    void hidePanel();

    static void onYes(Engine::cView* _sender);
    static void onNo(Engine::cView* _sender);

    Engine::UInt getCost() const { return cost; }
    Engine::cTextAnimButton* getYesButton() const { return yesButton; }
    Engine::cAnimButton* getNoButton() const { return noButton; }
    Engine::cTextLine* getTextType0() const { return textType0; }
    Engine::cTextLine* getTextType1() const { return textType1; }
    Engine::cPicture* getYesStar() const { return price.getStar(); }

private:
    Engine::cTextAnimButton* yesButton = nullptr;
    // The yes button reads as the price in stars.
    cPriceTag price;
    Engine::cAnimButton* noButton = nullptr;
    Engine::UInt cost = 0;
    Engine::UInt color = 0;
    Engine::UInt level = 0;
    Engine::UInt upgrade = 0;
    std::vector<Engine::cPicture*> elementFaces;
    Engine::cTextLine* textType0 = nullptr;
    Engine::cTextLine* textType1 = nullptr;
};
