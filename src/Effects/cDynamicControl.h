#pragma once
// Any control class with four timed operations on itself: a move of the
// position, a rotation of the angle, a resize and a realpha. They run
// independently, advance in the control's own step (move, rotation, realpha,
// resize, in this order), end on the exact final value and then call their end
// callback with the control. A callback may start the same operation again.
//
// A move ends by distance: its last step is cut to land on the target. The
// others end by time. A start with a rate of 0 or less changes nothing and
// keeps no callback; a start without a callback keeps the one stored before.

#include "engine/Ui/cControl.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Vector.h"

#include <cmath>
#include <type_traits>

template <class _BaseClass>
class cDynamicControl : public _BaseClass {
public:
    using fOperationEnd = void (*)(cDynamicControl* _self);

    explicit cDynamicControl(Engine::cView* _parent)
        : cDynamicControl(_parent, std::is_constructible<_BaseClass, Engine::cView*, Engine::String>())
    {
    }

    // Running operations and callbacks are copied; the delay is not.
    cDynamicControl(const cDynamicControl& _copy)
        : _BaseClass(_copy),
          defaultPosition(_copy.defaultPosition),
          moving(_copy.moving),
          target(_copy.target),
          velocity(_copy.velocity),
          acceleration(_copy.acceleration),
          onMoveEnd(_copy.onMoveEnd),
          defaultAngle(_copy.defaultAngle),
          rotation(_copy.rotation),
          onRotateEnd(_copy.onRotateEnd),
          defaultSize(_copy.defaultSize),
          sizing(_copy.sizing),
          onResizeEnd(_copy.onResizeEnd),
          defaultAlpha(_copy.defaultAlpha),
          alphaRun(_copy.alphaRun),
          onRealphaEnd(_copy.onRealphaEnd)
    {
    }

    ~cDynamicControl() noexcept(false) override {}

    // A particle control renews itself through this, so a renewed copy keeps
    // the operations; for other controls it is an ordinary copy.
    // Some bases have a clone to override and some don't, so it can't carry `override`.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    _BaseClass* clone() const { return new cDynamicControl(*this); }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    void process() override
    {
        ENGINE_TRY
            _BaseClass::process();
            const Engine::Float dt = Engine::cControl::frameDelta();
            if (moving > 0) {
                Engine::Vector2 step = velocity * dt;
                velocity += acceleration * dt;
                const Engine::Vector2 remaining = target - this->getPosition();
                if (remaining.lengthSq() < step.lengthSq())
                    step = remaining;
                this->setPosition(this->getPosition() + step);
                if (this->getPosition() == target) {
                    moving = 0;
                    if (onMoveEnd)
                        onMoveEnd(this);
                }
            }
            stepRun(rotation, &Engine::cControl::setAngle, onRotateEnd, dt);
            stepRun(alphaRun, &Engine::cControl::setAlpha, onRealphaEnd, dt);
            stepRun(sizing, &Engine::cControl::setSize, onResizeEnd, dt);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::process()")
    }

    void loadXML(Engine::iXML* xml_doc) override
    {
        ENGINE_TRY
            _BaseClass::loadXML(xml_doc);
            takeDefaults();
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::loadXML( iXML * xml_doc )")
    }

    virtual const fOperationEnd& getOnMoveEnd() const { return onMoveEnd; }
    virtual void setOnMoveEnd(const fOperationEnd& _value) { onMoveEnd = _value; }
    virtual const fOperationEnd& getOnRotateEnd() const { return onRotateEnd; }
    virtual void setOnRotateEnd(const fOperationEnd& _value) { onRotateEnd = _value; }
    virtual const fOperationEnd& getOnResizeEnd() const { return onResizeEnd; }
    virtual void setOnResizeEnd(const fOperationEnd& _value) { onResizeEnd = _value; }
    virtual const fOperationEnd& getOnRealphaEnd() const { return onRealphaEnd; }
    virtual void setOnRealphaEnd(const fOperationEnd& _value) { onRealphaEnd = _value; }
    virtual const Engine::Vector2& getDefaultPosition() const { return defaultPosition; }
    virtual void setDefaultPosition(const Engine::Vector2& _value) { defaultPosition = _value; }
    virtual const Engine::Vector2& getDefaultSize() const { return defaultSize; }
    virtual void setDefaultSize(const Engine::Vector2& _value) { defaultSize = _value; }
    virtual const Engine::Float& getDefaultAngle() const { return defaultAngle; }
    virtual void setDefaultAngle(const Engine::Float& _value) { defaultAngle = _value; }
    virtual const Engine::Float& getDefaultAlpha() const { return defaultAlpha; }
    virtual void setDefaultAlpha(const Engine::Float& _value) { defaultAlpha = _value; }

