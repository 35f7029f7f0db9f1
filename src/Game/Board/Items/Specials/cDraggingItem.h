#pragma once
// The piece the player moves: pressed, it is held above its neighbours; once
// the cursor has gone farther from the press point than its threshold (a
// fraction of half the cell diagonal), the neighbour whose direction lies
// within a quarter turn of the drag receives the swap. A drag towards no
// neighbour sends the piece back with the "can't move" sound. Every plain
// piece is one, and most special pieces build on it.
//
// A press that comes while the piece still settles (it lands, bounces, is
// nudged, rolls to its front or comes back from a swap) is kept, and taken
// as soon as the piece is free: the player saw it in its place. A later press
// on any piece replaces it; a piece that matches or leaves drops it.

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
    // A press waits for the piece to settle.
    Engine::Bool keepsPress() const { return keptPress.holds(this); }

    Engine::Float getDragThresholdSquared() const { return dragThresholdSquared; }

    // The cell delta the threshold is made from while no board exists (a bare cell table).
    static inline Engine::Vector2 tableDelta;

protected:
    // A piece set off by the player (an armed bomb or extinguisher) as a move:
    // one move counted and the piece's own one-node match handed to the matcher.
    // False when no match could be made; the caller then ends the piece itself.
    Engine::Bool sendMoveMatch();
    // The rolling piece's rest, or moving while the pointer holds it or a press waits.
    Engine::Float draggingRest() const { return dragging || keepsPress() ? 0.0f : rollingRest(); }
    Engine::Bool dragging = false;
    Engine::Vector2 pressPosition;
    Engine::Vector2 dragVector;
    cCell* target = nullptr;
    Engine::Vector2 neighbourVector;
    Engine::Float dragThresholdSquared = 0.0f;

private:
    // Free for a press: valid, idle, resting on its front, in no swap, unlocked.
    Engine::Bool takesPress() const;
    // The press itself: the piece selected and, while the button is still
    // held, the drag begun.
    void takePress(Engine::Bool _held);
    // A kept press is taken once the piece is free, and dropped once it cannot be.
    void settleKeptPress();

    // The one press kept on the board.
    static inline Engine::cViewRef<cDraggingItem> keptPress;

    // The first neighbour, down, left, up, right, within a quarter turn of the drag.
    cCell* findTarget();
};
