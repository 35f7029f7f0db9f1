/*
 * Blows up a pattern of cells around a piece when that piece is destroyed, and keeps its three
 * layers in step with it. A press on an already selected bomb arms it in clicked(); unclicked()
 * then offers it as a move or, if that is refused, schedules its destruction. destroy() starts
 * bombExplosion(), which walks the pattern and schedules the destruction of what it finds, nearer
 * items sooner. The walk's action is a plain static function, so its blocker count and delay
 * divisor are statics shared by all bombs. silentBombExplosion() walks a pattern in the same way
 * but destroys at once.
 */
#include "Game/Board/Items/Specials/cBombItem.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cBombEffect.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Items/Specials/BoardEffects.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/cBoardPattern.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCellTable.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// The pattern walk takes its origin as column first, then row.
cPoint2 startOf(const cBasicCell* _cell)
{
    return cPoint2{Int(_cell->getCol()), Int(_cell->getRow())};
}

} // namespace

cBombItem::cBombItem(cView* _parent) : cDraggingItem(_parent)
{
    ENGINE_TRY
        leftEye = new cLayer(this);
        rightEye = new cLayer(this);
        wick = new cLayer(this);
    ENGINE_CATCH("cBombItem::cBombItem( cView* _parent )")
}

cBombItem::cBombItem(const cBombItem& _item)
    : cDraggingItem(_item), explosionWaveTime(_item.explosionWaveTime), armed(_item.armed)
{
    // The layer pointers are not in the initialiser list, so they begin as null. Each layer the
    // prototype has is copied and hung under this bomb, which gives the copy layers of its own; a
    // layer the prototype lacks stays null, and the loops over the layers allow for that.
    ENGINE_TRY
        cLayer* const sources[] = {_item.leftEye, _item.rightEye, _item.wick};
        cLayer** const targets[] = {&leftEye, &rightEye, &wick};
        for (int i = 0; i < 3; ++i) {
            if (!sources[i])
                continue;
            *targets[i] = new cLayer(*sources[i]);
            (*targets[i])->setParent(this);
        }
        startLayers();
        // The copy already stands where the prototype stood, at the resting
        // depth its base gave it; the layers only follow.
        alignLayers();
    ENGINE_CATCH("cBombItem::cBombItem( const cBombItem& _item )")
}

cBombItem::~cBombItem() noexcept = default;

cBombItem* cBombItem::clone()
{
    ENGINE_TRY
        return new cBombItem(*this);
    ENGINE_CATCH("cBombItem* cBombItem::clone()")
}

// The dragging rest counts only when restsAs() accepts this class; otherwise the answer is 0, the
// same value the snake gives while it is moving.
Float cBombItem::restFor() const
{
    return restsAs(typeid(cBombItem)) ? draggingRest() : 0.0f;
}

void cBombItem::startLayers()
{
    for (cLayer* layer : {leftEye, rightEye, wick})
        if (layer)
            layer->start(false, 0.0f, nullptr, nullptr);
}

// Brings all three layers up to date at once, after steps that change the bomb without passing
// through the setters below.
void cBombItem::alignLayers()
{
    for (cLayer* layer : {leftEye, rightEye, wick})
        if (layer) {
            layer->setPosition(getPosition());
            layer->setDeep(getDeep());
            layer->setEffectFrame(getAnimFrame());
        }
}

void cBombItem::setLayersGroup(UInt _group)
{
    for (cLayer* layer : {leftEye, rightEye, wick})
        if (layer)
            layer->setGroup(_group);
}

void cBombItem::loadXML(iXML* xml_doc)
{
    // A layer whose node is absent keeps what it had. The layers are started before the base reads
    // its own data and aligned last, because that reading may change the position, depth or frame
    // they have to follow.
    ENGINE_TRY
        const char* const names[] = {"LeftEye", "RightEye", "Wick"};
        cLayer* const layers[] = {leftEye, rightEye, wick};
        for (int i = 0; i < 3; ++i) {
            iXML* node = nullptr;
            if (layers[i] && xml_doc->get(names[i], node) && node)
                layers[i]->loadXML(node);
        }
        startLayers();
        cRollingItem::loadXML(xml_doc);
        Float waveTime = explosionWaveTime;
        fromString((*xml_doc)[L"ExplosionWaveTime"], waveTime);
        explosionWaveTime = waveTime;
        alignLayers();
    ENGINE_CATCH("void cBombItem::loadXML( iXML* xml_doc )")
}

// The position is read back after the base call and not taken from the argument, so the layers
// follow whatever the base has settled on. The setters below do the same with depth and frame.
void cBombItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cRollingItem::setPosition(_position);
        for (cLayer* layer : {leftEye, rightEye, wick})
            if (layer)
                layer->setPosition(getPosition());
    ENGINE_CATCH("void cBombItem::setPosition( const Vector2& _position )")
}

