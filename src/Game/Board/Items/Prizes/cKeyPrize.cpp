#include "Game/Board/Items/Prizes/cKeyPrize.h"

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
        // The cage opens at once; a flying key would only delay it.
        if (iItemHost* host = iItemHost::current)
            if (cLockedItem* locked = dynamic_cast<cLockedItem*>(host->getNearestLockedItem(getPosition())))
                locked->unlock();
        UnblockScore::playEffect("MatchKey", getPosition());
        UnblockScore::playSound("MatchingKey");
    ENGINE_CATCH("void cKeyPrize::destroy()")
}