    virtual Engine::Bool isMoving() { return moving > 0; }
    virtual Engine::Bool isRotating() { return rotation.running(); }
    virtual Engine::Bool isResizing() { return sizing.running(); }
    virtual Engine::Bool isRealphaing() { return alphaRun.running(); }
    virtual Engine::Bool isBusy() { return isMoving() || isRotating() || isResizing() || isRealphaing(); }

    // Only recorded: nothing reads it.
    virtual void delay(const Engine::Float& _time, Engine::UInt _value)
    {
        delayTime = _time;
        delayLeft = _time;
        delayValue = _value;
    }

    virtual void move(const Engine::Vector2& _direction, Engine::Float _speed, Engine::Float _acceleration,
                      fOperationEnd _onEnd)
    {
        ENGINE_TRY
            if (!(_speed > 0) && !(_acceleration > 0))
                return;
            target = this->getPosition() + _direction;
            Engine::Vector2 unit = _direction;
            const Engine::Float length = _direction.length();
            if (length > 0)
                unit /= length;
            velocity = unit * _speed;
            acceleration = unit * _acceleration;
            moving = 1;
            if (_onEnd)
                onMoveEnd = _onEnd;
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::move( const Vector2& _direction, Float _speed, "
                     "Float _acceleration, fOperationEnd _onEnd )")
    }

    virtual void rotate(const Engine::Float& _delta_angle, Engine::Float _speed, fOperationEnd _onEnd)
    {
        ENGINE_TRY
            if (rotation.begin(this->getAngle(), _delta_angle, std::fabs(_delta_angle), _speed) && _onEnd)
                onRotateEnd = _onEnd;
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::rotate( const Float& _delta_angle, Float _speed, "
                     "fOperationEnd _onEnd )")
    }

    virtual void resize(const Engine::Vector2& _delta_size, Engine::Float _speed, fOperationEnd _onEnd)
    {
        ENGINE_TRY
            if (sizing.begin(this->getSize(), _delta_size, _delta_size.length(), _speed) && _onEnd)
                onResizeEnd = _onEnd;
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::resize( const Vector2& _delta_size, Float _speed, "
                     "fOperationEnd _onEnd )")
    }

    virtual void realpha(const Engine::Float& _delta_alpha, Engine::Float _speed, fOperationEnd _onEnd)
    {
        ENGINE_TRY
            if (alphaRun.begin(this->getAlpha(), _delta_alpha, std::fabs(_delta_alpha), _speed) && _onEnd)
                onRealphaEnd = _onEnd;
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::realpha( const Float& _delta_alpha, Float _speed, "
                     "fOperationEnd _onEnd )")
    }

    // A stop never calls the callback; `_finish` puts the final value of the
    // latest operation of that kind in place.
    virtual void stopMove(const Engine::Bool& _finish)
    {
        ENGINE_TRY
            moving = 0;
            if (_finish)
                this->setPosition(target);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::stopMove( const Bool& _finish )")
    }

    virtual void stopRotate(const Engine::Bool& _finish)
    {
        ENGINE_TRY
            stopRun(rotation, &Engine::cControl::setAngle, _finish);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::stopRotate( const Bool& _finish )")
    }

    virtual void stopResize(const Engine::Bool& _finish)
    {
        ENGINE_TRY
            stopRun(sizing, &Engine::cControl::setSize, _finish);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::stopResize( const Bool& _finish )")
    }

    virtual void stopRealpha(const Engine::Bool& _finish)
    {
        ENGINE_TRY
            stopRun(alphaRun, &Engine::cControl::setAlpha, _finish);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::stopRealpha( const Bool& _finish )")
    }

    void moveTo(const Engine::Vector2& _position, Engine::Float _speed, Engine::Float _acceleration,
                fOperationEnd _onEnd)
    {
        ENGINE_TRY
            move(_position - this->getPosition(), _speed, _acceleration, _onEnd);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::moveTo( const Vector2& _position, Float _speed, "
                     "Float _acceleration, fOperationEnd _onEnd )")
    }

