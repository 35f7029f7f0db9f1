#pragma once
// The blast of a bomb: started at a point, it shakes every piece of the board
// away from the centre, harder the nearer it stands (the charge over the squared
// distance) and later the farther it stands (the wave's speed), and plays the
// explosion's particles. It removes itself when the particles end, or, without
// particles to watch, once the last shake it sent is over.

#include "engine/Ui/cView.h"
#include "engine/util/Vector.h"

namespace Engine {
class cPyroEffect;
}

class cBombEffect : public Engine::cView {
public:
    explicit cBombEffect(Engine::cView* _parent);
    cBombEffect(const cBombEffect& _effect);
    ~cBombEffect() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;
    void process() override;

    virtual void setPosition(const Engine::Vector2& _pos);
    virtual void startEffect();
    virtual void finishEffect();
    // The bomb divides each hit piece's squared distance by it for the piece's
    // extra destruction delay; the blast itself does not use it.
    virtual Engine::Float& getDefferTimeDeliver();

    static Engine::Bool onPyroFinish(void* _data);

    const Engine::Vector2& getCentre() const { return centre; }
    Engine::Float getCharge() const { return charge; }
    Engine::Float getShakeTime() const { return shakeTime; }
    Engine::Float getWaveSpeed() const { return waveSpeed; }
    Engine::Float getMinOffset() const { return minOffset; }
    Engine::cPyroEffect* getPyro() const { return pyro; }

private:
    Engine::Vector2 centre;
    Engine::Float charge = 1000000.0f;
    Engine::Float shakeTime = 0.4f;
    Engine::Float waveDelay = 0.2f;
    Engine::Float waveSpeed = 2000.0f;
    Engine::Float minOffset = 0.0f;
    Engine::Float defferTimeDeliver = 250000.0f;
    Engine::cPyroEffect* pyro = nullptr;
    // Without particles to end it, the blast lasts until its last shake is over.
    Engine::Bool selfTimed = false;
    Engine::Float timeLeft = 0.0f;
    Engine::Bool finished = false;
};
