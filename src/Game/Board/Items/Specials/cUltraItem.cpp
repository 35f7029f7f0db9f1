/*
 * Gathers a set of colours from a match or a swap and, on destruction, schedules the destruction
 * of the valid pieces of those colours across the board. At upgrade 0 the piece borrows its
 * neighbours' colours while runs are searched; upgraded, it matches alone with the colour of its
 * swap partner. That colour has to be set before the swap's match search and is cleared after it,
 * while matchAnalyze() keeps its own copy. The collected set is filled by the search and the
 * analysis and emptied by destroyOthers().
 */
#include "Game/Board/Items/Specials/cUltraItem.h"
#include "Game/Board/Items/Specials/BoardEffects.h"

#include "Common/cGameSounds.h"
#include "Effects/cDynamicControl.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/Matches/iScoringHost.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"

#include <vector>

using namespace Engine;
using namespace BoardEffects;

namespace {

using cComet = cDynamicControl<cPyroEffect>;

// One reusable instance per name, so that a sound never overlaps itself.
constexpr Int kReusable = 2;
// The comet's flight; the burst, the sound and the destruction wait for it.
constexpr Float kFlightTime = 0.5f;

} // namespace

cUltraItem::cUltraItem(cView* _parent) : cDraggingItem(_parent)
{
    // The joker's runs borrow colours: the straight count over plain fields cannot see them.
    plainRun = false;
}

cUltraItem::cUltraItem(const cUltraItem& _item)
    : cDraggingItem(_item),
      collected(_item.collected),
      swapColor(_item.swapColor),
      matchedSwapColor(_item.matchedSwapColor)
{
    // The basic item's copy constructor leaves this flag out, so a copy has to clear it again.
    plainRun = false;
}

cUltraItem::~cUltraItem() noexcept = default;

cUltraItem* cUltraItem::clone()
{
    ENGINE_TRY
        return new cUltraItem(*this);
    ENGINE_CATCH("cUltraItem* cUltraItem::clone()")
}

Float cUltraItem::restFor() const
{
    return restsAs(typeid(cUltraItem)) ? draggingRest() : 0.0f;
}

void cUltraItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDraggingItem::loadXML(xml_doc);
    ENGINE_CATCH("void cUltraItem::loadXML( iXML* xml_doc )")
}

// The partner's colour is set before the base swap because the search inside it calls
// checkMatch(), which refuses an upgraded piece without a swap colour.
Bool cUltraItem::interchange(cItem& _partner)
{
    ENGINE_TRY
        if (upgraded())
            swapColor = _partner.cBasicItem::getColor();
        const Bool started = cItem::interchange(_partner);
        // The swap's match search is over: a colour it did not take in must not
        // make a match of the piece alone at a later pass of the board.
        swapColor = COLOR_ANY;
        return started;
    ENGINE_CATCH("Bool cUltraItem::interchange( cItem& _partner )")
}

// The counterpart for a swap the neighbour starts: the colour is in place before the search, and
// interchangedBy() clears it.
void cUltraItem::beforeInterchangedBy(cItem& _initiator)
{
    if (upgraded())
        swapColor = _initiator.cBasicItem::getColor();
}

void cUltraItem::interchangedBy(cItem& _initiator)
{
    ENGINE_TRY
        // Comes after the swap's match search (the colour was set before it).
        swapColor = COLOR_ANY;
        cItem::interchangedBy(_initiator);
    ENGINE_CATCH("void cUltraItem::interchangedBy( cItem& _initiator )")
}

