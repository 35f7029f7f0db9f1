#pragma once
// A mix-in that gives its class a list of animation tasks. The including class
// calls `process` once per frame from its own per-frame work; the object owns
// every task handed to `startAnimation` and deletes it after its finish
// callback, when it is stopped, or when the object goes.

#include "engine/util/Types.h"

#include <list>

class cAnimationTask;

class cAnimatedObject {
public:
    using TASKS = std::list<cAnimationTask*>;

    cAnimatedObject() = default;
    cAnimatedObject(const cAnimatedObject&) = delete;
    cAnimatedObject& operator=(const cAnimatedObject&) = delete;

    // True while a task is in the list, waiting for its delay or running.
    virtual Engine::Bool isAnimated();
    // One frame of the whole list with the frame timer's step. Tasks that
    // complete are finished after every task has stepped, each one already out
    // of the list when its finish callback runs.
    virtual void process();
    // Takes the task over; one without a delay starts at once.
    virtual void startAnimation(cAnimationTask* task);
    // Deletes the task without finishing it, whether it is in the list or not.
    virtual void stopAnimation(cAnimationTask* task);
    // Deletes every task without finishing it.
    virtual void stopAllAnimations();
    // The board's word for the same.
    void clearAnimations() { stopAllAnimations(); }

protected:
    // Not deleted through this base: it is a part of its including class.
    ~cAnimatedObject();

    TASKS animations;

private:
    void deleteAll();
};
