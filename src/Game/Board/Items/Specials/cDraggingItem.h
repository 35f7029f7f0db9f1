#pragma once
// The piece the player moves: pressed, it is held above its neighbours; once
// the cursor has gone farther from the press point than its threshold (a
// fraction of half the cell diagonal), the neighbour whose direction lies
// within a quarter turn of the drag receives the swap. A drag towards no
// neighbour sends the piece back with the "can't move" sound. Every plain
// piece is one, and most special pieces build on it.

#include "Game/Board/Items/cRollingItem.h"

class cDraggingItem : public cRollingItem {
public:
    explicit cDraggingItem(Engine::cView* _parent);
    // The prototype's threshold, with no drag in progress.
    cDraggingItem(const cDraggingItem& _item);
    ~cDraggingItem() noexcept override;

    void process() override;
    // Held, it follows the pointer each step.
    Engine::Float restFor() const override;
    void unclicked() override;
    void clicked() override;
    void forceFree() override;
    void afterMoved() override;
    void deselect() override;
    cDraggingItem* clone() override;
    void release() override;
    // A held piece is never idle.
    Engine::Bool isIdle() const override;
    Engine::Bool isStill() const override;

    virtual const Engine::Bool& isDragging() const;

    Engine::Float getDragThresholdSquared() const { return dragThresholdSquared; }

    // The cell delta the threshold is made from while no board exists (a bare cell table).
    static inline Engine::Vector2 tableDelta;

protected:
    // A piece set off by the player (an armed bomb or extinguisher) as a move:
    // one move counted and the piece's own one-node match handed to the matcher.
    // False when no match could be made; the caller then ends the piece itself.
    Engine::Bool sendMoveMatch();
    Engine::Bool dragging = false;
    Engine::Vector2 pressPosition;
    Engine::Vector2 dragVector;
    cCell* target = nullptr;
    Engine::Vector2 neighbourVector;
    Engine::Float dragThresholdSquared = 0.0f;

private:
    // The first neighbour, down, left, up, right, within a quarter turn of the drag.
    cCell* findTarget();
};
