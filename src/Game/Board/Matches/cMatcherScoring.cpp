// The matcher's scoring: the price of a ready match, the running combo and the
// score texts that rise over the board.

#include "Game/Board/Matches/cMatcher.h"

#include "Game/Board/Effects/cFlyTextEffect.h"
#include "Game/Board/Matches/cScoringHost.h"
#include "Game/Board/cCell.h"

#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"

#include "engine/util/Conversions.h"

#include <string>

using namespace Engine;

// Never null: an installed host wins, and it is looked up on each call, so a change of host takes
// effect at once. The fallback is one static object, built on the first call.
iScoringHost* cMatcher::host() const
{
    static cScoringHost standalone;
    return iScoringHost::current ? iScoringHost::current : &standalone;
}

// The pieces' base sum is scaled by the match length before the combo bonus is added, so the bonus
// itself is not scaled. Without a balance the score is 0, yet the combo still counts.
Bool cMatcher::scoreMatch(cMatch* _match)
{
    ENGINE_TRY
        const cBalance* balance = cBalance::getInstance();
        ULong base = 0;
        if (balance)
            for (cBasicItem* node : _match->getNodeList())
                if (node->getBlock() == cBasicItem::BLOCK_FREE)
                    base += balance->getMatchScore(node->getLevel(), node->getUpgrade());
        const Float factor = balance ? balance->getLongMatchScore(_match->getNodeCount()) : 1.0f;
        // In single precision, like the factors themselves: 40 × 1.4 is 56 here, 55.99… in double.
        Long score = Long(Float(base) * factor);
        const auto bonus = [balance](UInt _combo) { return balance ? Long(balance->getComboMatchScore(_combo)) : 0; };
        iScoringHost* scoring = host();
        const Vector2 point = _match->getMainPoint();

        // Such a match can both raise and break the combo. With the count at 2, one of the combo
        // colour makes it 3 and earns bonus(3); one of another colour sets it to 0, takes over as
        // combo colour and earns bonus(0).
        if (!_match->isAutoMatch() && _match->isFirstNodeFixed()) {
            if (_match->hasColor(comboColor)) {
                ++comboCount;
            } else {
                comboCount = 0;
                comboColor = _match->getColor();
                scoring->hintColor(comboColor);
            }
            score += bonus(comboCount);
            showComboScores(comboCount, ULong(score), point);
            scoring->playComboMatch(Int(comboCount));
            updateComboRecord();
        } else if (_match->hasColor(comboColor)) {
            // With automatic combos off, the match still earns the bonus of the count as it
            // stands.
            if (!balance || balance->isAutoComboEnable())
                ++comboCount;
            score += bonus(comboCount);
            scoring->playComboMatch(Int(comboCount));
            showComboScores(comboCount, ULong(score), point);
            updateComboRecord();
        } else {
            // A cascade without the combo colour neither starts nor breaks the combo.
            showComboScores(0, ULong(score), point);
        }

        // The tip points at the match's first piece, so it needs that piece on a cell.
        cBasicItem* first = _match->getFirstNode();
        cBasicCell* cell = first ? first->getCell() : nullptr;
        if (cell && scoring->isTipPossible(Tip_GAME_COMBO) && scoring->isTipDone(Tip_TIME_BAR)) {
            const cCell* view = dynamic_cast<const cCell*>(cell);
            scoring->showTip(Tip_GAME_COMBO, view ? view->cControl::getPosition() : Vector2(0.0f, 0.0f));
        }
        scoring->addScore(score);
        // True while a combo is running, even when this match did not add to it.
        return comboCount > 0;
    ENGINE_CATCH("Bool cMatcher::scoreMatch( cMatch* _match )")
}

void cMatcher::updateComboRecord() const
{
    // The record can only rise, and only once act 0 is complete.
    cPlayer* player = cPlayer::getInstance();
    if (player && player->getMaxComboLength() < comboCount && player->isActComplete(0))
        player->setMaxComboLength(comboCount);
}

const cMatcher::sScoreText* cMatcher::findText(const SCORE_TEXTS& _texts, UInt _key)
{
    // The first hit in list order wins. With keys 2, 3 and a last one at 5, a count of 3 takes its
    // own text, 7 falls back to the one at 5, and 4 finds none, so nothing is shown.
    for (const sScoreText& text : _texts)
        if (text.key == _key || (text.isLast && text.key < _key))
            return &text;
    return nullptr;
}

void cMatcher::showComboScores(const UInt& _combo, const ULong& _scores, const Vector2& _pos)
{
    ENGINE_TRY
        showScores(findText(comboTexts, _combo), _scores, _pos);
    ENGINE_CATCH("void cMatcher::showComboScores( const UInt& _combo, const ULong& _scores, const Vector2& _pos )")
}

void cMatcher::showSingleScores(const UInt& _index, const ULong& _scores, const Vector2& _pos)
{
    ENGINE_TRY
        showScores(findText(singleTexts, _index), _scores, _pos);
    ENGINE_CATCH("void cMatcher::showSingleScores( const UInt& _index, const ULong& _scores, const Vector2& _pos )")
}

void cMatcher::showScores(const sScoreText* _text, ULong _scores, const Vector2& _pos)
{
    // The record is looked up before the effect is made, so that no unused copy is left over.
    if (!_text || !cEffectsManager::exists())
        return;
    cFlyTextEffect* effect = cEffectsManager::getInstance()->createEffect<cFlyTextEffect>("FlyTextEffect");
    if (!effect)
        return;
    // A copy, since replaceAll() edits in place and the template must keep its XXX for the next
    // score.
    WString text = _text->text;
    replaceAll(text, L"XXX", narrowToWide(std::to_string(_scores)));
    effect->setMultiplier(_text->size * effect->getMultiplier());
    cView* board = host()->getBoardView();
    if (board)
        effect->setParent(board);
    effect->startEffect(_pos, text);
    // Casting a null board gives null, so without a board the text is not held over an area
    // either.
    if (const auto* area = dynamic_cast<const cControl*>(board))
        effect->keepOver(*area);
    effect->standClear();
}
