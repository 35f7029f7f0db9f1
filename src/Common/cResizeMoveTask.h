#pragma once
// A move that swells its target along the way: the size follows a sine arch
// from min scale × the start size at both ends to max scale × it half way.
// The last step leaves the min-scale size; the start size is not restored.

#include "Common/cMoveTask.h"

class cResizeMoveTask : public cMoveTask {
public:
    explicit cResizeMoveTask(Engine::cControl* _target);
    cResizeMoveTask(const cResizeMoveTask& _task);

    void start() override;
    Engine::Bool process(const Engine::Float dt) override;
    // The move keys, then "MaxScale", "MinScale".
    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::Float& getMaxScale() const;
    virtual cResizeMoveTask* setMaxScale(const Engine::Float& _scale);
    virtual const Engine::Float& getMinScale() const;
    virtual cResizeMoveTask* setMinScale(const Engine::Float& _scale);

protected:
    Engine::Float maxScale = 1.0f;
    Engine::Float minScale = 1.0f;
    Engine::Float scaleSpan = 0.0f;
    Engine::Vector2 startSize;
};
