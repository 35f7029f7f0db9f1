#pragma once
// The grid-level state of a board piece and the rules that need no picture: the
// cell it stands on, colour, level, prize and blocker, the flags that matching
// sets, falling, swapping cells, and the run search that finds lines of one
// colour and the swaps that would make one.

#include "Game/Board/cBasicCell.h"

#include "engine/util/Types.h"

class cMatchGraph;
class cBasicMatch;

class cBasicItem {
public:
    using eCellDirection = cBasicCell::eCellDirection;

    enum eItemColor : Engine::UInt {
        COLOR_0 = 0,
        COLOR_1 = 1,
        COLOR_2 = 2,
        COLOR_3 = 3,
        COLOR_4 = 4,
        COLOR_5 = 5,
        // Any colour as a move filter; no colour for a match.
        COLOR_ANY = 7,
    };
    enum eItemLevel : Engine::UInt { LEVEL_0 = 0, LEVEL_1 = 1, LEVEL_2 = 2 };
    enum eItemPrize : Engine::UInt { PRIZE_NONE = 0, PRIZE_CRYSTAL = 1, PRIZE_KEY = 2 };
    enum eItemBlock : Engine::UInt {
        BLOCK_FREE = 0,
        BLOCK_LOCKED = 1,
        BLOCK_CAGED1 = 2,
        BLOCK_CAGED2 = 3,
        BLOCK_BLOCKED = 4,
    };

    struct sPossibleMove {
        // Only an item of this colour is tried; COLOR_ANY tries every item.
        eItemColor color = COLOR_ANY;
        // The item whose run forms the match once the two are swapped.
        cBasicItem* first = nullptr;
        // The neighbour it swaps with.
        cBasicItem* second = nullptr;
    };

    cBasicItem();
    // A plain record of a piece: the auto-match flag set, everything else clear.
    cBasicItem(eItemColor _color, eItemLevel _level, eItemPrize _prize, eItemBlock _block);
    // Every field but the cell, which starts as none.
    cBasicItem(const cBasicItem& _source);
    cBasicItem& operator=(const cBasicItem&) = delete;

    virtual ~cBasicItem() noexcept(false);
    virtual void release();
    virtual void destroy();
    virtual void match();
    virtual void replaceBy(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                           const eItemBlock& _block);
    virtual const Engine::Bool& isMatching() const;
    virtual void setMatching(const Engine::Bool& _value);
    virtual const Engine::Bool& isMatched() const;
    virtual void setMatched(const Engine::Bool& _value);
    virtual const Engine::Bool& isAutoMatch() const;
    virtual void setAutoMatch(const Engine::Bool& _value);
    virtual const eItemColor& getColor() const;
    virtual void setColor(const eItemColor& _value);
    virtual const eItemPrize& getPrize() const;
    virtual void setPrize(const eItemPrize& _value);
    virtual const eItemLevel& getLevel() const;
    virtual void setLevel(const eItemLevel& _value);
    virtual const eItemBlock& getBlock() const;
    virtual void setBlock(const eItemBlock& _value);
    virtual const Engine::UInt& getUpgrade() const;
    virtual void setUpgrade(const Engine::UInt& _value);
    virtual const Engine::Bool& isMulticolor() const;
    virtual void setMulticolor(const Engine::Bool& _value);
    virtual const Engine::UInt& getTag() const;
    virtual void setTag(const Engine::UInt& _value);
    virtual const Engine::Bool& isUnlocking() const;
    virtual void setUnlocking(const Engine::Bool& _value);
    virtual cBasicCell* getCell() const;
    virtual void setCell(cBasicCell* _cell);
    virtual Engine::Bool canMove(cBasicCell* _cell);
    virtual Engine::Bool canFall() const;
    virtual Engine::Bool fall();
    virtual Engine::Bool isMatchable() const;
    virtual Engine::Bool isInterchangeable() const;
    virtual Engine::Bool isValid() const;
    virtual Engine::Bool isIdle() const;
    virtual void matchAnalyze(cBasicMatch* _match);
    virtual void swap(cBasicItem& _other);
    virtual Engine::Bool findPossibleMatch(sPossibleMove& _move);
    virtual Engine::Bool checkMatch(cMatchGraph* _graph);
    virtual Engine::UInt continueMatch(const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& _graph);
    virtual Engine::Bool canMatchingWith(const cBasicItem* _other) const;
    virtual cBasicMatch* createMatch();
    // A new match of the runs through the item, which the caller owns, or null
    // when it has none. The search without a graph comes first: the board asks
    // every piece each frame it is not at rest, and most have no match.
    cBasicMatch* findMatch();
    virtual cBasicItem* getNeighborItem(const eCellDirection& _direction) const;
    virtual Engine::String _toString() const;

    // Whether the class keeps the plain run operations (`continueMatch`,
    // `canMatchingWith`, `checkMatch`).
    Engine::Bool hasPlainRun() const { return plainRun; }

protected:
    // A class that replaces the run operations clears this in its constructor; a
    // graph-less search that meets such an item walks the full graph instead of
    // counting straight runs.
    Engine::Bool plainRun = true;

    // The smallest run that makes a match: the act's match length, 3 without rules.
    // Inside a `cLengthScope` the length read when the scope opened.
    static Engine::UInt matchLength();

public:
    // Holds the match length for the searches made while it lives: the act cannot
    // change in the middle of a search, and asking the rules costs a look-up in the
    // player's profile per run search. Nested scopes keep the outer one's value.
    class cLengthScope {
    public:
        cLengthScope();
        ~cLengthScope();
        cLengthScope(const cLengthScope&) = delete;
        cLengthScope& operator=(const cLengthScope&) = delete;

    private:
        Engine::Bool outer;
    };

private:
    // The run search itself, collecting into `_graph` (may be none).
    Engine::Bool searchRuns(cMatchGraph* _graph, Engine::UInt _length);
    // Straight counts along both axes: 1 match, 0 none, -1 only the full walk can tell.
    Engine::Int countRuns(Engine::UInt _length);
    // Items after this one in the direction that continue its run; -1 when one
    // of them, or this one, replaces the run operations.
    Engine::Int straightRun(eCellDirection _direction);

    Engine::Bool matched = false;
    Engine::Bool matching = false;
    Engine::Bool unlocking = false;
    Engine::Bool autoMatch = true;
    eItemColor color = COLOR_0;
    eItemPrize prize = PRIZE_NONE;
    eItemLevel level = LEVEL_0;
    eItemBlock block = BLOCK_FREE;
    Engine::Bool multicolor = false;
    Engine::UInt upgrade = 0;
    cBasicCell* cell = nullptr;
    Engine::UInt tag = 0;
};
