#pragma once
// The level's goal gauge: a vertical bar that fills from the bottom as the
// player scores, gated by crystal sockets. The fill stops at the value of the
// next unopened socket until a collected crystal opens it; a number rides the
// fill level, another shows the goal while points come in, a third states the
// goal at all times, and the crystals play a wave and a flare.

#include "engine/Ui/cBack.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"

#include <vector>

namespace Engine {
class cProgressFloat;
class cPyroEffect;
class cTextLine;
class iFile;
} // namespace Engine

class cProgressBar : public Engine::cBack {
public:
    // A crystal in its socket: a button that plays its frames once per hover or
    // wave and flares now and then.
    class cBarCrystal : public Engine::cButtonPrototype {
    public:
        explicit cBarCrystal(Engine::cView* _parent);
        cBarCrystal(const cBarCrystal& _copy);
        void process() override;
        void loadXML(Engine::iXML* xml_doc) override;
        void onAnimationEnd() override;
        void hovered() override;

        Engine::cPyroEffect* getFlare() const { return flare; }
        // The timer that every bar crystal of the program shares starts afresh.
        static void resetFlareTimer();

    private:
        Engine::Float flarePeriod = 0.0f;
        Engine::cPyroEffect* flare = nullptr;
    };

    class cCrystalSocket : public Engine::cPicture {
    public:
        explicit cCrystalSocket(Engine::cView* _parent);
        cCrystalSocket(const cCrystalSocket& _copy);
        void loadXML(Engine::iXML* xml_doc) override;
        virtual const Engine::Float& getValue() const;
        virtual void setValue(const Engine::Float& _value);
        void showCrystal();
        void animCrystal();

        cBarCrystal* getCrystal() const { return crystal; }

    private:
        Engine::Float value = 0.0f;
        cBarCrystal* crystal = nullptr;
    };

    explicit cProgressBar(Engine::cView* _parent);
    ~cProgressBar() noexcept(false) override;
    void process() override;
    // The texts' fade moves every frame; the crystals' wave waits for its next step.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::Vector2& getBarPosition() const;
    virtual Engine::Float getMaxProgress() const;
    virtual void setMaxProgress(const Engine::Float& _value);
    virtual Engine::Float getProgress() const;
    virtual void setProgress(const Engine::Float& _value);
    virtual Engine::Bool isFull() const;
    virtual Engine::Bool isAtNextCrystal() const;
    virtual void addProgress(const Engine::Float& _value);
    virtual void openCrystall();
    virtual void decCrystalsToTake();
    virtual void putCrystal(const Engine::Float& _at_value);
    virtual void pullAllCrystals();
    // A level's start: empty, `_max` to fill, a crystal at each of the
    // fractions `_crystals` of it.
    void startLevel(Engine::Float _max, const std::vector<Engine::Float>& _crystals);
    virtual Engine::UInt getNextCrystalIndex() const;
    virtual Engine::UInt getCrystalsToTake() const;
    virtual Engine::Float getNextCrystalValue() const;
    virtual const Engine::Vector2 getPositionOfProgress() const;
    virtual const Engine::Vector2 getPositionOfNextCrystal() const;
    virtual void playFullEffect();
    virtual Engine::Bool showRedminer();
    virtual void load(Engine::iFile* file);
    virtual void save(Engine::iFile* file);
    virtual void sortCrystals();

    Engine::Int getBlockedCount() const { return blockedCount; }
    const std::vector<cCrystalSocket*>& getSockets() const { return sockets; }
    cCrystalSocket* getSocketProto() const { return socketProto; }
    Engine::cProgressFloat* getProgressControl() const { return progress; }
    Engine::cTextLine* getAimText() const { return aimText; }
    Engine::cTextLine* getProgressText() const { return progressText; }
    Engine::cTextLine* getGoalText() const { return goalText; }
    Engine::cPyroEffect* getBubbles() const { return bubbles; }
    Engine::Float getTextsTimer() const { return textsTimer; }

    // The program-wide wave and flare timers start afresh (for tests).
    static void resetSharedTimers();

private:
    // The point of the fill level for a value.
    Engine::Vector2 levelOf(Engine::Float _value) const;

    Engine::cTextLine* progressText = nullptr;
    Engine::cTextLine* aimText = nullptr;
    // The target as a resting label: the aim text fades with the progress
    // text, so without it a player who has not scored yet never sees the goal.
    Engine::cTextLine* goalText = nullptr;
    Engine::Float textsShowTime = 3.0f;
    Engine::Float textsTimer = 0.0f;
    Engine::Float textsHideSpeed = 1.0f;
    Engine::cProgressFloat* progress = nullptr;
    cCrystalSocket* socketProto = nullptr;
    Engine::cPyroEffect* bubbles = nullptr;
    std::vector<cCrystalSocket*> sockets;
    Engine::Float wavePeriod = 3.0f;
    Engine::Float waveStep = 0.1f;
    Engine::UInt waveIndex = 0;
    Engine::UInt openedCrystals = 0;
    Engine::UInt crystalsToTake = 0;
    Engine::Int blockedCount = 0;
};
