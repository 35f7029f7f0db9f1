#pragma once
// The frog: a rolling piece that does not drag. Selected, it looks for the
// pieces on its reach pattern (the matcher's frog pattern of its upgrade) whose
// exchange with it would make a match, darkens the board but for its own cell
// and theirs, and keeps looking every frame while the board changes. Released
// over one of them, or given one as the second piece of a two-click move, it
// jumps into that piece's cell over any distance while the piece takes its old
// cell; the exchange is then judged and undone like an ordinary swap.

#include "Game/Board/Items/cRollingItem.h"
#include "engine/Ui/cViewRef.h"

#include <set>

class cResizeMoveTask;

class cFrogItem : public cRollingItem {
public:
    using TARGETS = std::set<cItem*>;

    explicit cFrogItem(Engine::cView* _parent);
    // Its own copy of the jump; no targets and no jumps yet.
    cFrogItem(const cFrogItem& _item);
    ~cFrogItem() noexcept override;

    void process() override;
    // As a rolling piece: its jump holds its task slot, and its lighting
    // follows the board only when pieces move on it.
    Engine::Float restFor() const override;
    // The rolling piece's keys, then the jump's "JumpMoving" ("MaxScale", "MinScale", the move keys).
    void loadXML(Engine::iXML* xml_doc) override;
    // Mid-jump the face does not roll.
    void setPosition(const Engine::Vector2& _position) override;
    void unclicked() override;
    void clicked() override;
    void checkTutorialShow() override;
    // Jumps to a remembered target at any distance; false (nothing changed) otherwise.
    Engine::Bool interchange(cItem& _partner) override;
    void onInterchanged() override;
    void select() override;
    void deselect() override;
    cFrogItem* clone() override;
    void reshowTutorial() override;
    // Offers the first remembered target and forgets them all.
    Engine::Bool findPossibleMatch(sPossibleMove& _move) override;

    // Finds the targets; the remembered ones (and, shown, the lighting) follow
    // when they differ from the last ones or when forced.
    void searchPossibledMoves(Engine::Bool _show, Engine::Bool _force);
    // Keeps the item as a target when its trial exchange with the frog matches.
    void addMove(cItem* _item);
    static void OnPatternPoint(cBasicCell* _cell, void* _frog, void* _unused);

    const TARGETS& getTargets() const { return targets; }
    Engine::Bool areMovesShown() const { return movesShown; }
    Engine::UInt getJumpCount() const { return jumpCount; }
    cResizeMoveTask* getJumpTask() const { return jumpTask; }

private:
    // Holds the frog's own task slot while the jump flies, so that the plain
    // swap step is not started in its place.
    static Engine::Bool waitJump(void* _data);
    void bindJump();
    // The remembered target of that address, while it lives.
    cItem* liveTarget(const cItem* _item) const;
    void forgetTargets();

    cResizeMoveTask* jumpTask = nullptr;
    Engine::Bool movesShown = false;
    TARGETS targets;
    // The same targets by identity: one deleted, and a piece made later at its
    // address, are not taken for it.
    std::vector<Engine::cViewRef<cItem>> heldTargets;
    TARGETS found;
    Engine::UInt jumpCount = 0;
};
