/*
 * Connects pieces, scoring and tutorial tips to one board through global hooks. The constructor
 * remembers the hooks in place and puts this object and the local tip functions there instead; the
 * destructor puts the old ones back. In between, calls are passed on to the board, the matcher or
 * the level links. Matcher and links may be absent, and each method that uses them then has a
 * harmless fallback, while the board pointer is used unchecked and must outlive this object.
 */
#include "Game/Board/cBoardHosts.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cLockedItem.h"
#include "Game/Board/Matches/cDragonMatch.h"
#include "Game/Board/Matches/cElectroSnakeMatch.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/cTypicalMatch.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCell.h"
#include "Game/cLevelLinks.h"
#include "Tutorial/cTutorials.h"
#include "Tutorial/cTipLinks.h"

using namespace Engine;

namespace {

// A tip that follows a piece closes once the piece stops being valid; the
// piece clears the tip's hold on it when it is released, so these only ever
// see live pieces.
Bool isTipItemValid(cItem* _item) { return _item->isValid(); }
Bool isTipItemIdle(cItem* _item) { return _item->isIdle(); }
Vector2 getTipItemPosition(cItem* _item) { return _item->getPosition(); }

// The board's own area: the level's controls stand beside it.
Bool getBoardTipArea(cRect& _area)
{
    if (!cBoard::exists())
        return false;
    const cBoard* board = cBoard::getInstance();
    const Vector2 at = board->cControl::getPosition();
    // The position is the board's centre: at (400, 300) with size (600, 400) the area runs from
    // (100, 100) to (700, 500). A board without a size yet gives false and leaves `_area` as it
    // was.
    const Vector2 half = board->getSize() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f)
        return false;
    _area = cRect(at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y);
    return true;
}

// Reports the cell's place rather than the piece's own, which can differ while the piece moves.
// For a piece without a cell it returns false and leaves both outputs unset.
Bool getTipItemCell(cItem* _item, Vector2& _centre, Vector2& _size)
{
    const cCell* cell = _item->getCell();
    if (!cell)
        return false;
    _centre = cell->cControl::getPosition();
    _size = cell->getSize();
    return true;
}

} // namespace

// The old hooks are read in the initialiser list, before the body overwrites them; read any later,
// they would only give back this object's own. The board is not owned.
cBoardHosts::cBoardHosts(cBoard* _board)
    : board(_board), previousItemHost(iItemHost::current), previousRegistry(iItemRegistry::current),
      previousScoringHost(iScoringHost::current), previousItemValid(cTipLinks::isItemValid),
      previousItemIdle(cTipLinks::isItemIdle), previousItemPosition(cTipLinks::getItemPosition),
      previousItemCell(cTipLinks::getItemCell), previousTipArea(cTipLinks::getTipArea)
{
    iItemHost::current = this;
    iItemRegistry::current = this;
    iScoringHost::current = this;
    cTipLinks::isItemValid = &isTipItemValid;
    cTipLinks::isItemIdle = &isTipItemIdle;
    cTipLinks::getItemPosition = &getTipItemPosition;
    cTipLinks::getItemCell = &getTipItemCell;
    cTipLinks::getTipArea = &getBoardTipArea;
}

// Each host pointer is restored only if it still names this object, so a host installed later is
// not pushed out.
cBoardHosts::~cBoardHosts()
{
    if (iItemHost::current == this)
        iItemHost::current = previousItemHost;
    if (iItemRegistry::current == this)
        iItemRegistry::current = previousRegistry;
    if (iScoringHost::current == this)
        iScoringHost::current = previousScoringHost;
    // The five tip links are set together, so one test decides for all of them.
    if (cTipLinks::isItemValid == &isTipItemValid) {
        cTipLinks::isItemValid = previousItemValid;
        cTipLinks::isItemIdle = previousItemIdle;
        cTipLinks::getItemPosition = previousItemPosition;
        cTipLinks::getItemCell = previousItemCell;
        cTipLinks::getTipArea = previousTipArea;
    }
}

