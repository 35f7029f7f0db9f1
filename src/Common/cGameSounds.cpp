/*
 * Turns sound names into playing sounds. A name goes through soundMap to a lower-case path and
 * from there to a resource held in loaded; play, createSound and playIfNotPlaying all take this
 * route through soundOf. Delayed sounds wait in delayedQueue until process, which must be called
 * regularly, hands them to play or playIfNotPlaying by mode. Sounds of mode 1 share passNames,
 * which process empties after working through the queue. Reusable instances stay in instanceMap
 * until a new variant replaces them or the object is destroyed.
 */
#include "Common/cGameSounds.h"


#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/sSound.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"
#include "engine/util/SysLog.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <limits>

using namespace Engine;
using DocumentNumbers::numbered;

namespace {

const char* const kGameSoundsDocument = "Sounds/GameSounds.xml";

// The manager when sound can play at all.
cSoundManager* activeSoundManager()
{
    cSoundManager* sounds = cSoundManager::getInstance();
    return sounds && sounds->isEnabled() ? sounds : nullptr;
}

Bool fileExists(const String& _path)
{
    cFileManager* files = cFileManager::getInstance();
    // An empty path, or having no file manager, counts as a missing file.
    return files && !_path.empty() && files->isExist(_path);
}

} // namespace

cGameSounds::cGameSounds()
{
    ENGINE_TRY
        loadXML(cResourceManager::getInstance()->getXML(kGameSoundsDocument));
    ENGINE_CATCH("cGameSounds::cGameSounds()")
}

cGameSounds::~cGameSounds()
{
    sysLogFailuresOf([this] {
        ENGINE_TRY
            cSoundManager* sounds = cSoundManager::getInstance();
            // The instances are stopped before they are deleted, and deleted before the resources
            // they were made from are released.
            for (auto& entry : instanceMap) {
                if (sounds)
                    sounds->stop(entry.second);
                delete entry.second;
            }
            instanceMap.clear();
            // Without the resource manager the resources are gone already.
            if (cResourceManager::exists())
                for (auto& entry : loaded)
                    entry.second->release();
            loaded.clear();
        ENGINE_CATCH("cGameSounds::~cGameSounds()")
    });
}

void cGameSounds::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        mainTheme.clear();
        fromString((*xml_doc)[L"MainTheme"], mainTheme);
        matchingDelay = 0.0f;
        // A sound delayed for longer would pile up unplayed, one per match.
        DocumentNumbers::readWithin(xml_doc, L"matching_deley", matchingDelay, 0.0f, 5.0f, "GameSounds");
        // Set to 0 before the read as the default, which makes playComboMatch use one sound per
        // count instead of splitting it.
        comboCycle = 0;
        DocumentNumbers::readWithin(xml_doc, L"ComboSoundsCycle", comboCycle, 0u, 100u, "GameSounds");

        // Children come by name, then in document order, so the first of a
        // name is the one its name finds.
        const UInt count = xml_doc->getChildCount();
        for (UInt index = 0; index < count; ++index) {
            iXML* child = nullptr;
            String name;
            if (xml_doc->get(index, child, &name) && child)
                soundMap.emplace(name, child->getString());
        }
    ENGINE_CATCH("void cGameSounds::loadXML(iXML* xml_doc)")
}

// Finds the resource in steps, cheapest first: the name, the held resources, the known missing
// files, then the disk. While sound is off it stops before any of these are touched, so no file is
// marked missing and the name can still play later.
iResource* cGameSounds::soundOf(const String& name)
{
    ENGINE_TRY
        const auto mapped = soundMap.find(name);
        if (mapped == soundMap.end() || !activeSoundManager())
            return nullptr;
        // Data paths are found in lower case, so "Sounds/A.wav" and "sounds/a.wav" are one file.
        const String path = toLowerAscii(mapped->second);
        // Keyed by path rather than by name, so several names for one file share one resource and
        // one reference.
        const auto held = loaded.find(path);
        if (held != loaded.end())
            return held->second;
        if (unplayable.count(path))
            return nullptr;
        // The resource manager would log the missing file on every load; once is enough.
        if (!fileExists(path)) {
            unplayable.insert(path);
            sysLog("Game sound \"" + name + "\": file \"" + mapped->second + "\" not found, it stays silent.");
            return nullptr;
        }
        iResource* resource = cResourceManager::getInstance()->getSound(path);
        // A failed load is not remembered, so the next request tries again; only a missing file is
        // given up for good.
        if (resource)
            loaded[path] = resource;
        return resource;
    ENGINE_CATCH("iResource* cGameSounds::soundOf(const String& name)")
}

