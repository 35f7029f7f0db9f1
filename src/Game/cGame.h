#pragma once
// The screen of a level: its background, the heads-up display (time bar,
// progress bar, score and crystal counters, menu and buy-steps buttons, start
// counter, finish panel) and the board under it. It keeps the level score,
// turns scoring events into progress, pauses and resumes the level on behalf
// of one view at a time, and writes and reads the player's save game.
//
// The work is spread by concern: the screen and its interface (cGame.cpp), the
// course of a level and its scores (cGameFlow.cpp), the save game
// (cGameSave.cpp).

#include "engine/Ui/cBack.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cAnimButton;
class cPyroEffect;
class cTextAnimButton;
class cTextLine;
class iFile;
} // namespace Engine

class cBuyStepsPanel;
class cCurrencyText;
class cFinishLevelPanel;
class cProgressBar;
class cStartLevelCounter;
class cTimeBar;

class cGame : public Engine::cSingleton<cGame>, public Engine::cBack {
public:
    using Engine::cSingleton<cGame>::getInstance;

    static constexpr const char* kDocument = "Game/Game.xml";

    // Takes the next background of the sequence and loads "Game/Game.xml".
    explicit cGame(Engine::cView* _parent = nullptr);
    ~cGame() noexcept override;

    void process() override;
    Engine::Float restFor() const override
    {
        return restsAs(typeid(cGame)) && !startSoundPending ? viewRest() : 0.0f;
    }
    void absoluteProcess() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;

    virtual cTimeBar* getTimeBar();
    virtual cProgressBar* getProgressBar();
    virtual Engine::Long& getScore();
    virtual void setScore(const Engine::Long& _score);
    virtual void setUIVisible(const Engine::Bool& _visible);
    virtual Engine::UInt& getBackIndex();
    virtual void setScoreChangeValueTime(const Engine::Float& _time);
    virtual Engine::Float getScoreChangeValueTime();
    virtual void changeBack(const Engine::UInt& _index);
    // Crystals that wait on the progress bar for a crystal prize.
    virtual Engine::UInt getCrystalsToTake();
    virtual Engine::Bool takePendingFlag();
    virtual void addScore(const Engine::Long& _score);
    virtual void takeDestroy(Engine::UInt _level, Engine::UInt _upgrade);
    virtual void takeMatch(Engine::UInt _length, Engine::UInt _level, Engine::UInt _upgrade);
    virtual void takeUnblock(Engine::UInt _block);
    virtual void takeCrystal();
    virtual void decStep();
    // Starts a level: a new one, or with `_continue` the saved one when there is one.
    virtual void startGame(Engine::Bool _continue);
    virtual void finishGame();

    // The save game of the current profile.
    virtual Engine::Bool loadGame();
    // Writes the level only while it is shown and its board plays.
    virtual void saveGame();
    virtual void load(Engine::iFile* _file);
    virtual void save(Engine::iFile* _file);
    virtual Engine::Bool isSaveGameExist();
    virtual void deleteSaveGame();
    // "<profiles>/<profile id>.save"; empty without a profile.
    static Engine::String getSaveFileName();
    static Engine::Bool saveFileExists();
    static void deleteSaveFile();

    // Disables the level's interface on behalf of one view, the key, and lets
    // only that key enable it again; other calls change nothing.
    virtual void setupEnabling(Engine::Bool _enabled, Engine::cView* _key);
    virtual Engine::Bool isUIEnabled() const;
    virtual void showBoard(Engine::Bool _showing);
    // Refreshes the crystals text and counts the score text to the total.
    virtual void update();
    // The level score plus the player's scores; once the finish panel has
    // recorded the level, the player's scores alone (they hold the level's).
    virtual Engine::Long getTotalScore();
    virtual void setScoreAndUpdate(Engine::Long _score);
    // The board came into play (slid or faded in) / left it.
    virtual void onPlaying();
    virtual void onPause();

    // What the level's buy-steps button does: unless the pause menu or the
    // finish panel is open, the buy-steps panel fades in over the level, which
    // takes no input until the panel closes.
    void openBuyStepsPanel();
    // Builds the three layers of a "Back<N>" node.
    void loadLevelBack(Engine::iXML* _node);

    static void OnButton(Engine::cView* _sender);
    static void OnEscape(Engine::cView* _view);
    // Close callback of the pause menu the level opens; `_data` is the menu as
    // a `cView*`, the key that gives the level's interface back.
    static void OnCloseSubwindow(void* _data);
    // The buy-steps panel's hide callback.
    static void onBuyStepsPanelCancel();
    static void OnCounterFinish(void* _data);
    static void OnFinishBoard(void* _data);
    // The finished board has faded out: the finish panel opens.
    static void OnBoardLeft(void* _data);

    // The background the next level screen takes, without advancing the sequence.
    static Engine::UInt peekBackIndex();
    // Back to the start of the sequence (for tests).
    static void restartBackSequence() { backCounter = 0; }
    // When the player's level in progress will be continued, the sequence goes
    // on from the background that level was left on, so it comes back on it.
    static void resumeBackSequence();

    cStartLevelCounter* getStartCounter() const { return startCounter; }
    cFinishLevelPanel* getFinishPanel() const { return finishPanel; }
    Engine::cTextAnimButton* getMenuButton() const { return menuButton; }
    Engine::cAnimButton* getBuyStepsButton() const { return buyStepsButton; }
    cCurrencyText* getScoreText() const { return scoreText; }
    Engine::cTextLine* getCrystalsText() const { return crystalsText; }
    Engine::cBack* getAlwaysLayer() const { return alwaysLayer; }
    Engine::cBack* getHideOnPlayLayer() const { return hideOnPlayLayer; }
    Engine::cBack* getDisableOnPlayLayer() const { return disableOnPlayLayer; }
    Engine::cView* getDisablingKey() const { return disablingKey; }
    Engine::cPyroEffect* getScoresTextEffect() const { return scoresTextEffect; }
    Engine::cPyroEffect* getCrystalTextEffect() const { return crystalTextEffect; }

private:
    // In play with the level enabled and the board at home: what Escape and
    // the menu button ask before they open the pause menu.
    Engine::Bool mayPause();
    void openFinishPanel();
    void openPauseMenu();
    void bindEscape();
    void unbindEscape();
    void setLinks();
    void clearLinks();
    static void restartEffect(Engine::cPyroEffect* _effect);

    cStartLevelCounter* startCounter = nullptr;
    cFinishLevelPanel* finishPanel = nullptr;
    Engine::cBack* alwaysLayer = nullptr;
    Engine::cBack* hideOnPlayLayer = nullptr;
    Engine::cBack* disableOnPlayLayer = nullptr;
    cTimeBar* timeBar = nullptr;
    cProgressBar* progressBar = nullptr;
    Engine::Float uiEnabledValue = 1.0f;
    Engine::cView* disablingKey = nullptr;
    Engine::cTextAnimButton* menuButton = nullptr;
    cCurrencyText* scoreText = nullptr;
    Engine::cTextLine* crystalsText = nullptr;
    Engine::cPyroEffect* scoresTextEffect = nullptr;
    Engine::cPyroEffect* crystalTextEffect = nullptr;
    Engine::Bool startSoundPending = false;
    Engine::Long score = 0;
    // The finish panel has added the level's score to the player's.
    Engine::Bool scoreBanked = false;
    Engine::UInt backIndex = 1;
    Engine::cAnimButton* buyStepsButton = nullptr;
    cBuyStepsPanel* buyStepsPanel = nullptr;
    Engine::Bool escapeBound = false;

    // Level screens made since program start.
    static inline Engine::UInt backCounter = 0;
};
