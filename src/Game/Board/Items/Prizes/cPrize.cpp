#include "Game/Board/Items/Prizes/cPrize.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

namespace {
enum eLook : UInt { LOOK_VERTICAL = 0, LOOK_HORIZONTAL = 1, LOOK_FACE = 2 };
}

cPrize::cPrize(cView* _parent) : cFramedPicture(_parent) {}

cPrize::cPrize(const cPrize& _prize) : cFramedPicture(_prize), cAnimatedObject() {}

cPrize::~cPrize() noexcept(false) {}

void cPrize::process()
{
    ENGINE_TRY
        cFramedPicture::process();
        cAnimatedObject::process();
    ENGINE_CATCH("void cPrize::process()")
}

void cPrize::setAnimFrame(UInt _frame)
{
    ENGINE_TRY
        cFramedPicture::setAnimFrame(_frame);
        setEffectFrame(_frame);
    ENGINE_CATCH("void cPrize::setAnimFrame( const UInt& _frame )")
}

void cPrize::makeFace() { setGroup(LOOK_FACE); }
void cPrize::makeVertical() { setGroup(LOOK_VERTICAL); }
void cPrize::makeHorizontal() { setGroup(LOOK_HORIZONTAL); }

cPrize* cPrize::clone()
{
    ENGINE_TRY
        return new cPrize(*this);
    ENGINE_CATCH("cPrize* cPrize::clone()")
}

void cPrize::destroy() {}
void cPrize::leap() {}
