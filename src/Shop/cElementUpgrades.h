#pragma once
// The element buttons of the shop as the way into item upgrades: a click flies
// the element's medal into the upgrade scroll, which then opens; closing the
// scroll flies it back. While the player browses, the elements with an
// affordable next step light up and the shop tip points at the last of them.
// `link` hooks these into the shop's links.

#include "Effects/cDynamicControl.h"
#include "Shop/cMirrorAnimPicture.h"

#include "engine/util/Types.h"

namespace Engine {
class cPyroEffect;
class cView;
} // namespace Engine

class cElementUpgrades {
public:
    using cMedal = cDynamicControl<cShop::cMirrorAnimPicture>;

    // Sets the shop's links that are still empty: the scroll, element clicks, tips.
    static void link();
    // Empties the links that `link` set.
    static void unlink();

    static void onElementButtonClick(Engine::cView* _sender);
    static void playMedalOpenEffect(Engine::UInt _color);
    static void onMedalEffectEnd(cMedal* _medal);
    static void playMedalCloseEffect(Engine::UInt _color);
    static void onCloseMedalEffectEnd(cMedal* _medal);
    static void updateTutorial();
    static void onCloseBuyTips(void* _data);

    // Whether the colour's next step can be bought with these stars now, by a
    // click on its element and the buy button of the scroll that opens.
    static Engine::Bool isUpgradable(Engine::UInt _color, Engine::Float _stars);
    // The colour's lighting, null until first shown.
    static Engine::cPyroEffect* getLighting(Engine::UInt _color);
};
