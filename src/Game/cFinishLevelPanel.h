#pragma once
// The panel that closes a level: it works out and records the result at once
// (time bonus, medal, scores and stars), then plays it back: the score counts
// up while the progress bar drains, the time left drains zone by zone (gold,
// silver, bronze), each drained zone lighting one sun, and last the hearts
// button takes the player on to the shop. Escape or a click outside skips to
// the end in one frame; neither closes the panel.

#include "Common/cDialog.h"

#include "engine/Ui/cPersonage.h"

#include <vector>

namespace Engine {
class cPicture;
class cPyroEffect;
struct sSound;
} // namespace Engine

class cCurrencyText;
class cHeartsButton;
class cMaskedFlareEffect;
class cTimeBar;

class cFinishLevelPanel : public cDialog, public Engine::cPersonage {
public:
    explicit cFinishLevelPanel(Engine::cView* _parent);
    ~cFinishLevelPanel() noexcept override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    // While shown, Enter and Space answer as the Play button would, once the
    // count has ended and the button takes input.
    void showed() override;
    void hid() override;
    // The skip: never a close.
    void closedByEscape() override;
    void closedByMouse() override;

    virtual void startAnimation();
    // Ends the animation once per start: counters at their totals, looped
    // sounds stopped, input given back.
    virtual void finishAnimation();
    virtual void saveAndContinue();
    virtual void replay();

    static void OnButton(Engine::cView* _self);

    Engine::Int getMedal() const { return medal; }
    Engine::Int getSunIndex() const { return sunIndex; }
    Engine::Int getTotalScores() const { return totalScores; }
    Engine::Int getStars() const { return stars; }
    Engine::Bool isFinished() const { return finished; }
    Engine::Float getScoresSpeed() const { return scoresSpeed; }
    Engine::Float getTimeSpeed() const { return timeSpeed; }
    Engine::cPicture* getSun(Engine::UInt _index) const { return suns[_index]; }
    Engine::cPicture* getHeart() const { return heart; }
    Engine::cBorder* getBack() const { return back; }
    cCurrencyText* getScoresText() const { return scoresText; }
    cCurrencyText* getStarsText() const { return starsText; }
    const std::vector<Engine::cPyroEffect*>& getSunEffects() const { return sunEffects; }

private:
    static Engine::Bool taskFillScoresProc(void* _self);
    static void taskFillScoresEnd(void* _self);
    static Engine::Bool taskDropTimeProc(void* _self);
    static void taskDropTimeEnd(void* _self);

    void doSkip();
    // The stars and bonus scores of no medal (0) and of each medal (1..3), read
    // before the result is recorded: recording may move the player on (a gold
    // medal raises the difficulty), and the play-back must show what was recorded.
    void readRewards();
    void recordResult();
    void lightSun(Engine::Int _index);
    void startDrain();
    void playFromStart(Engine::sSound* _sound);
    void stopSound(Engine::sSound* _sound);
    void freeSounds();

    Engine::Int medal = 0;
    Engine::Int sunIndex = 0;
    Engine::Int baseScores = 0;
    Engine::Int totalScores = 0;
    Engine::Float displayedScores = 0.0f;
    Engine::Float scoresSpeed = 1000.0f;
    Engine::Int stars = 0;
    Engine::Float displayedStars = 0.0f;
    Engine::Float starsSpeed = 300.0f;
    Engine::Float dropTime = 0.0f;
    Engine::Float dropTarget = 0.0f;
    Engine::Float timeSpeed = 46.0f;
    Engine::Float scoresTime = 2.0f;
    Engine::Float starsTime = 1.0f;
    Engine::Float timeTime = 0.0f;
    Engine::Float zoneFill = 1.0f;
    Engine::Bool finished = false;
    cMaskedFlareEffect* sunsFlare = nullptr;
    Engine::cBorder* back = nullptr;
    Engine::cPicture* suns[3] = {nullptr, nullptr, nullptr};
    std::vector<Engine::cPyroEffect*> sunEffects;
    cCurrencyText* scoresText = nullptr;
    cCurrencyText* starsText = nullptr;
    Engine::cPicture* scoresBack = nullptr;
    Engine::cPicture* scoresIco = nullptr;
    Engine::cPicture* heart = nullptr;
    Engine::sSound* scoreTick = nullptr;
    Engine::sSound* timeDrain = nullptr;
    Engine::Float soundClock = 0.0f;
    Engine::Float scoreSndTiming = 1.0f;
    Engine::Float starsSndTiming = 1.0f;
    Engine::Bool recorded = false;
    Engine::Int rewardStars[4] = {0, 0, 0, 0};
    Engine::Double rewardScores[4] = {0.0, 0.0, 0.0, 0.0};
    Engine::UInt starsGiven = 0;
};
