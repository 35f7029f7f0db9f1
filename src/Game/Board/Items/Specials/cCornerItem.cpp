/*
 * Finds matches that may bend at this piece. checkMatch() starts a trial graph with the piece
 * itself, and collectRuns() lets each matching neighbour extend it in its own direction. The trial
 * reaches the caller's graph only if it holds the match length, and the matching marks set during
 * the search are taken off in either case.
 */
#include "Game/Board/Items/Specials/cCornerItem.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Matches/cMatchGraph.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cCornerItem::cCornerItem(cView* _parent) : cDraggingItem(_parent)
{
    // The plain straight-run count would miss the bends.
    plainRun = false;
}

cCornerItem::cCornerItem(const cCornerItem& _item) : cDraggingItem(_item) { plainRun = false; }

cCornerItem::~cCornerItem() noexcept = default;

cCornerItem* cCornerItem::clone()
{
    ENGINE_TRY
        return new cCornerItem(*this);
    ENGINE_CATCH("cCornerItem* cCornerItem::clone()")
}

Float cCornerItem::restFor() const
{
    return restsAs(typeid(cCornerItem)) ? draggingRest() : 0.0f;
}

void cCornerItem::collectRuns(cItem& _corner, UInt _first, cMatchGraph& _graph)
{
    // Starting later than 0 leaves out the earlier directions; cCornerUniversalItem uses this
    // while it goes through its neighbours.
    for (UInt d = _first; d < 4; ++d) {
        const eCellDirection direction = eCellDirection(d);
        cItem* next = _corner.getNeighborItem(direction);
        if (next && next->isMatchable() && _corner.canMatchingWith(next))
            next->continueMatch(direction, &_corner, _graph);
    }
}

Bool cCornerItem::checkMatch(cMatchGraph* _match)
{
    ENGINE_TRY
        if (!boardPlaying || !isMatchable() || !getCell() || isMatched())
            return false;
        const UInt length = cBasicItem::matchLength();
        cMatchGraph trial;
        setMatching(true);
        trial.addNode(this);
        collectRuns(*this, 0, trial);
        // The corner counts once for all its runs: with a length of 3, one piece beside it and one
        // below make 1 + 1 + 1 = 3.
        const Bool found = trial.getNodeCount() >= length;
        if (found && _match)
            _match->addGraph(trial);
        // This also runs after a success, so a caller that passes null just to ask leaves no marks
        // behind.
        trial.forEach(cMatchGraph::eachMatchingDisable);
        return found;
    ENGINE_CATCH("Bool cCornerItem::checkMatch( cMatch* _match )")
}

void cCornerItem::checkTutorialShow()
{
    ENGINE_TRY
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials && tutorials->isPossible(Tip_CORNER_ELEMENT))
            tutorials->tryShowTip(Tip_CORNER_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cCornerItem::checkTutorialShow()")
}

void cCornerItem::reshowTutorial()
{
    ENGINE_TRY
        cDraggingItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_CORNER_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cCornerItem::reshowTutorial()")
}