// Without a graph this only answers yes or no; with one it also adds the runs found. An upgraded
// piece forms a match of one node whatever the required length is.
Bool cUltraItem::checkMatch(cMatchGraph* _graph)
{
    ENGINE_TRY
        if (!boardPlaying || !isMatchable() || !getCell() || isMatched())
            return false;
        if (upgraded()) {
            if (swapColor == COLOR_ANY)
                return false;
            if (_graph) {
                collected.insert(swapColor);
                _graph->addNode(this);
                _graph->setFirstNode(this);
            }
            return true;
        }

        const UInt length = cBasicItem::matchLength();
        const eItemColor own = itemColor();
        Bool found = false;
        for (UInt d = 0; d < 4; ++d) {
            const eCellDirection ahead = eCellDirection(d);
            const eCellDirection behind = cBasicCell::opposite(ahead);
            cMatchGraph run;
            // Marks this piece as already in the run, so a walk that reaches it again stops. The
            // previous pass cleared the mark, so it is set anew each time.
            setMatching(true);
            run.addNode(this);
            if (cBasicItem* next = getNeighborItem(ahead)) {
                cBasicItem::setColor(next->getColor());
                if (next->isMatchable() && canMatchingWith(next))
                    next->continueMatch(ahead, this, run);
            }
            // The side behind is compared with the colour borrowed from ahead, so both sides join
            // into one run only when they agree.
            cBasicItem* back = getNeighborItem(behind);
            if (back && back->isMatchable() && canMatchingWith(back))
                back->continueMatch(behind, this, run);
            if (run.getNodeCount() >= length) {
                if (_graph)
                    _graph->addGraph(run);
                found = true;
            }
            // Clears the marks of the whole run, found or not; left set, they would make these
            // pieces unmatchable in the next pass.
            run.forEach(cMatchGraph::eachMatchingDisable);
        }
        // The passes overwrote the piece's colour with its neighbours', so its own is put back
        // before anyone else reads it.
        cBasicItem::setColor(own);
        return found;
    ENGINE_CATCH("Bool cUltraItem::checkMatch( cMatchGraph* _graph )")
}

// Returns 0, ending the run before this piece, when it is already part of the walk, is upgraded or
// has no predecessor.
UInt cUltraItem::continueMatch(const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& _graph)
{
    ENGINE_TRY
        if (isMatching() || upgraded() || !_from)
            return 0;
        const eItemColor own = itemColor();
        // With the predecessor's colour the walk can go on past this piece: in 1 1 star 1 it
        // compares the last piece as a 1 and counts it too. The colour is restored only after the
        // nested walk returns, so a second star next in line borrows the same colour.
        cBasicItem::setColor(_from->getColor());
        const UInt count = cItem::continueMatch(_direction, _from, _graph);
        cBasicItem::setColor(own);
        return count;
    ENGINE_CATCH("UInt cUltraItem::continueMatch( const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& "
                 "_graph )")
}

// Upgrade 0 uses the ordinary search with trial swaps. Upgraded, no trial is needed because the
// swap itself makes the match, so the first interchangeable neighbour in direction order is
// reported.
Bool cUltraItem::findPossibleMatch(sPossibleMove& _move)
{
    ENGINE_TRY
        if (!upgraded())
            return cDraggingItem::findPossibleMatch(_move);
        // A caller looking for one colour gets this piece only if that is its own colour;
        // COLOR_ANY lifts the filter.
        if (_move.color != COLOR_ANY && _move.color != itemColor())
            return false;
        if (!boardPlaying || !isInterchangeable() || !isMatchable())
            return false;
        for (UInt d = 0; d < 4; ++d) {
            cBasicItem* other = getNeighborItem(eCellDirection(d));
            if (other && other->isInterchangeable()) {
                _move.first = this;
                _move.second = other;
                return true;
            }
        }
        return false;
    ENGINE_CATCH("Bool cUltraItem::findPossibleMatch( sPossibleMove& _move )")
}

// Builds the set anew from the match's current nodes, so a repeated analysis leaves no colours
// behind from an earlier one.
void cUltraItem::matchAnalyze(cBasicMatch* _match)
{
    ENGINE_TRY
        if (!_match)
            return;
        if (swapColor != COLOR_ANY) {
            matchedSwapColor = swapColor;
            swapColor = COLOR_ANY;
        }
        collected.clear();
        // The partner's colour need not belong to any node of the match, so it is added again
        // after the clearing. A swap with colour 2 whose match later gains a piece of colour 4
        // gives 2 and 4.
        if (matchedSwapColor != COLOR_ANY)
            collected.insert(matchedSwapColor);
        for (cBasicItem* node : _match->getNodeList())
            if (node != this)
                collected.insert(node->getColor());
    ENGINE_CATCH("void cUltraItem::matchAnalyze( cBasicMatch* _match )")
}

