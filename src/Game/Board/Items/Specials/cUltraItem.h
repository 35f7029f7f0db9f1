#pragma once
// The star piece: it collects colours, and when it is destroyed it sends a comet
// to every valid piece of each collected colour on the board and destroys them
// all. At upgrade 0 it is a joker in runs: it completes a run of any colour and
// collects the other colours of its match. Upgraded, it never joins a run;
// instead any swap with a neighbour is a match of its own that collects the
// neighbour's colour.

#include "Game/Board/Items/Specials/cDraggingItem.h"

#include <set>

class cUltraItem : public cDraggingItem {
public:
    using COLORS = std::set<eItemColor>;

    explicit cUltraItem(Engine::cView* _parent);
    // The dragging piece, the collected colours and the swap colour.
    cUltraItem(const cUltraItem& _item);
    ~cUltraItem() noexcept override;

    // As a held piece; its comets are views of their own.
    Engine::Float restFor() const override;

    void loadXML(Engine::iXML* xml_doc) override;
    void checkTutorialShow() override;
    Engine::Bool interchange(cItem& _partner) override;
    void interchangedBy(cItem& _initiator) override;
    cUltraItem* clone() override;
    void reshowTutorial() override;

    void destroy() override;
    void matchAnalyze(cBasicMatch* _match) override;
    // Upgrade 0: the runs through the piece with each neighbour's colour.
    // Upgraded: a match of the piece alone, only while it is being swapped.
    Engine::Bool checkMatch(cMatchGraph* _graph) override;
    // Upgrade 0 carries the run on in the colour it comes with; upgraded, never.
    Engine::UInt continueMatch(const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& _graph) override;
    // Upgraded, any swap with an interchangeable neighbour is a move.
    Engine::Bool findPossibleMatch(sPossibleMove& _move) override;

    // The comets, bursts, delayed destruction and sounds for the collected colours.
    void destroyOthers();

    const COLORS& getCollectedColors() const { return collected; }
    eItemColor getSwapColor() const { return swapColor; }

protected:
    void beforeInterchangedBy(cItem& _initiator) override;

private:
    Engine::Bool upgraded() const { return getUpgrade() >= 1; }

    COLORS collected;
    // The colour of the partner of the swap in progress (upgraded only).
    eItemColor swapColor = COLOR_ANY;
    // The swap colour once a match analysis took it in: analyses of the same
    // match repeat when matches merge, long after the swap has ended.
    eItemColor matchedSwapColor = COLOR_ANY;
};
