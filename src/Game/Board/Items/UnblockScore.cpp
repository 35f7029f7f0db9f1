/*
 * Helpers shared by the blockers: they count and show the score for a block, start one-shot
 * effects and sounds, and animate a blocker's layers. Nothing is kept between calls, and missing
 * effects or a missing score host are passed over.
 */
#include "Game/Board/Items/UnblockScore.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cResizeSinusTask.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cRollingItem.h"
#include "Game/Board/Items/iItemHost.h"

#include "engine/Ui/cPyroEffect.h"

#include <stdexcept>

using namespace Engine;

namespace UnblockScore {

// Reads the block kind from the piece, so call it before the block is changed. A block score of 50
// with factor 3 gives 150; without a balance the score is 0, and without a host it is only
// returned.
ULong add(cItem& _item, ULong _factor)
{
    const UInt kind = UInt(_item.getBlock());
    const ULong score = cBalance::exists() ? cBalance::getInstance()->getUnblockScore(kind) * _factor : 0;
    if (iItemHost* host = iItemHost::current) {
        host->addScore(Long(score));
        cCell* cell = _item.getCell();
        host->showSingleScores(kind, score, cell ? cell->Engine::cControl::getPosition() : _item.getPosition());
    }
    return score;
}

void playEffect(const String& _name, const Vector2& _position)
{
    if (!cEffectsManager::exists())
        return;
    cPyroEffect* effect = cEffectsManager::getInstance()->createEffect<cPyroEffect>(_name);
    if (!effect)
        return;
    effect->setPosition(_position);
    effect->enable();
    effect->show();
    effect->start(true, 0.0f, nullptr, nullptr);
}

void playSound(const String& _name)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->play(_name);
}

} // namespace UnblockScore

// Throws for any other piece, so the returned reference can be used without a check.
const cRollingItem& UnblockScore::blockedPiece(const cItem& _target)
{
    const cRollingItem* item = dynamic_cast<const cRollingItem*>(&_target);
    if (!item)
        throw std::runtime_error("a blocker is laid over a rolling piece only");
    return *item;
}

// Each layer gets its own copy with its own target, so one leap can serve several layers.
void UnblockScore::hop(const cResizeSinusTask& _leap, cControl* _layer, cAnimatedObject* _animated)
{
    cResizeSinusTask* task = new cResizeSinusTask(_leap);
    task->setTarget(_layer);
    _animated->startAnimation(task);
}
