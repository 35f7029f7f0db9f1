#pragma once
// A dynamic picture that flies to a target and, on the way, swells from its
// base size to a middle size in the first half of the flight and shrinks back
// in the second. The move's end callback is its user's signal of arrival.

#include "Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"

class cMoveZoomEffect : public cDynamicControl<Engine::cPicture> {
public:
    using cDynamicPicture = cDynamicControl<Engine::cPicture>;

    explicit cMoveZoomEffect(Engine::cView* _parent);
    cMoveZoomEffect(const cMoveZoomEffect& _copy);
    ~cMoveZoomEffect() noexcept(false) override;

    // "BaseSize" (else the loaded size), "MiddleSize", "MoveSpeed", "MoveTime".
    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::Float& getMoveTime() const;
    virtual void setMoveTime(const Engine::Float& _value);
    virtual const Engine::Float& getMoveSpeed() const;
    virtual void setMoveSpeed(const Engine::Float& _value);
    virtual const Engine::Vector2& getMiddleSize() const;
    virtual void setMiddleSize(const Engine::Vector2& _value);
    virtual const Engine::Vector2& getBaseSize() const;
    virtual void setBaseSize(const Engine::Vector2& _value);
    virtual const Engine::Float& getZoomSpeed() const;
    virtual void setZoomSpeed(const Engine::Float& _value);
    // A set move time replaces the move speed; the zoom speed follows the flight time.
    virtual void startEffect(const Engine::Vector2& _target, fOperationEnd _onMoveEnd);

    // The swell's end: starts the shrink back to the base size, with no callback.
    static void onZoomed(cDynamicPicture* _self);

private:
    Engine::Vector2 baseSize;
    Engine::Vector2 middleSize;
    Engine::Float moveSpeed = 700;
    Engine::Float moveTime = 0;
    Engine::Float zoomSpeed = 1;
};
