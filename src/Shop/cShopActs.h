#pragma once
// The story's progress on the shop screen: on each entry the current building
// rises stage by stage up to the player's stage, a finished pyramid plays its
// finale and brings the next element with the unlock-element panel, and the
// finished calendar sends the shop character away and starts the closing
// comics. Also the tips of the place buttons under the buildings. The shop
// reaches it through its links, which `install` sets.

#include "Tutorial/eTip.h"
#include "engine/util/Types.h"

namespace Engine {
class cView;
} // namespace Engine

class iPyramid;

class cShopActs {
public:
    static void install();

    // Every frame: starts the chain of builds once per entry.
    static void processActs();
    // A building's report; the last building is the calendar.
    static void onBuildStage(iPyramid* _building, Engine::UInt _built);
    static void onBuildPyramidStage(iPyramid* _pyramid, Engine::UInt _built);
    static void onBuildCalendarStage(iPyramid* _calendar, Engine::UInt _built);
    static void onEnemyAnimEnd(void* _data);
    static void onMedalApearShow(void* _data);
    static void showUnlockElementPanel(Engine::UInt _act);
    static void onUnlockElementOk(Engine::cView* _panel);
    // An upgrade a built house unlocked: announced like a new element, the
    // shop's buttons locked until its OK, so that nothing leaves the shop under it.
    static void showUnlockUpgradePanel(Engine::UInt _colour);
    static void onUnlockUpgradeOk(Engine::cView* _panel);
    static void onEnemyLeaves(void* _data);
    // Place buttons 0 to 2 stand under the pyramids, 3 under the calendar.
    static void onPlaceClick(Engine::cView* _sender);
    // A click on a pyramid's place or on one of its stages: the building's tip,
    // forced in the shop's tip view while nothing covers the shop.
    static void pyramidClick(iPyramid* _pyramid);

    // Stars the calendar still needs: what stages _built up to _stages of the
    // act cost, less what is earned; never below 0.
    static Engine::ULong missingStars(Engine::UInt _act, Engine::UInt _built, Engine::UInt _stages,
                                      Engine::ULong _earned);

    static constexpr Engine::Float kUnlockPanelDelay = 0.5f;
    static constexpr const char* kUnlockElementPanel = "Shop/UnlockElementPanel.xml";
    static constexpr const char* kUnlockUpgradePanel = "Shop/UnlockUpgradePanel.xml";

private:
    // The next earned stage, or the buttons back when none is left.
    static void buildNextOrUnlock(iPyramid* _building, Engine::UInt _built);
    static void calendarClick(iPyramid* _calendar);
    static Engine::Bool placeTipAllowed();
    static void showPlaceTip(eTip _tip);
    // An unforced tip in the shop's tip view when the shop takes input, the
    // scroll is away and the module is ready.
    static void offerShopTip(eTip _tip);
};
