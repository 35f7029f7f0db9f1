#pragma once
// The crystal a piece carries. While it rests on its first frame it sparkles:
// a flare and a sparkle restart at fixed intervals. When its piece is destroyed
// it flies to the next crystal socket of the level's progress bar, and the
// level takes the crystal on arrival; with no socket waiting it is lost.

#include "Effects/cDynamicControl.h"
#include "Game/Board/Items/Prizes/cPrize.h"

namespace Engine {
class cPyroEffect;
}

class cCrystalPrize : public cPrize {
public:
    explicit cCrystalPrize(Engine::cView* _parent);
    cCrystalPrize(const cCrystalPrize& _prize);
    ~cCrystalPrize() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;
    void process() override;
    void setPosition(const Engine::Vector2& _position) override;
    void setDeep(const Engine::Float& _deep) override;
    cCrystalPrize* clone() override;
    void destroy() override;

    // The flying crystal has reached its socket.
    static void OnCristalCame(cDynamicControl<Engine::cPicture>* _self);

    Engine::Float getFlySpeed() const { return flySpeed; }
    Engine::Float getFlareDelta() const { return flareDelta; }
    Engine::Float getSparkleDelta() const { return sparkleDelta; }
    Engine::cPyroEffect* getFlareEffect() const { return flareEffect; }
    Engine::cPyroEffect* getSparkleEffect() const { return sparkleEffect; }

private:
    Engine::cPyroEffect* adopt(Engine::cPyroEffect* _effect);
    Engine::cPyroEffect* copyOf(const Engine::cPyroEffect* _effect);
    void restart(Engine::cPyroEffect* _effect, Engine::Float& _time, Engine::Float _delta, Engine::Float _dt);

    Engine::Float flySpeed = 700.0f;
    Engine::cPyroEffect* flareEffect = nullptr;
    Engine::cPyroEffect* sparkleEffect = nullptr;
    Engine::Float flareDelta = 2.5f;
    Engine::Float flareTime = 2.5f;
    Engine::Float sparkleDelta = 2.5f;
    Engine::Float sparkleTime = 2.5f;
};
