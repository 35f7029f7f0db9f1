#pragma once
// What the shop screen sees of the upgrade scroll: a modal dialog that opens
// for one colour out of that colour's medal frame and can be removed at once.

#include "Common/cDialog.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

class iScroll : public cDialog, public Engine::cSingleton<iScroll> {
public:
    using Engine::cSingleton<iScroll>::getInstance;
    using Engine::cSingleton<iScroll>::exists;
    using cDialog::showModal;

    explicit iScroll(Engine::cView* _parent) : cDialog(_parent) {}
    ~iScroll() noexcept override = default;

    // The place and size of the current colour's medal frame.
    virtual const Engine::Vector2& getMedalPosition() = 0;
    virtual const Engine::Vector2& getMedalSize() = 0;
    virtual void showModal(Engine::UInt _color) = 0;
    virtual void closeImmediately() = 0;
    // Whether the scroll, opened for the colour, shows a step its buy button
    // buys with these stars: the only place a hint about the stars may lead to.
    virtual Engine::Bool opensOnAffordableStep(Engine::UInt _color, Engine::ULong _stars) const = 0;
};
