#pragma once
// What the level's panels ask of the level and of the tutorials, reached
// through these links so that the panels work before either exists. The level
// and the tutorial manager set them while they live; null means "not there".

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

class cProgressBar;
class cTimeBar;

class cLevelLinks {
public:
    // Whether the crystal-slot tip may show now.
    static inline Engine::Bool (*isCrystalSlotTipPossible)() = nullptr;
    // Shows the crystal-slot tip at a screen position.
    static inline void (*showCrystalSlotTip)(const Engine::Vector2& _position) = nullptr;
    // The running level's time bar, null without one.
    static inline cTimeBar* (*getLevelTimeBar)() = nullptr;
    // The running level's progress bar, null without one.
    static inline cProgressBar* (*getLevelProgressBar)() = nullptr;
    // Sets the change time of the level's score counter.
    static inline void (*setLevelScoreChangeValueTime)(Engine::Float _time) = nullptr;
    // The level takes a crystal that has reached the progress bar: opens its
    // socket and scores it.
    static inline void (*takeCrystal)() = nullptr;
    // The level's background index, which picks the finish panel's frame.
    static inline Engine::Int (*getLevelBackIndex)() = nullptr;
    // Adds to the level's score.
    static inline void (*addLevelScore)(const Engine::Long& _score) = nullptr;
    // Counts one move of the player.
    static inline void (*decLevelStep)() = nullptr;
    // The progress bar's crystal tip; whether it showed.
    static inline Engine::Bool (*showLevelCrystalTip)() = nullptr;
    // The level's score so far.
    static inline Engine::Long (*getLevelScore)() = nullptr;
    // The board stands in place again and play goes on.
    static inline void (*onLevelPlaying)() = nullptr;
};