// A resource from soundOf implies that the sound manager exists and is enabled, which is why it is
// used here without a test. createSound relies on the same rule.
void cGameSounds::play(const String& name)
{
    ENGINE_TRY
        if (iResource* resource = soundOf(name))
            cSoundManager::getInstance()->playSound(resource);
    ENGINE_CATCH("void cGameSounds::play(const String& name)")
}

sSound* cGameSounds::createSound(const String& name, Bool loop, Bool play_now)
{
    ENGINE_TRY
        iResource* resource = soundOf(name);
        return resource ? cSoundManager::getInstance()->createSound(resource, loop, play_now) : nullptr;
    ENGINE_CATCH("sSound* cGameSounds::createSound(const String& name, Bool loop, Bool play_now)")
}

Bool cGameSounds::playIfNotPlaying(const String& name, Int variants, Int mode)
{
    ENGINE_TRY
        cSoundManager* sounds = cSoundManager::getInstance();
        // Looked up by the plain name before a variant is drawn, so while any variant of the
        // instance is playing the call is refused, whatever the mode.
        auto reusable = instanceMap.find(name);
        if (reusable != instanceMap.end() && sounds && sounds->isPlaying(reusable->second))
            return false;

        String played = name;
        if (variants > 1) {
            // The kept instance belongs to the variant drawn earlier and cannot play another file,
            // so it is dropped and a new one is made below.
            if (reusable != instanceMap.end()) {
                delete reusable->second;
                instanceMap.erase(reusable);
                reusable = instanceMap.end();
            }
            // floor(variants × r / 32768) + 1, exactly, for a draw r of 0..32767.
            const LongLong variant = LongLong(variants) * nextRandom() / (LongLong(kRandomMax) + 1) + 1;
            // With three variants, a draw of 20000 gives 60000 / 32768 = 1, plus 1 is 2; the
            // largest draw, 32767, gives 3.
            played = numbered(name, variant);
        }

        if (mode == 1) {
            // The comparison uses the name with its suffix, so two different variants may both
            // sound in one pass.
            for (const String& passed : passNames)
                if (passed == played)
                    return false;
            passNames.push_back(played);
            play(played);
            // Says that the name was passed on to play, which reports nothing back; it is no proof
            // that a sound was heard.
            return true;
        }

        if (reusable == instanceMap.end()) {
            sSound* made = createSound(played, false, false);
            if (!made)
                return false;
            // Filed under the plain name, where the lookup above will find it. A failed creation
            // is not filed, so a later call tries again.
            reusable = instanceMap.emplace(name, made).first;
        }
        // Clears a pause left on the instance from earlier use before it is played again.
        reusable->second->paused = 0;
        // Without a free voice nothing plays, and the caller hears of it.
        return sounds && sounds->play(reusable->second);
    ENGINE_CATCH("Bool cGameSounds::playIfNotPlaying(const String& name, Int variants, Int mode)")
}

void cGameSounds::playDelayed(const String& name, Float delay, Int mode)
{
    // The name is not checked here; one that cannot play is queued all the same and stays silent
    // when due.
    delayedQueue.push_back(sDelayedSound{name, delay, mode});
}

