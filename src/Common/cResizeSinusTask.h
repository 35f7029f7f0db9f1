#pragma once
// Scales its target's size by the sine value, relative to the size the target
// had when the task started, and gives that size back when the task finishes
// (a task that is stopped instead keeps its last scaled size).

#include "Common/cSinusTask.h"

#include "engine/util/Vector.h"

namespace Engine {
class cControl;
} // namespace Engine

class cResizeSinusTask : public cSinusTask {
public:
    explicit cResizeSinusTask(Engine::cControl* _target);
    // The sine settings (no callbacks, no delay), the start size and the target.
    cResizeSinusTask(const cResizeSinusTask& _task);

    void start() override;
    void finish() override;
    void change(const Engine::Float& value, const Engine::Float dt) override;

    virtual Engine::cControl* getTarget() const;
    virtual cResizeSinusTask* setTarget(Engine::cControl* _target);

protected:
    Engine::Vector2 startSize;
    Engine::cControl* target;
};