void cBombItem::setPositionBase(const Vector2& _position)
{
    ENGINE_TRY
        cRollingItem::setPositionBase(_position);
        for (cLayer* layer : {leftEye, rightEye, wick})
            if (layer)
                layer->setPosition(getPosition());
    ENGINE_CATCH("void cBombItem::setPositionBase( const Vector2& v )")
}

void cBombItem::setDeep(const Float& _deep)
{
    ENGINE_TRY
        cItem::setDeep(_deep);
        for (cLayer* layer : {leftEye, rightEye, wick})
            if (layer)
                layer->setDeep(getDeep());
    ENGINE_CATCH("void cBombItem::setDeep( const Float& deep )")
}

void cBombItem::setAnimFrame(UInt _frame)
{
    ENGINE_TRY
        cItem::setAnimFrame(_frame);
        for (cLayer* layer : {leftEye, rightEye, wick})
            if (layer)
                layer->setEffectFrame(getAnimFrame());
    ENGINE_CATCH("void cBombItem::setAnimFrame( const UInt& frame )")
}

void cBombItem::makeHorizontal()
{
    // The layers show their group 1 while the bomb is a horizontal piece; makeVertical() and
    // makeFace() both bring back group 0.
    ENGINE_TRY
        cRollingItem::makeHorizontal();
        setLayersGroup(1);
    ENGINE_CATCH("void cBombItem::makeHorizontal()")
}

void cBombItem::makeVertical()
{
    ENGINE_TRY
        cRollingItem::makeVertical();
        setLayersGroup(0);
    ENGINE_CATCH("void cBombItem::makeVertical()")
}

void cBombItem::makeFace()
{
    ENGINE_TRY
        cItem::makeFace();
        setLayersGroup(0);
    ENGINE_CATCH("void cBombItem::makeFace()")
}

const Bool& cBombItem::isArmed() const { return armed; }

Bool cBombItem::isReadyToDrag() const { return isIdle() && !dragging && !armed; }

void cBombItem::clicked()
{
    // The test comes before the base call because it needs the selection as it was before this
    // press, and the base handler may change it.
    ENGINE_TRY
        // Only a bomb that was selected before this press is armed by it.
        if (isReadyToDrag() && isSelected() && !isHelpActive())
            armed = true;
        cDraggingItem::clicked();
    ENGINE_CATCH("void cBombItem::clicked()")
}

void cBombItem::unclicked()
{
    // The base handles the release first, so the checks see the state it leaves behind. If
    // sendMoveMatch() does not take the bomb as a move, it is scheduled to go with no delay.
    ENGINE_TRY
        cDraggingItem::unclicked();
        // A bomb already set to go, or held by an effect, is no move of the player's.
        if (!isSelected() || !armed || !isValid())
            return;
        if (!sendMoveMatch())
            scheduleDestroy(0.0f);
    ENGINE_CATCH("void cBombItem::unclicked()")
}

void cBombItem::checkTutorialShow()
{
    ENGINE_TRY
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials && tutorials->isPossible(Tip_BOMB_ELEMENT))
            tutorials->tryShowTip(Tip_BOMB_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cBombItem::checkTutorialShow()")
}

void cBombItem::reshowTutorial()
{
    ENGINE_TRY
        cDraggingItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_BOMB_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cBombItem::reshowTutorial()")
}

void cBombItem::destroy()
{
    // The flag is raised before the pattern is walked, so a further destroy() on this bomb goes
    // straight to the base and the pattern goes off once. Without a cell there is no centre to
    // explode around, and only the base part runs.
    ENGINE_TRY
        if (!exploded) {
            exploded = true;
            if (cCell* own = getCell()) {
                // Its own cell lies in every pattern: the bomb is going already.
                setMatching(true);
                // A negative multiplier is raised to 0 before the cast; as an unsigned number, -1
                // would become a huge score factor.
                bombExplosion(patternFor(getUpgrade()), own, UInt(std::max(0, getScoreMultiplier())));
            }
        }
        cDraggingItem::destroy();
    ENGINE_CATCH("void cBombItem::destroy()")
}

// The result is a reference, so the fallback for a missing matcher is a static empty pattern that
// outlives the call.
const cBoardPattern& cBombItem::patternFor(UInt _upgrade)
{
    static const cBoardPattern none;
    return cMatcher::exists() ? cMatcher::getInstance()->getBombPattern(_upgrade) : none;
}

