/*
 * Matches as a corner piece in whichever colours its neighbours offer. checkMatch() puts on the
 * colour of each matchable neighbour in turn, collects the runs through cCornerItem::collectRuns()
 * and adds each trial that is long enough to the caller's graph. The piece's own colour is put
 * back once the last direction has been tried.
 */
#include "Game/Board/Items/Specials/cCornerUniversalItem.h"

#include "Common/cGameSounds.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Specials/cCornerItem.h"
#include "Game/Board/Matches/cMatchGraph.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cCornerUniversalItem::cCornerUniversalItem(cView* _parent) : cDraggingItem(_parent) { plainRun = false; }

cCornerUniversalItem::cCornerUniversalItem(const cCornerUniversalItem& _item) : cDraggingItem(_item)
{
    plainRun = false;
}

cCornerUniversalItem::~cCornerUniversalItem() noexcept = default;

cDraggingItem* cCornerUniversalItem::clone()
{
    ENGINE_TRY
        return new cCornerUniversalItem(*this);
    ENGINE_CATCH("cDraggingItem* cCornerUniversalItem::clone()")
}

Float cCornerUniversalItem::restFor() const
{
    return restsAs(typeid(cCornerUniversalItem)) ? draggingRest() : 0.0f;
}

Bool cCornerUniversalItem::checkMatch(cMatchGraph* _match)
{
    ENGINE_TRY
        // Without a cell there are no neighbours to take a colour from.
        if (!boardPlaying || !isMatchable() || !getCell())
            return false;
        // Kept because the loop overwrites the piece's real colour; leaving the loop early without
        // restoring it would recolour the piece for good.
        const eItemColor own = cBasicItem::getColor();
        const UInt length = cBasicItem::matchLength();
        Bool found = false;
        for (UInt k = 0; k < 4; ++k) {
            cItem* neighbour = getNeighborItem(eCellDirection(k));
            if (!neighbour || !neighbour->isMatchable())
                continue;
            // The colour is changed before canMatchingWith() is asked, so that the neighbour is
            // compared with the borrowed colour and not with the piece's own.
            cBasicItem::setColor(neighbour->cBasicItem::getColor());
            if (!canMatchingWith(neighbour))
                continue;
            // A colour tried from an earlier direction has covered the later
            // directions of the same colour already.
            cMatchGraph trial;
            trial.setFirstNode(this);
            trial.addNode(this);
            setMatching(true);
            // Collecting starts at k. With colour A in directions 0 and 2 and colour B in 1, k = 0
            // gathers both A runs, k = 1 the B run, and k = 2 only the A run from 2 on.
            cCornerItem::collectRuns(*this, k, trial);
            if (trial.getNodeCount() >= length) {
                found = true;
                if (_match)
                    _match->addGraph(trial);
            }
            // The marks go before the next colour is tried, because this piece takes part in each
            // trial anew.
            trial.forEach(cMatchGraph::eachMatchingDisable);
        }
        cBasicItem::setColor(own);
        return found;
    ENGINE_CATCH("Bool cCornerUniversalItem::checkMatch( cMatch* _match )")
}

void cCornerUniversalItem::match()
{
    ENGINE_TRY
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playIfNotPlaying("BonusBrownExp", 0, 2);
        cDraggingItem::match();
    ENGINE_CATCH("void cCornerUniversalItem::match()")
}

void cCornerUniversalItem::checkTutorialShow()
{
    ENGINE_TRY
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials && tutorials->isPossible(Tip_UNIVERSAL_ELEMENT))
            tutorials->tryShowTip(Tip_UNIVERSAL_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cCornerUniversalItem::checkTutorialShow()")
}

void cCornerUniversalItem::reshowTutorial()
{
    ENGINE_TRY
        cDraggingItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_UNIVERSAL_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cCornerUniversalItem::reshowTutorial()")
}
