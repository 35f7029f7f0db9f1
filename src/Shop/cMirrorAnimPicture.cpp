/*
 * Lets the sideways flip decide the play direction: each animation end toggles the flip, and a
 * flipped picture gets its time step negated.
 */
#include "Shop/cMirrorAnimPicture.h"

using namespace Engine;

cShop::cMirrorAnimPicture::cMirrorAnimPicture(cView* _parent) : cPicture(_parent) { setAnimLoop(false); }

cShop::cMirrorAnimPicture::~cMirrorAnimPicture() noexcept(false) {}

void cShop::cMirrorAnimPicture::addAnimPos(Float _dt) { cPicture::addAnimPos(getInverceX() ? -_dt : _dt); }

void cShop::cMirrorAnimPicture::onAnimationEnd()
{
    setInverceX(!getInverceX());
    setPlayAnimation(true);
}
