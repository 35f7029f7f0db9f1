/*
 * Plans new pieces as light grid records and turns them into real pieces one spawn cell at a time.
 * `fill` walks the spawn cells, pulls a record from the matching column pool, has `createItem`
 * build the piece, places it with `fillCell` and starts its fall. When a pool is empty it calls
 * `fillRandom`, which works on a scratch copy of the board and queues one record for every gap.
 * `createItem` enters each piece in the registry, and `removeItem` takes it out again. The pools
 * tie planning and pouring together: records must be queued in the order in which they should
 * land.
 */
#include "Game/Board/cBoard.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Prizes/cPrize.h"
#include "Game/Board/Items/cCagedItem.h"
#include "Game/Board/Items/cInformalItem.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cLockedItem.h"
#include "Game/Board/Items/cRollingItem.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCursor.h"
#include "Game/cLevelLinks.h"
#include "Game/cProgressBar.h"

#include "Common/cBalance.h"
#include "Common/cPlayer.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"

#include <algorithm>

using namespace Engine;

// Filling and piece creation: new pieces are planned as grid records in the
// column pools (fillRandom, or a loaded save), and `fill` turns the oldest
// record of a column into a piece in its spawn cell, from where it falls in.

namespace {

// How many whole plans are tried before the last one is used, good or not.
constexpr UInt kAttempts = 10;
// Counts misses only: a draw that finds a usable cell does not use up a try, so each placement
// loop ends after its work is done or after ten bad draws.
constexpr UInt kPlacementTries = 10;
// Colour redraws allowed for one record before the attempt counts as failed.
constexpr UInt kRecolourings = 20;

// The whole part of (r / 2^15) × n for a 15-bit draw r.
UInt randomIndex(UInt _n)
{
    // With n = 6, a draw of 16384 gives 0.5 × 6 = 3, and the top draw 32767 gives 5.99, cut to 5.
    // The cap below keeps the result within a list of n entries. Callers must pass at least 1,
    // since an empty list has no valid index.
    const Float factor = Float(nextRandom()) * (1.0f / 32768.0f);
    return std::min(UInt(factor * Float(_n)), _n - 1);
}

// A locked piece still waiting for its key.
Bool isWaitingLock(const cBasicItem& _item)
{
    return _item.getBlock() == cBasicItem::BLOCK_LOCKED && !_item.isUnlocking();
}

UInt crystalsWanted()
{
    // The board's own link wins over the progress bar. With neither present the answer is 0, so no
    // crystal is planned.
    if (cBoard::crystalsToTake)
        return cBoard::crystalsToTake();
    cProgressBar* bar = cLevelLinks::getLevelProgressBar ? cLevelLinks::getLevelProgressBar() : nullptr;
    return bar ? bar->getCrystalsToTake() : 0;
}

// Blocked pieces are planned only for a player who can clear them: one with a
// top-level bomb, lightning or second-colour piece.
Bool canBlockedFor(const cPlayer* _player)
{
    if (!_player)
        return false;
    return _player->isItemAvailable(4, 2) || _player->isItemAvailable(1, 2) || _player->isItemAvailable(5, 2);
}

// Tally of what already stands on the board, taken before planning so that only the shortfall is
// added. A piece waiting for its key counts both as locked and as a blocker; one already unlocking
// counts as neither.
struct sCounts {
    Int locked = 0;
    Int blockers = 0;
    Int crystals = 0;
    Int keys = 0;
};

} // namespace

