/*
 * Turns the destruction of a key's piece into the opening of a cage. destroy() first asks the
 * effects manager for a flying key and leaves the unlocking to it; when none is made, it asks the
 * item host for the nearest locked item and unlocks that directly. In both cases the match effect
 * and sound play at the key's position.
 */
#include "Game/Board/Items/Prizes/cKeyPrize.h"

#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cKeyEffect.h"
#include "Game/Board/Items/UnblockScore.h"
#include "Game/Board/Items/cLockedItem.h"
#include "Game/Board/Items/iItemHost.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cKeyPrize::cKeyPrize(cView* _parent) : cPrize(_parent) {}

cKeyPrize::cKeyPrize(const cKeyPrize& _prize) : cPrize(_prize) {}

cKeyPrize::~cKeyPrize() noexcept(false) {}

cKeyPrize* cKeyPrize::clone()
{
    ENGINE_TRY
        return new cKeyPrize(*this);
    ENGINE_CATCH("cPrize* cKeyPrize::clone()")
}

void cKeyPrize::destroy()
{
    ENGINE_TRY
        cKeyEffect* key = cEffectsManager::exists() ? cEffectsManager::getInstance()->createEffect<cKeyEffect>("FlyKey")
                                                   : nullptr;
        if (key) {
            // The board is the view the key's piece lives in.
            cView* piece = getParent();
            // The parent is one level above the piece; a piece with no parent of its own takes
            // that role itself.
            key->setParent(piece && piece->getParent() ? piece->getParent() : piece);
            key->setPosition(getPosition());
            key->unlockNear();
        } else if (iItemHost* host = iItemHost::current) {
            // Without the flight the cage opens at once.
            if (cLockedItem* locked = dynamic_cast<cLockedItem*>(host->getNearestLockedItem(getPosition())))
                locked->unlock();
        }
        UnblockScore::playEffect("MatchKey", getPosition());
        UnblockScore::playSound("MatchingKey");
    ENGINE_CATCH("void cKeyPrize::destroy()")
}
