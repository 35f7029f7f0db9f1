#pragma once
// The level's budget of moves: three stacked rings (gold, silver, bronze) that
// split the budget into medal zones, the number left within the current zone
// in the middle, a flare that travels along the rim while the budget changes,
// a label over the ring that says what the number counts (the moves that keep
// the current zone's suns, in the ring's colour), when the moves are out and
// when they go to the score, and a fly text that says how many moves were
// added and which zone they lifted the budget to.

#include "engine/Ui/cBorder.h"

namespace Engine {
class cProgressRadial;
class cPyroEffect;
class cTextLine;
class iFile;
} // namespace Engine

class cTimeBar : public Engine::cBorder {
public:
    explicit cTimeBar(Engine::cView* _parent);
    ~cTimeBar() noexcept(false) override;
    void process() override;
    // A running count and a change toward a new time move the bar every frame.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::Float& getGoldTime() const;
    virtual void setGoldTime(const Engine::Float& _value);
    virtual const Engine::Float& getSilverTime() const;
    virtual void setSilverTime(const Engine::Float& _value);
    virtual const Engine::Float& getBronzeTime() const;
    virtual void setBronzeTime(const Engine::Float& _value);
    virtual const Engine::Bool& isRunning() const;
    virtual void setRunning(const Engine::Bool& _value);
    // The count mode in which each move takes one unit.
    static constexpr Engine::Int kStepMode = 1;
    // 1: the level takes one unit per move; 0: the bar counts down by the frame time.
    virtual const Engine::Int& getCountMode() const;
    virtual void setCountMode(const Engine::Int& _value);
    virtual const Engine::Float& getChangeTimeSpeed() const;
    virtual void setChangeTimeSpeed(const Engine::Float& _value);
    virtual void load(Engine::iFile* file);
    virtual void save(Engine::iFile* file);

    // Counting moves, with none left: the level goes on until its gauge is full.
    Engine::Bool areMovesOut() const;
    // A jump with no animation and no flare.
    void setTime(const Engine::Float& _time);
    // Moves added are announced by a fly text where the layout sets it.
    void appendTime(const Engine::Float& _amount, const Engine::Bool& _immediate);
    // While the won level's moves turn into score, the label says so.
    void setScoring(Engine::Bool _scoring);
    Engine::Bool isScoring() const { return scoring; }
    void setDisplayTime(const Engine::Float& _time);
    void updateFlare(const Engine::Float& angle);
    void circleFlare();
    Engine::Float getTimePercentage() const;
    const Engine::Float& getTime() const { return targetTime; }
    const Engine::Float& getDisplayTime() const { return displayedTime; }

    Engine::cProgressRadial* getGoldRing() const { return goldRing; }
    Engine::cProgressRadial* getSilverRing() const { return silverRing; }
    Engine::cProgressRadial* getBronzeRing() const { return bronzeRing; }
    Engine::cTextLine* getTimeText() const { return timeText; }
    Engine::cTextLine* getMovesLabel() const { return movesLabel; }
    Engine::cPyroEffect* getFlare() const { return flare; }
    Engine::Bool isChanging() const { return changing; }

    // The zone a budget lies in, as the suns it keeps: 3 gold, 2 silver,
    // 1 bronze, 0 nothing left.
    Engine::Int sunsFor(Engine::Float _time) const;

private:
    void announceAdded(Engine::Float _amount);
    void showLabel();
    // "YYY" in the words replaced by the suns of the zone.
    Engine::WString withSuns(const Engine::WString& _words, Engine::Int _suns) const;

    Engine::cProgressRadial* goldRing = nullptr;
    Engine::cProgressRadial* silverRing = nullptr;
    Engine::cProgressRadial* bronzeRing = nullptr;
    Engine::cTextLine* timeText = nullptr;
    // Above the box: its "String" while moves are left ("YYY" standing for the
    // zone's suns, in the zone's colour), its "OutString" once they are out,
    // its "ScoreString" while they turn into score (both in its own colour).
    Engine::cTextLine* movesLabel = nullptr;
    Engine::WString movesLeftWords;
    Engine::WString movesOutWords;
    Engine::WString movesScoreWords;
    Engine::DXColor labelColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Per zone, bronze first: the suns' words ("SunsWords1".."3") and colour
    // ("BronzeColor", "SilverColor", "GoldColor").
    Engine::WString sunsWords[3];
    Engine::DXColor zoneColors[3]{{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    // The fly text's words, "XXX" standing for the moves added and "YYY" for
    // the suns of the zone they lift the budget to; "AddedOneString" for one.
    Engine::WString movesAddedWords;
    Engine::WString moveAddedWords;
    // "AddedPosition": where the fly text stands, clear of the ring's number
    // and of the board (the effect "MovesAddedText" gives its look); the
    // bar's own position when the layout gives none.
    Engine::Vector2 addedPosition;
    Engine::Bool scoring = false;
    // Until the level sets a budget the label says nothing.
    Engine::Bool budgetGiven = false;
    Engine::Float displayedTime = 0.0f;
    Engine::Float targetTime = 0.0f;
    Engine::Float changeSpeed = 10.0f;
    Engine::Float shownValue = 0.0f;
    Engine::Float goldTime = 0.0f;
    Engine::Float silverTime = 0.0f;
    Engine::Float bronzeTime = 0.0f;
    Engine::Bool running = true;
    Engine::cPyroEffect* flare = nullptr;
    Engine::Float flareRadius = 60.0f;
    Engine::Int countMode = 1;
    Engine::Bool changing = false;
};