// Builds a piece from prototypes, dresses it with its prize and registers it, but gives it no
// cell. Returns null when the colour has no prototype to clone, so callers must test the result.
cItem* cBoard::createItem(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                          const eItemBlock& _block)
{
    ENGINE_TRY
        eItemBlock block = _block;
        cItem* item = nullptr;
        // The level 0 piece of the colour serves twice: as the piece under a lock or cage, and as
        // the fallback when the wanted level has no prototype.
        cItem* base = getItemProto(_color, cBasicItem::LEVEL_0);
        // A blocker is laid over a rolling piece only; over any other it is missing.
        const Bool layable = dynamic_cast<cRollingItem*>(base) != nullptr;
        switch (block) {
        case cBasicItem::BLOCK_LOCKED:
            if (blockerProtos[1] && layable)
                item = new cLockedItem(*static_cast<cLockedItem*>(blockerProtos[1]), *base);
            break;
        case cBasicItem::BLOCK_CAGED1:
        case cBasicItem::BLOCK_CAGED2:
            if (blockerProtos[block] && layable)
                item = new cCagedItem(*static_cast<cCagedItem*>(blockerProtos[block]), *base);
            break;
        // This blocker stands alone, with no colour piece beneath it, so it needs neither `base`
        // nor `layable`.
        case cBasicItem::BLOCK_BLOCKED:
            if (blockerProtos[4])
                item = new cInformalItem(*static_cast<cInformalItem*>(blockerProtos[4]));
            break;
        default:
            // Any other value is stored as free, so the piece never carries a block kind this
            // switch does not know.
            block = cBasicItem::BLOCK_FREE;
            break;
        }
        if (!item) {
            cItem* proto = getItemProto(_color, _level);
            if (!proto)
                proto = base;
            // A colour the player does not own: the caller skips the piece.
            if (!proto)
                return nullptr;
            item = proto->clone();
        }

        // Only crystals and keys have a picture here. Any other prize, or one whose prototype is
        // missing, becomes PRIZE_NONE, so a piece never holds a prize that the player cannot see.
        eItemPrize prize = _prize;
        cPrize* prizeProto = (prize == cBasicItem::PRIZE_CRYSTAL || prize == cBasicItem::PRIZE_KEY)
                                 ? getPrizeProto(prize)
                                 : nullptr;
        if (prizeProto) {
            cPrize* picture = prizeProto->clone();
            picture->setParent(item);
            picture->show();
            picture->setDeep(item->getDeep());
            item->setPrizeView(picture);
        } else {
            prize = cBasicItem::PRIZE_NONE;
        }
        item->setPrize(prize);
        item->setBlock(block);

        item->setParent(this);
        item->show();
        // A piece that arrives while a colour is being hinted joins the highlight, otherwise it
        // would stand out from its own colour.
        if (item->cBasicItem::getColor() == hintedColor)
            item->highlight(true);
        // From here on the registry holds a bare pointer, so the piece must go through
        // `removeItem` before it dies.
        itemRegistry.push_back(item);
        stirBoard();
        if (state == FINISHED)
            item->forceFree();
        return item;
    ENGINE_CATCH("cItem* cBoard::createItem( const eItemColor& _color, const eItemLevel& _level, const eItemPrize& "
                 "_prize, const eItemBlock& _block )")
}

// Tells whether this exact level has a prototype. A no does not mean `createItem` would fail,
// because that falls back to level 0.
Bool cBoard::isItemAvailable(const eItemColor& _color, const eItemLevel& _level)
{
    return getItemProto(_color, _level) != nullptr;
}

void cBoard::fillCell(cCell* _cell, const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                      const eItemBlock& _block)
{
    // The cell is tested before the piece is made; otherwise a null cell would leave a registered
    // piece standing nowhere.
    ENGINE_TRY
        if (!_cell)
            return;
        if (cItem* item = createItem(_color, _level, _prize, _block))
            fillCell(_cell, item);
    ENGINE_CATCH("void cBoard::fillCell( cCell* _cell, const eItemColor& _color, const eItemLevel& _level, const "
                 "eItemPrize& _prize, const eItemBlock& _block )")
}

