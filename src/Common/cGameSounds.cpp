#include "Common/cGameSounds.h"

using namespace Engine;

cGameSounds::cGameSounds() {}

cGameSounds::~cGameSounds() {}

void cGameSounds::loadXML(iXML*) {}
void cGameSounds::playMusic() {}
void cGameSounds::stopMusic() {}
void cGameSounds::freeAll() {}
void cGameSounds::process() {}
void cGameSounds::play(const String&) {}
Bool cGameSounds::playIfNotPlaying(const String&, Int, Int) { return false; }
sSound* cGameSounds::createSound(const String&, Bool, Bool) { return nullptr; }
void cGameSounds::playDelayed(const String&, Float, Int) {}
void cGameSounds::playComboMatch(Int) {}
void cGameSounds::playElementMove() {}
void cGameSounds::playMatching(Int) {}
void cGameSounds::playLevelFinishSunGet(UInt) {}
void cGameSounds::playAchievementGet() {}
sSound* cGameSounds::playComicsMusic(Int) { return nullptr; }
sSound* cGameSounds::playEnemyAnimation(UInt) { return nullptr; }
iResource* cGameSounds::soundOf(const String&) { return nullptr; }
