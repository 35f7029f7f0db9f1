#pragma once
// What the shop asks of screens that come after it (the upgrade scroll, the
// shop character, the houses and their panel, the act progress, the element
// upgrades), of the shared hearts button, of the level's save game and of the
// tutorials. Each owner sets its links while it lives; null means "not there",
// and the shop then behaves as if that part did not exist.

#include "engine/util/Types.h"

namespace Engine {
class cButtonPrototype;
class cControl;
class cView;
class cYesNo;
class iXML;
} // namespace Engine

class iHouse;
class iPyramid;

class cShopLinks {
public:
    // The upgrade scroll: made hidden under the shop, reached, closed at once.
    static inline Engine::cView* (*makeScroll)(Engine::cView* _shop) = nullptr;
    static inline Engine::cView* (*getScroll)() = nullptr;
    static inline void (*closeScroll)() = nullptr;

    // The shop character: moved under the shop or made there, then reloaded,
    // shown and set to its idle; the character; its idle with a fresh voice.
    static inline void (*prepareCharacter)(Engine::cView* _shop) = nullptr;
    static inline Engine::cControl* (*getCharacter)() = nullptr;
    static inline void (*playCharacter)() = nullptr;
    // Its idle without a fresh voice; its animation queued after a delay, with
    // the callback that runs once it has ended.
    static inline void (*restCharacter)() = nullptr;
    static inline void (*queueCharacterAnimation)(Engine::UInt _index, Engine::Float _delay, void (*_onEnd)(void*),
                                                  void* _data) = nullptr;

    // The unlock panel: the one that exists, a new one from its document with
    // its colour and act, and its fade-in after a delay.
    static inline Engine::cView* (*getUnlockPanel)() = nullptr;
    static inline Engine::cYesNo* (*makeUnlockPanel)(const char* _xml_name, Engine::UInt _color, Engine::Int _act) = nullptr;
    static inline void (*delayUnlockPanel)(Engine::cView* _panel, Engine::Float _delay) = nullptr;

    // A house of the shop's "Houses" node with its index, and the house panel.
    static inline iHouse* (*makeHouse)(Engine::cView* _shop, Engine::UInt _index, Engine::iXML* _node) = nullptr;
    static inline Engine::cView* (*makeHousePanel)(Engine::cView* _shop) = nullptr;

    // The shared hearts button, moved under the layer or made there; and its play.
    static inline Engine::cButtonPrototype* (*takeHeartsButton)(Engine::cView* _layer) = nullptr;
    static inline void (*playHearts)() = nullptr;

    // Deletes the level's save game, on disk or held by a write that failed.
    static inline void (*deleteSaveGame)() = nullptr;

    // Whether a tutorial tip is open.
    static inline Engine::Bool (*isTipOpen)() = nullptr;

    // The act progress: a building's report, the place buttons, the per-frame start of builds.
    static inline void (*onBuildStage)(iPyramid* _pyramid, Engine::UInt _built) = nullptr;
    static inline void (*onPlaceClick)(Engine::cView* _sender) = nullptr;
    static inline void (*processActs)() = nullptr;

    // The element upgrades: an element button's click and the shop's tips.
    static inline void (*onElementClick)(Engine::cView* _sender) = nullptr;
    static inline void (*updateTutorial)() = nullptr;
};