// Puts a finished piece at the cell's position and links the two in both directions. Both links
// must be set together, since the piece is looked up from the cell and the cell from the piece.
void cBoard::fillCell(cCell* _cell, cItem* _item)
{
    ENGINE_TRY
        if (!_cell || !_item)
            return;
        _item->setPositionBase(_cell->Engine::cControl::getPosition());
        _item->setCell(_cell);
        _cell->setItem(_item);
        // Shut at once, opening after a random wait: a new piece never blinks in unison.
        _item->setEyesState(false);
        _item->delayOpenEyes(0.0f);
    ENGINE_CATCH("void cBoard::fillCell( cCell* _cell, cItem* _item )")
}

// Drops the board's own references to a piece: hint, cursor, selection and registry entry. It does
// not delete the piece, and a piece that was never registered passes through without harm.
void cBoard::removeItem(cItem* _item)
{
    ENGINE_TRY
        if (!_item)
            return;
        clearHint();
        // The cursor may be attached to the piece as a child, so it is cleared even when the piece
        // is not the selected one.
        if (cursor && (_item->isSelected() || _item == selectedItem || cursor->getParent() == _item))
            cursor->clear();
        if (_item == selectedItem)
            selectedItem = nullptr;
        itemRegistry.erase(std::remove(itemRegistry.begin(), itemRegistry.end(), _item), itemRegistry.end());
        stirBoard();
    ENGINE_CATCH("void cBoard::removeItem( cItem* _item )")
}

// One pass over the spawn cells, giving each free one at most one piece per visit. An empty pool
// triggers a new plan for the whole board, after which the scan starts over.
void cBoard::fill()
{
    ENGINE_TRY
        const eCellDirection direction = getFallDirection();
        Bool refilled = false;
        for (size_t k = 0; k < spawnCells.size(); ++k) {
            cBasicCell* spawn = spawnCells[k];
            // An occupied spawn cell has to wait for its piece to leave, and one with no fall cell
            // has nowhere to send a new piece.
            if (spawn->getItem() || !spawn->getFallCell())
                continue;
            boardChanged = true;
            cBasicItem* record = nullptr;
            if (!pullPool(spawn->getPoolIndex(), record)) {
                // One refill a pass: should it plan nothing for this column, the
                // pass ends rather than planning again and again.
                if (refilled)
                    return;
                refilled = true;
                // When blockers belong to the start only, refills are planned without them. With
                // no balance the argument is true, yet `fillRandom` still adds none, because it
                // takes their number from the balance.
                const Bool onlyStart = cBalance::exists() && cBalance::getInstance()->isBlockersOnlyStart();
                fillRandom(!onlyStart);
                // The loop's increment wraps this to 0. The scan restarts because the refill
                // replaced the records of every column, including those already passed.
                k = size_t(-1);
                continue;
            }
            cItem* item = createItem(record->getColor(), record->getLevel(), record->getPrize(), record->getBlock());
            // The record is spent once its values have been handed over, even if no piece came of
            // it. In that case the cell stays empty and the scan moves on.
            record->release();
            if (!item)
                continue;
            fillCell(static_cast<cCell*>(spawn), item);

            // Into an empty column each column starts a little after the one to its
            // left, a diagonal wave; behind pieces still falling a piece starts at once.
            cBasicCell* below = spawn->getNeighbor(direction);
            if (below && !below->getItem()) {
                cBasicCell* after = below->getNeighbor(direction);
                const cItem* resting = after ? dynamic_cast<cItem*>(after->getItem()) : nullptr;
                // The delay grows with the column number: column 0 starts at once and column 3
                // waits 3 × CalFallDelay. It is set before `fall` so that the fall starts with it.
                if (after && !(resting && resting->isMoving()))
                    item->setFallDelay(Float(after->getCol()) * CalFallDelay);
            }
            item->fall();
        }
    ENGINE_CATCH("void cBoard::fill()")
}

