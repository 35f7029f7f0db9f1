#pragma once
// The level's shop for extra time: a list of pack buttons, each adding some
// time for a price in stars, the player's stars in a counter and a back button.
// A purchase takes the stars at once and flies an effect from the pack to the
// time bar; the time is added when it arrives. Packs the player cannot afford
// are disabled whenever the dialog is shown, enabled, loaded or a pack pressed.

#include "Common/cDialog.h"

#include "engine/util/cSingleton.h"

#include <map>

namespace Engine {
class cTextAnimButton;
}

class cCurrencyText;
class cScrollableList;

class cBuyTimeDialog : public cDialog, public Engine::cSingleton<cBuyTimeDialog> {
public:
    using Engine::cSingleton<cBuyTimeDialog>::getInstance;

    struct sPack {
        Engine::UInt Packs = 0;
        Engine::ULong Price = 0;
    };

    // Loads "Game/BuyTimeDialog.xml".
    explicit cBuyTimeDialog(Engine::cView* _parent);
    ~cBuyTimeDialog() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void show() override;
    // A click outside does not close this dialog.
    void closedByMouse() override;
    virtual void updatePacks();

    static void onButton(Engine::cView* _self);
    // A pack's arrival at the time bar; `data` is a heap UInt of time units, freed here.
    static void onEffect(void* data);

    Engine::cTextAnimButton* getBackButton() const { return BackButton; }
    cScrollableList* getList() const { return List; }
    cCurrencyText* getCoinsText() const { return CoinsText; }
    const std::map<Engine::cView*, sPack>& getPacks() const { return packs; }
    Engine::Float getEffectMoveSpeed() const { return EffectMoveSpeed; }

private:
    void buy(Engine::cView* _button, const sPack& _pack);

    Engine::cTextAnimButton* BackButton = nullptr;
    std::map<Engine::cView*, sPack> packs;
    cScrollableList* List = nullptr;
    cCurrencyText* CoinsText = nullptr;
    Engine::Float EffectMoveSpeed = 500.0f;
};
