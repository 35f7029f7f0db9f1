#pragma once
// The corner piece that takes on its neighbours' colours: it tries the colour
// of each neighbour in turn and matches every colour that completes a corner
// shape around it, each shape added to the match as its own graph. Outside its
// match search it keeps the colour it was made with.

#include "Game/Board/Items/Specials/cDraggingItem.h"

class cMatchGraph;

class cCornerUniversalItem : public cDraggingItem {
public:
    using cItem::match;

    explicit cCornerUniversalItem(Engine::cView* _parent);
    cCornerUniversalItem(const cCornerUniversalItem& _item);
    ~cCornerUniversalItem() noexcept override;

    // As a held piece: the borrowed colours add nothing that moves.
    Engine::Float restFor() const override;

    void checkTutorialShow() override;
    cDraggingItem* clone() override;
    void reshowTutorial() override;
    void match() override;
    Engine::Bool checkMatch(cMatchGraph* _match) override;
};
