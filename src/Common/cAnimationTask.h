#pragma once
// One timed change of something on screen (a move, a resize, a swing, a slide,
// a hop). A task may wait for a start delay and reports its start and its end
// through callbacks with a datum of the caller's; it never frees that datum.
// Tasks do not run by themselves: an animated object owns them and steps them
// once per frame.

#include "Common/Callback.h"
#include "engine/Ui/cViewRef.h"
#include "engine/util/Types.h"

class cAnimationTask {
public:
    cAnimationTask() = default;
    // Copies both callback pairs, the view to hide and the delay.
    cAnimationTask(const cAnimationTask&) = default;
    cAnimationTask& operator=(const cAnimationTask&) = delete;
    // Tasks are deleted through this base by their animated object.
    virtual ~cAnimationTask() = default;

    // The start callback; every kind calls this first and then places its target.
    virtual void start();
    // Advances the task by _dt seconds; true when it is done.
    virtual Engine::Bool process(const Engine::Float dt) = 0;
    virtual void finish();
    virtual cAnimationTask* setFinishCallback(fCallback _callback, void* _data);
    virtual cAnimationTask* setStartCallback(fCallback _callback, void* _data);

    cAnimationTask* setDelay(const Engine::Float& delay);

    // Hides the view when the task ends (after the finish callback), if it
    // still lives then.
    cAnimationTask* hideOnFinish(Engine::cView* _view);
    // Counts the delay down; true once it has run out. What is left stays
    // (zero or below): the wait's overshoot is not carried into the task.
    Engine::Bool waitDelay(const Engine::Float dt);

protected:
    fCallback finishCallback = nullptr;
    void* finishData = nullptr;
    fCallback startCallback = nullptr;
    void* startData = nullptr;
    Engine::Float delay = 0.0f;
    Engine::cViewRef<Engine::cView> hiddenOnFinish;

    friend class cAnimatedObject;
};
