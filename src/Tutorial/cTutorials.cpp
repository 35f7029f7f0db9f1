#include "Tutorial/cTutorials.h"

using namespace Engine;

cTutorials::cTutorials(cView*) {}

cTutorials::~cTutorials() {}

void cTutorials::updateTutorial() {}

Bool cTutorials::isPossible(const eTip) const { return false; }

Bool cTutorials::tryShowTip(const Vector2&, const cRect&, const eTip, cView*, cItem*) { return false; }

Bool cTutorials::tryShowTip(const eTip, cItem*, const Vector2&, const Bool) { return false; }

void cTutorials::clear() {}

void cTutorials::hideTip(const eTip, const Bool) {}

void cTutorials::complete(const eTip) {}

void cTutorials::process() {}
