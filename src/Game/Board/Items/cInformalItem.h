#pragma once
// The breakable blocker: a piece of its own look that can be neither swapped
// nor matched. It falls like any piece but stops dead, has no eyes, and leaves
// only when something destroys it.

#include "Game/Board/Items/cRollingItem.h"

class cInformalItem : public cRollingItem {
public:
    explicit cInformalItem(Engine::cView* _parent);
    cInformalItem(const cInformalItem& _item);
    ~cInformalItem() noexcept override;

    // As a rolling piece.
    Engine::Float restFor() const override;

    void clicked() override;
    void afterMoved() override;
    void openEyes() override;
    void closeEyes() override;
    cInformalItem* clone() override;
    void destroy() override;
};
