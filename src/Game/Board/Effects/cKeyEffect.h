#pragma once
// The key that flies from a matched key prize to the nearest closed cage: it
// swells and shrinks back on the way, spins and leaves a particle trail, and
// opens the cage when it arrives. With no cage left it flies off the board
// unseen. Every key is a fresh copy of the registry's prototype and discards
// itself at its end.

#include "Effects/cMoveZoomEffect.h"

namespace Engine {
class cPyroEffect;
}
class cItem;

class cKeyEffect : public cMoveZoomEffect {
public:
    explicit cKeyEffect(Engine::cView* _parent);
    // The settings and a trail of its own; no target.
    cKeyEffect(const cKeyEffect& _copy);
    ~cKeyEffect() noexcept(false) override;

    void process() override;
    // The move-zoom keys, "FlyawaySpeed", "RotateSpeed", "FlyawayTime" and the "Trail" child.
    void loadXML(Engine::iXML* xml_doc) override;

    // Flies to the nearest cage no other key has chosen, or away when there is none.
    virtual void unlockNear();
    // Chooses the cage at once and opens it on arrival; anything but a cage is flown away from.
    virtual void unlock(cItem& _item);
    // The view's own unlock (input) stays reachable beside the cage's.
    using cMoveZoomEffect::unlock;
    virtual void flyAway();

    static void onMoveFinish(cDynamicPicture* _self);
    static void onZoonMid(cDynamicPicture* _self);
    static void onFlyoutFinish(cDynamicPicture* _self);

    Engine::Float getFlyawayTime() const { return flyawayTime; }
    Engine::Float getFlyawaySpeed() const { return flyawaySpeed; }
    Engine::Float getRotateSpeed() const { return rotateSpeed; }
    cItem* getTargetItem() const { return target; }
    Engine::cPyroEffect* getTrail() const { return trail; }

    // A flight whose description gives it no pace still arrives.
    static constexpr Engine::Float kDefaultSpeed = 700.0f;

private:
    // The zoom takes half the flight each way; the spin lasts the key's life.
    void fly(const Engine::Vector2& _path, Engine::Float _speed, Engine::Float _time, fOperationEnd _onArrival,
             fOperationEnd _onZoomMid);

    Engine::Float flyawayTime = 0.0f;
    Engine::Float flyawaySpeed = 700.0f;
    Engine::Float rotateSpeed = 360.0f;
    cItem* target = nullptr;
    Engine::cPyroEffect* trail = nullptr;
};