void cBoardHosts::removeItem(cItem* _item) { board->removeItem(_item); }

Bool cBoardHosts::isItemAvailable(const eItemColor& _color, const eItemLevel& _level)
{
    return board->isItemAvailable(_color, _level);
}

void cBoardHosts::putMaximumUpdate(const eItemColor& _color)
{
    // The board takes a pointer to a plain number, so the colour is copied to a local that lives
    // just for this call.
    UInt color = _color;
    board->putMaximumUpdate(&color);
}

Float cBoardHosts::getCalFallDelay() { return board->getCalFallDelay(); }

void cBoardHosts::fillCell(cCell* _cell, const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                           const eItemBlock& _block)
{
    board->fillCell(_cell, _color, _level, _prize, _block);
}

void cBoardHosts::select(cItem& _item) { board->select(_item); }

// A null piece picks the board's form without an argument, which names no particular piece.
void cBoardHosts::deselect(cItem* _item)
{
    if (_item)
        board->deselect(*_item);
    else
        board->deselect();
}

Vector2 cBoardHosts::getCellSize() { return board->getCellSize(); }

void cBoardHosts::addScore(const Long& _score)
{
    // Without a level link the score is dropped.
    if (cLevelLinks::addLevelScore)
        cLevelLinks::addLevelScore(_score);
}

void cBoardHosts::showSingleScores(const UInt& _index, const ULong& _score, const Vector2& _position)
{
    if (cMatcher::exists())
        cMatcher::getInstance()->showSingleScores(_index, _score, _position);
}

// Maps an id to a match class and has the matcher create it. Returns null for an unknown id or
// when there is no matcher, so callers must check.
cBasicMatch* cBoardHosts::createMatch(const String& _id)
{
    if (!cMatcher::exists())
        return nullptr;
    cMatcher* matcher = cMatcher::getInstance();
    // Searching backwards from position 0 can only hit the very start, so this is a prefix test:
    // "TypicalMatch3" passes, "MyTypicalMatch" does not. The full id is passed on, and the other
    // two names must fit exactly.
    if (_id.rfind("TypicalMatch", 0) == 0)
        return matcher->createMatch<cTypicalMatch>(_id);
    if (_id == "DragonMatch")
        return matcher->createMatch<cDragonMatch>(_id);
    if (_id == "ElectroSnakeMatch")
        return matcher->createMatch<cElectroSnakeMatch>(_id);
    return nullptr;
}

// With no matcher to queue it, the match is realised on the spot, so its effect is not lost. Null
// is filtered only on that path.
void cBoardHosts::addMatch(cBasicMatch* _match)
{
    if (cMatcher::exists())
        cMatcher::getInstance()->addMatch(_match);
    else if (_match)
        _match->realise();
}

cBoardHosts::eItemColor cBoardHosts::getComboColor()
{
    return cMatcher::exists() ? cMatcher::getInstance()->getComboColor() : cBasicItem::COLOR_ANY;
}

Engine::Bool cBoardHosts::takesInput() { return !board->isInputHeld(); }

// The tutorials hear of the move before the level's step count changes, and either may be missing.
void cBoardHosts::decStep()
{
    if (cTutorials::exists())
        cTutorials::getInstance()->noteMove();
    if (cLevelLinks::decLevelStep)
        cLevelLinks::decLevelStep();
}

// An unset link reads as "no tip shown".
Bool cBoardHosts::showCrystalTip() { return cLevelLinks::showLevelCrystalTip && cLevelLinks::showLevelCrystalTip(); }

cItem* cBoardHosts::getNearestLockedItem(const Vector2& _position) { return board->getNeerLockedItem(_position); }

// The caller gets its own list, so pieces leaving the registry do not disturb a loop over it,
// though pointers in it may go stale.
std::vector<cItem*> cBoardHosts::getLiveItems() { return cBoard::getItemRegistry(); }

void cBoardHosts::hintColor(const cBasicItem::eItemColor& _color) { board->hintColor(_color); }

cView* cBoardHosts::getBoardView() { return board; }