    void move_t(const Engine::Vector2& _path, Engine::Float _time, Engine::Float _acceleration, fOperationEnd _onEnd)
    {
        ENGINE_TRY
            move(_path, _path.length() / _time, _acceleration, _onEnd);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::move_t( const Vector2& _path, Float _time, "
                     "Float _acceleration, fOperationEnd _onEnd )")
    }

    void moveTo_t(const Engine::Vector2& _position, Engine::Float _time, Engine::Float _acceleration,
                  fOperationEnd _onEnd)
    {
        ENGINE_TRY
            move_t(_position - this->getPosition(), _time, _acceleration, _onEnd);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::moveTo_t( const Vector2& _position, Float _time, "
                     "Float _acceleration, fOperationEnd _onEnd )")
    }

    void realphaTo(const Engine::Float& _alpha, Engine::Float _speed, fOperationEnd _onEnd)
    {
        ENGINE_TRY
            realpha(_alpha - this->getAlpha(), _speed, _onEnd);
        ENGINE_CATCH("void cDynamicControl<_BaseClass>::realphaTo( const Float& _alpha, Float _speed, "
                     "fOperationEnd _onEnd )")
    }

    const Engine::Vector2& getTarget() const { return target; }
    const Engine::Vector2& getVelocity() const { return velocity; }

private:
    // A run of a value that ends by time, linear from start to start + change.
    template <class V>
    struct sTimedRun {
        Engine::Float elapsed = 0;
        // Above 0 exactly while the run goes on.
        Engine::Float duration = 0;
        V start{};
        V change{};

        // False (and nothing changed) for a rate that is not above 0.
        Engine::Bool begin(const V& _from, const V& _change, Engine::Float _amount, Engine::Float _speed)
        {
            if (!(_speed > 0))
                return false;
            start = _from;
            change = _change;
            duration = _amount / _speed;
            elapsed = 0;
            return true;
        }
        Engine::Bool running() const { return duration > 0; }
        Engine::Float progress() const { return elapsed / duration; }
        // Adds the step; true when the run has just ended (then it is idle).
        Engine::Bool advance(Engine::Float _dt)
        {
            if (!running())
                return false;
            elapsed += _dt;
            if (progress() < 1)
                return false;
            duration = 0;
            return true;
        }
    };

    // One frame of a timed run: the value in between, or the final value and then the callback.
    template <class V>
    void stepRun(sTimedRun<V>& _run, void (Engine::cControl::*_set)(const V&), const fOperationEnd& _onEnd,
                 Engine::Float _dt)
    {
        if (_run.advance(_dt)) {
            (this->*_set)(_run.start + _run.change);
            if (_onEnd)
                _onEnd(this);
        } else if (_run.running()) {
            (this->*_set)(_run.start + _run.change * _run.progress());
        }
    }
    template <class V>
    void stopRun(sTimedRun<V>& _run, void (Engine::cControl::*_set)(const V&), Engine::Bool _finish)
    {
        _run.duration = 0;
        if (_finish)
            (this->*_set)(_run.start + _run.change);
    }

    cDynamicControl(Engine::cView* _parent, std::true_type) : _BaseClass(_parent, Engine::String()) { takeDefaults(); }
    cDynamicControl(Engine::cView* _parent, std::false_type) : _BaseClass(_parent) { takeDefaults(); }
    void takeDefaults()
    {
        defaultPosition = this->getPosition();
        defaultAngle = this->getAngle();
        defaultSize = this->getSize();
    }

    Engine::Vector2 defaultPosition;
    Engine::Int moving = 0;
    Engine::Vector2 target;
    Engine::Vector2 velocity;
    Engine::Vector2 acceleration;
    fOperationEnd onMoveEnd = nullptr;

    Engine::Float defaultAngle = 0;
    sTimedRun<Engine::Float> rotation;
    fOperationEnd onRotateEnd = nullptr;

    Engine::Vector2 defaultSize;
    sTimedRun<Engine::Vector2> sizing;
    fOperationEnd onResizeEnd = nullptr;

    Engine::Float defaultAlpha = 1;
    sTimedRun<Engine::Float> alphaRun;
    fOperationEnd onRealphaEnd = nullptr;

    Engine::Float delayTime = 0;
    Engine::Float delayLeft = 0;
    Engine::UInt delayValue = 0;
};