// The others are dealt with first, while this piece still has the position the comets start from
// and the multiplier it passes on.
void cUltraItem::destroy()
{
    ENGINE_TRY
        destroyOthers();
        cDraggingItem::destroy();
    ENGINE_CATCH("void cUltraItem::destroy()")
}

void cUltraItem::destroyOthers()
{
    ENGINE_TRY
        // Used once: a second destroy step finds nothing more to send.
        const COLORS colors = std::move(collected);
        collected.clear();
        cGameSounds* sounds = cGameSounds::exists() ? cGameSounds::getInstance() : nullptr;
        const Vector2 from = getPosition();
        for (const eItemColor color : colors) {
            // The list is fetched again for each colour.
            const std::vector<cItem*> items = getBoardItems();
            for (cItem* target : items) {
                // Pieces already matched or in a match are not valid and are left to that match;
                // the star itself is passed over as well.
                if (!target || target == this || target->cBasicItem::getColor() != color || !target->isValid())
                    continue;
                const Vector2 to = target->getPosition();
                if (cComet* comet = effect<cComet>("UltraComete")) {
                    underBoard(comet);
                    comet->setPosition(from);
                    comet->start(true, 0.0f, nullptr, nullptr);
                    comet->moveTo_t(to, kFlightTime, 0.0f, nullptr);
                }
                // The colour's number completes the effect's name, so colour value 3 asks for
                // "SimpleMatch3". A missing comet or burst costs only the picture; the piece is
                // still destroyed.
                if (cSimpleMatchEffect* burst = effect<cSimpleMatchEffect>("SimpleMatch" + toString(Int(color)))) {
                    burst->setStartDelay(kFlightTime);
                    underBoard(burst);
                    burst->setPosition(to);
                    burst->startEffect();
                }
                // The target takes over this piece's multiplier before its destruction is
                // scheduled, so that it is in place when the destruction comes.
                target->setScoreMultiplier(getScoreMultiplier());
                target->scheduleDestroy(kFlightTime);
                if (sounds)
                    sounds->playDelayed("BonusGoldExp", kFlightTime, kReusable);
            }
        }
        // Outside the loops, so it is asked for once per call, while the delayed sound is asked
        // for once per target.
        if (sounds)
            sounds->playIfNotPlaying("BonusGoldExpReady", 0, kReusable);
    ENGINE_CATCH("void cUltraItem::destroyOthers()")
}

// Upgrades 0 and 1 have a tip each; from upgrade 2 on this adds none.
void cUltraItem::checkTutorialShow()
{
    ENGINE_TRY
        cDraggingItem::checkTutorialShow();
        cTutorials* tutorials = cTutorials::getInstance();
        if (!tutorials)
            return;
        const Vector2 atItem(-1.0f, -1.0f);
        if (getUpgrade() == 0) {
            if (tutorials->isPossible(Tip_ULTRA_ELEMENT))
                tutorials->tryShowTip(Tip_ULTRA_ELEMENT, this, atItem, false);
        } else if (getUpgrade() == 1 && tutorials->isPossible(Tip_ULTRA2_ELEMENT)) {
            tutorials->tryShowTip(Tip_ULTRA2_ELEMENT, this, atItem, false);
        }
    ENGINE_CATCH("void cUltraItem::checkTutorialShow()")
}

// Hides the help first, then shows the tip for the current upgrade without asking isPossible().
void cUltraItem::reshowTutorial()
{
    ENGINE_TRY
        hideHelp();
        cTutorials* tutorials = cTutorials::getInstance();
        if (!tutorials)
            return;
        if (getUpgrade() == 0)
            tutorials->tryShowTip(Tip_ULTRA_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
        else if (getUpgrade() == 1)
            tutorials->tryShowTip(Tip_ULTRA2_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cUltraItem::reshowTutorial()")
}
