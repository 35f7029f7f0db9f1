#pragma once
// The particle burst where one matched piece disappears: a control without a
// picture holding one particle child. Started, it runs the child once and
// deletes itself after the frame in which the child's run ends.

#include "engine/Ui/cControl.h"
#include "engine/Ui/cPersonage.h"

namespace Engine {
class cPyroEffect;
}

class cSimpleMatchEffect : public Engine::cControl, public Engine::cPersonage {
public:
    // The particle child is made at once, without a file until "Pyro" names one.
    explicit cSimpleMatchEffect(Engine::cView* _parent);
    // The control and a copy of the prototype's particle child.
    cSimpleMatchEffect(const cSimpleMatchEffect& _prototype);
    ~cSimpleMatchEffect() noexcept override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void setPosition(const Engine::Vector2& _position) override;

    virtual void setPyroScale(const Engine::Float& _value);
    // Must come before `startEffect`: the child takes its delay when started.
    virtual void setStartDelay(const Engine::Float& _value);
    virtual void startEffect();
    virtual void finishEffect();

    static Engine::Bool onPyroFinish(void* userData);

    Engine::cPyroEffect* getPyro() const { return pyro; }

private:
    Engine::cPyroEffect* pyro = nullptr;
};
