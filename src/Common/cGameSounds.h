#pragma once
// The game's one access point to sound. "Sounds/GameSounds.xml" maps short
// sound names to sound files; a name plays once, once per pass, or through one
// reusable instance per name, after a delay or at once, and a combo count
// becomes its combo sounds. It also starts and stops the main theme.
//
// Play modes (of `playIfNotPlaying` and of delayed sounds): 0 a plain play
// (delayed sounds only), 1 once per pass, 2 (and any other value) one reusable
// instance per name.
//
// Nothing here ends the game: a name the map lacks, sound switched off, a
// sound file that does not exist and a missing main theme are silent. A missing
// file is written to "syslog" once and never looked for again.

#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <map>
#include <set>
#include <vector>

namespace Engine {
class iResource;
class iXML;
struct sSound;
} // namespace Engine

class cGameSounds : public Engine::cSingleton<cGameSounds> {
public:
    cGameSounds();
    // Stops and deletes the reusable instances; leaves the music alone.
    ~cGameSounds() override;

    virtual void loadXML(Engine::iXML* xml_doc);
    // Makes the main theme the sound manager's music and starts it when the
    // music is switched on.
    virtual void playMusic();
    virtual void stopMusic();
    // Stops every looping sound.
    virtual void freeAll();
    // Once per frame: counts the delayed sounds down and plays those due.
    virtual void process();
    // Game seconds until the next delayed sound is due; infinite with none waiting.
    Engine::Float nextDue() const;

    void play(const Engine::String& name);
    // With more than one variant a random suffix 1..variants is appended to the
    // name; the reusable instance stays filed under the name without it.
    Engine::Bool playIfNotPlaying(const Engine::String& name, Engine::Int variants, Engine::Int mode);
    // A new instance that the caller owns, stops and deletes through the sound
    // manager; null when the name cannot be played.
    Engine::sSound* createSound(const Engine::String& name, Engine::Bool loop, Engine::Bool play_now);
    // A delay of 0 plays at the next `process`.
    void playDelayed(const Engine::String& name, Engine::Float delay, Engine::Int mode);
    // Queues the combo sounds of a combo count; a negative count queues nothing.
    void playComboMatch(Engine::Int i);
    void stopLoopedSounds() { freeAll(); }

    // The named sounds that other parts of the game play.
    void playElementMove();
    void playMatching(Engine::Int n);
    void playLevelFinishSunGet(Engine::UInt index);
    void playAchievementGet();
    // Started instances that the caller owns.
    Engine::sSound* playComicsMusic(Engine::Int index);
    Engine::sSound* playEnemyAnimation(Engine::UInt index);

    Engine::Float getMatchingDelay() const { return matchingDelay; }
    const Engine::String& getMainTheme() const { return mainTheme; }
    Engine::UInt getComboCycle() const { return comboCycle; }

private:
    struct sDelayedSound {
        Engine::String name;
        Engine::Float delay;
        Engine::Int mode;
    };

    // The loaded sound resource of the name, or null when it cannot play.
    Engine::iResource* soundOf(const Engine::String& name);

    Engine::Float matchingDelay = 0.0f;
    Engine::String mainTheme;
    Engine::UInt comboCycle = 0;
    std::map<Engine::String, Engine::String> soundMap;
    std::vector<sDelayedSound> delayedQueue;
    std::map<Engine::String, Engine::sSound*> instanceMap;
    std::vector<Engine::String> passNames;
    // One reference per sound file played so far, held until the end.
    std::map<Engine::String, Engine::iResource*> loaded;
    // Sound files found missing: logged once, never looked up again.
    std::set<Engine::String> unplayable;
};
