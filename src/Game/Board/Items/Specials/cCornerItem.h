#pragma once
// A piece whose match may bend: it matches when it and the runs of its colour
// leaving it in all four directions hold the match length together, so an L,
// a T, a cross or a straight line through it all count. Runs that only pass
// through it go straight on, as through any piece.

#include "Game/Board/Items/Specials/cDraggingItem.h"

class cMatchGraph;

class cCornerItem : public cDraggingItem {
public:
    explicit cCornerItem(Engine::cView* _parent);
    cCornerItem(const cCornerItem& _item);
    ~cCornerItem() noexcept override;

    // As a held piece: the bent match adds nothing that moves.
    Engine::Float restFor() const override;

    void checkTutorialShow() override;
    cCornerItem* clone() override;
    void reshowTutorial() override;
    Engine::Bool checkMatch(cMatchGraph* _match) override;

    // Lets each neighbour from `_first` direction on that matches `_corner`
    // continue its run into `_graph`.
    static void collectRuns(cItem& _corner, Engine::UInt _first, cMatchGraph& _graph);
};