void cGameSounds::process()
{
    ENGINE_TRY
        if (delayedQueue.empty())
            return;
        cTimer* timer = cTimer::getInstance();
        // The hook runs after the frame: the time the loop slept until a sound
        // fell due comes beside the frame's own step.
        const Float dt = timer ? timer->getDelta() + timer->getRestDelta() : 0.0f;
        // The index moves on only past sounds that keep waiting; after an erase the next sound has
        // slid into the same place.
        for (std::size_t index = 0; index < delayedQueue.size();) {
            delayedQueue[index].delay -= dt;
            if (delayedQueue[index].delay > 0.0f) {
                ++index;
                continue;
            }
            // Copied because the erase destroys the queue's own entry, while its name and mode are
            // still needed to play it.
            const sDelayedSound due = delayedQueue[index];
            delayedQueue.erase(delayedQueue.begin() + static_cast<std::ptrdiff_t>(index));
            if (due.mode == 0)
                play(due.name);
            else
                playIfNotPlaying(due.name, 0, due.mode);
        }
        // Cleared only after the whole queue has been walked: two "Matching3" sounds of mode 1
        // falling due together play once, and a later pass may play the name again.
        passNames.clear();
    ENGINE_CATCH("void cGameSounds::process()")
}

// Takes the smallest remaining delay as process last left it: waiting sounds of 0.3 and 0.1 give
// 0.1.
Float cGameSounds::nextDue() const
{
    Float due = std::numeric_limits<Float>::infinity();
    for (const sDelayedSound& sound : delayedQueue)
        due = std::min(due, sound.delay);
    return due;
}

void cGameSounds::playMusic()
{
    ENGINE_TRY
        cSoundManager* sounds = activeSoundManager();
        // With sound off it returns before looking at the theme, so nothing is logged about it.
        if (!sounds)
            return;
        if (mainTheme.empty()) {
            sysLog("Game sounds: no MainTheme in \"" + String(kGameSoundsDocument) + "\", the game plays without music.");
            return;
        }
        if (!fileExists(mainTheme)) {
            sysLog("Game sounds: main theme \"" + mainTheme + "\" not found, the game plays without music.");
            return;
        }
        sounds->setMusic(mainTheme);
    ENGINE_CATCH("void cGameSounds::playMusic()")
}

void cGameSounds::stopMusic()
{
    // Asks for the manager itself rather than the active one, so music can be stopped even while
    // sound is disabled.
    if (cSoundManager* sounds = cSoundManager::getInstance())
        sounds->stopMusic();
}

void cGameSounds::freeAll()
{
    if (cSoundManager* sounds = cSoundManager::getInstance())
        sounds->stopLooped();
}

// Splits a count into full cycles and a rest. With a cycle of 3, a count of 7 queues MatchComboX3
// twice and MatchComboX1 once, and a count of 6 queues only the two. Mode 0 matters here, because
// once per pass would merge the repeated sounds.
void cGameSounds::playComboMatch(Int i)
{
    if (i < 0)
        return;
    if (comboCycle == 0) {
        playDelayed(numbered("MatchComboX", i), matchingDelay, 0);
        return;
    }
    const UInt count = static_cast<UInt>(i);
    for (UInt full = count / comboCycle; full > 0; --full)
        playDelayed(numbered("MatchComboX", comboCycle), matchingDelay, 0);
    if (const UInt rest = count % comboCycle)
        playDelayed(numbered("MatchComboX", rest), matchingDelay, 0);
}

// One of three variants in mode 2, so quick moves do not start a second sound over one still
// playing.
void cGameSounds::playElementMove() { playIfNotPlaying("ElementMove", 3, 2); }

// Mode 1 lets several matches with the same number, falling due in one pass, sound only once.
void cGameSounds::playMatching(Int n) { playDelayed(numbered("Matching", n), matchingDelay, 1); }

// Index 0 plays LevelFinishSunGet1. Widening before the addition keeps the largest index from
// wrapping to 0.
void cGameSounds::playLevelFinishSunGet(UInt index) { play(numbered("LevelFinishSunGet", LongLong(index) + 1)); }

void cGameSounds::playAchievementGet() { play("AchievementGet"); }

// Started at once and not looped; null when the sound cannot be made, so the caller must test it.
// playEnemyAnimation follows the same rule.
sSound* cGameSounds::playComicsMusic(Int index) { return createSound(numbered("Comics", LongLong(index) + 1), false, true); }

sSound* cGameSounds::playEnemyAnimation(UInt index)
{
    return createSound(numbered("EnemyAnimation", LongLong(index) + 1), false, true);
}