void cBombItem::bombExplosion(const cBoardPattern& _pattern, cCell* _cell, UInt _score_multiplier)
{
    // The items are dealt with first and the effect and sound come after, so a missing effects
    // manager or sound object costs only the show.
    ENGINE_TRY
        if (!_cell)
            return;
        // The count is static and would otherwise run on from the previous explosion; after the
        // walk it holds this explosion's blockers alone and is compared with the player's record.
        blockersDestroyed = 0;
        UInt multiplier = _score_multiplier;
        // The address of a local goes in as data, so it may be used only while the walk runs; the
        // action copies the value into each item.
        _pattern.forEachPoint(_cell->getTable(), startOf(_cell), &cBombItem::OnBombWithEffectPattern, _cell,
                              &multiplier);

        if (cPlayer::exists()) {
            cPlayer* player = cPlayer::getInstance();
            if (player->getMaxUnformalsDestroyedByOneBomb() < blockersDestroyed)
                player->setMaxUnformalsDestroyedByOneBomb(blockersDestroyed);
        }

        cBombEffect* blast = cEffectsManager::exists()
                               ? cEffectsManager::getInstance()->createEffect<cBombEffect>("BombEffect")
                               : nullptr;
        if (blast) {
            // A divisor of 0, below it or not a number would put the hit items
            // out of reach or destroy them at once.
            const Float divisor = blast->getDefferTimeDeliver();
            if (std::isfinite(divisor) && divisor > 0.0f)
                waveDivisor = divisor;
            if (cView* board = BoardEffects::boardView())
                blast->setParent(board);
            blast->setPosition(_cell->Engine::cControl::getPosition());
            blast->startEffect();
        }
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("BobmExplosion");
    ENGINE_CATCH("void cBombItem::bombExplosion( const cBoardPattern& _pattern, cCell* _cell, UInt "
                 "_score_multiplier )")
}

void cBombItem::OnBombWithEffectPattern(cBasicCell* founded_cell, void* _centre, void* _multiplier)
{
    // The data pointers must be exactly a cCell and a UInt, as bombExplosion() passes them,
    // because a cast back from void* checks nothing. Empty cells, busy items and items no longer
    // valid are passed over; the exploding bomb is among the latter, since destroy() has marked it
    // as matching.
    ENGINE_TRY
        cItem* item = founded_cell ? dynamic_cast<cItem*>(founded_cell->getItem()) : nullptr;
        if (!item || !item->isValid() || item->isBusy())
            return;
        const cCell* centre = static_cast<const cCell*>(_centre);
        const Vector2 offset = centre->Engine::cControl::getPosition() - item->getPosition();
        const Float distanceSquared = offset.x * offset.x + offset.y * offset.y;
        // A blocked item is counted and gets a burst named after its colour number, so colour 2
        // asks for "SimpleMatch2". It then goes on to be scheduled like the others.
        if (item->getBlock() == BLOCK_BLOCKED) {
            ++blockersDestroyed;
            const String id = "SimpleMatch" + toString(Int(item->cBasicItem::getColor()));
            cSimpleMatchEffect* burst = cEffectsManager::exists()
                                          ? cEffectsManager::getInstance()->createEffect<cSimpleMatchEffect>(id)
                                          : nullptr;
            if (burst) {
                if (cView* board = BoardEffects::boardView())
                    burst->setParent(board);
                burst->setPosition(item->getPosition());
                burst->show();
                burst->startEffect();
            }
        }
        item->setScoreMultiplier(Int(*static_cast<const UInt*>(_multiplier)));
        // The delay grows with the squared distance. With the starting divisor of 250000, an item
        // 100 away waits 10000 / 250000 = 0.04 and one 200 away waits 0.16, so the destruction
        // spreads outwards.
        item->scheduleDestroy(distanceSquared / waveDivisor);
    ENGINE_CATCH("void cBombItem::OnBombWithEffectPattern( cBasicCell* founded_cell, void* data )")
}

void cBombItem::silentBombExplosion(const cBoardPattern& _pattern, cBasicCell* _cell)
{
    // The action needs neither centre nor multiplier, so both data pointers are null. A null cell
    // makes the call do nothing.
    ENGINE_TRY
        if (_cell)
            _pattern.forEachPoint(_cell->getTable(), startOf(_cell), &cBombItem::OnBombPattern, nullptr, nullptr);
    ENGINE_CATCH("void cBombItem::silentBombExplosion( const cBoardPattern& _pattern, cBasicCell* _cell )")
}

void cBombItem::OnBombPattern(cBasicCell* founded_cell, void*, void*)
{
    ENGINE_TRY
        // An item that is firing its own effect is marked matching, so it is
        // passed over here and never destroyed twice.
        cBasicItem* item = founded_cell ? founded_cell->getItem() : nullptr;
        if (item && item->isValid())
            item->destroy();
    ENGINE_CATCH("void cBombItem::OnBombPattern( cBasicCell* founded_cell, void* data )")
}