// Replans every gap from scratch: copies the board, lets the copy settle, tries up to kAttempts
// plans on it and queues the last one tried. The pools are cleared first, so records still waiting
// are dropped and an early return leaves the pools empty.
void cBoard::fillRandom(const Bool& _withBlockers)
{
    ENGINE_TRY
        clearPools();
        if (cols == 0 || rows == 0)
            return;
        const cBasicItem::cLengthScope length;

        // The board as it will stand once the current falls and automatic
        // matches are over, as plain records in a table of its own.
        cCellTable scratch;
        // The copy must fall the same way as the real board, or its gaps would end up in the wrong
        // cells.
        scratch.setFallDirection(getFallDirection());
        scratch.generateTable(cols, rows);
        sCounts counts;
        for (UInt c = 0; c < cols; ++c)
            for (UInt r = 0; r < rows; ++r) {
                cBasicItem* item = getCell(c, r)->getItem();
                if (!item)
                    continue;
                // Prizes are counted before the validity test, so a crystal or key on a piece that
                // is on its way out still counts as present.
                if (item->getPrize() == cBasicItem::PRIZE_CRYSTAL)
                    ++counts.crystals;
                else if (item->getPrize() == cBasicItem::PRIZE_KEY)
                    ++counts.keys;
                // A piece that is no longer valid is not copied; its cell counts as a gap to be
                // filled.
                if (!item->isValid())
                    continue;
                // Falls and matches below move and consume these copies, so the real pieces stay
                // untouched.
                cBasicItem* copy = new cBasicItem(*item);
                cBasicCell* cell = scratch.getCell(c, r);
                copy->setCell(cell);
                cell->setItem(copy);
                if (isWaitingLock(*copy))
                    ++counts.locked;
                if (copy->getBlock() != cBasicItem::BLOCK_FREE
                    && !(copy->getBlock() == cBasicItem::BLOCK_LOCKED && copy->isUnlocking()))
                    ++counts.blockers;
            }
        for (;;) {
            scratch.fall();
            if (!scratch.processMatches() || !cMatcher::exists() || !cMatcher::getInstance()->testMatchAll())
                break;
        }

        // Gathered column by column with rising rows. The closing loop relies on this order.
        std::vector<cBasicCell*> empty;
        for (UInt c = 0; c < cols; ++c)
            for (UInt r = 0; r < rows; ++r)
                if (!scratch.getCell(c, r)->getItem())
                    empty.push_back(scratch.getCell(c, r));
        const UInt n = UInt(empty.size());
        // A full board plans nothing; `fill` plans again when a spawn cell frees.
        if (n == 0 || availableColors.empty())
            return;

        cBalance* balance = cBalance::exists() ? cBalance::getInstance() : nullptr;
        Int blockersToPlace = 0;
        // The balance gives a share of all cells, cut to a whole number: 0.1 on an 8 × 8 board
        // gives 6.4, so 6. With 2 blockers already standing, 4 remain to be placed. A negative
        // result simply skips the placement loop.
        if (_withBlockers && balance)
            blockersToPlace = Int(balance->getCurrentBlockers() * Float(cols * rows));
        blockersToPlace -= counts.blockers;
        // One key for each waiting lock: 3 locks and 1 key leave 2 to place. A surplus makes this
        // negative, and a lock planned later then uses up the spare key first.
        const Int keysToPlace = counts.locked - counts.keys;
        const Bool canBlocked = canBlockedFor(cPlayer::exists() ? cPlayer::getInstance() : nullptr);
        const UInt colourCount = UInt(availableColors.size());

        std::vector<UInt> blockPlan(n);
        std::vector<UInt> prizePlan(n);
        // Each attempt starts again from the same shortfalls and clean plans, so a failed one
        // leaves nothing behind but its records, which the next one replaces.
        for (UInt attempt = 0; attempt < kAttempts; ++attempt) {
            Bool crystalWanted = counts.crystals == 0 && crystalsWanted() > 0;
            Int keys = keysToPlace;
            Int blockers = blockersToPlace;
            Bool success = true;
            std::fill(blockPlan.begin(), blockPlan.end(), 0u);
            std::fill(prizePlan.begin(), prizePlan.end(), 0u);

            for (UInt tries = kPlacementTries; blockers > 0 && tries > 0;) {
                const UInt k = randomIndex(n);
                if (blockPlan[k] != 0) {
                    --tries;
                    continue;
                }
                // The last cells are kept for the keys that locked pieces still need.
                const Bool canLocked = Int(n) != keys + blockers;
                blockPlan[k] = balance ? balance->getBlocker(canLocked, canBlocked) : 0;
                --blockers;
                // Every new lock asks for one more key, which is why keys are placed after the
                // blockers.
                if (blockPlan[k] == cBasicItem::BLOCK_LOCKED)
                    ++keys;
            }
            // At most one crystal is planned, and only when none is on the board. It may sit in a
            // locked or caged piece, but not in a BLOCK_BLOCKED one, which is built without a
            // colour piece.
            for (UInt tries = kPlacementTries; crystalWanted && tries > 0;) {
                const UInt k = randomIndex(n);
                if (prizePlan[k] == 0 && blockPlan[k] != cBasicItem::BLOCK_BLOCKED) {
                    prizePlan[k] = cBasicItem::PRIZE_CRYSTAL;
                    crystalWanted = false;
                } else {
                    --tries;
                }
            }
            // Keys also stay off locked pieces, so no key is planned behind a lock. Keys that find
            // no place do not fail the attempt.
            for (UInt tries = kPlacementTries; keys > 0 && tries > 0;) {
                const UInt k = randomIndex(n);
                if (prizePlan[k] == 0 && blockPlan[k] != cBasicItem::BLOCK_BLOCKED
                    && blockPlan[k] != cBasicItem::BLOCK_LOCKED) {
                    prizePlan[k] = cBasicItem::PRIZE_KEY;
                    --keys;
                } else {
                    --tries;
                }
            }

            for (UInt k = 0; k < n; ++k) {
                cBasicCell* cell = empty[k];
                // From the second attempt on, the cell still holds the record of the attempt
                // before.
                if (cBasicItem* previous = cell->getItem())
                    previous->release();
                cBasicItem* record =
                    new cBasicItem(availableColors[randomIndex(colourCount)], cBasicItem::LEVEL_0,
                                   cBasicItem::eItemPrize(prizePlan[k]), cBasicItem::eItemBlock(blockPlan[k]));
                record->setCell(cell);
                cell->setItem(record);
                UInt recoloured = 0;
                while (recoloured < kRecolourings && record->checkMatch(nullptr)) {
                    record->setColor(availableColors[randomIndex(colourCount)]);
                    ++recoloured;
                }
                // Reaching the limit fails the attempt even if the last redraw happened to remove
                // the match. The remaining cells are still filled, because this plan is used if it
                // is the final attempt.
                if (recoloured == kRecolourings)
                    success = false;
            }

            // A plan without ready-made matches must also offer at least one move, or the player
            // would be stuck once the pieces land.
            if (success) {
                success = false;
                for (cBasicCell* cell : scratch.getCells()) {
                    cBasicItem* item = cell->getItem();
                    cBasicItem::sPossibleMove move;
                    if (item && !item->isMatched() && item->findPossibleMatch(move)) {
                        success = true;
                        break;
                    }
                }
            }
            if (success)
                break;
        }

        // Last cell first: within a column the lowest record is queued, poured
        // and comes to rest first.
        for (UInt k = n; k-- > 0;) {
            cBasicCell* cell = empty[k];
            cBasicItem* record = cell->getItem();
            // Both links are cut because the scratch table ends with this function while the
            // record lives on in the pool, until `fill` pulls and releases it.
            cell->setItem(nullptr);
            record->setCell(nullptr);
            pushPool(cell->getPoolIndex(), *record);
        }
    ENGINE_CATCH("void cBoard::fillRandom( const Bool& _withBlockers )")
}

void cBoard::fillLoad() {}
