#pragma once
// Any control class with its own list of animation tasks: the control is both
// the target of its tasks and their owner. Its per-frame step is the control's
// own step followed by one step of the task list, so what a task sets in a
// frame is drawn in that frame. The tasks advance only in frames in which the
// process pass calls the control (enabled and not fading); otherwise they and
// their delays stand still.

#include "Common/cAnimatedObject.h"

#include "engine/Ui/cView.h"
#include "engine/util/ErrorCallStack.h"

#include <type_traits>
#include <typeinfo>

template <class _BaseClass>
class cAnimatedControl : public _BaseClass, public cAnimatedObject {
public:
    explicit cAnimatedControl(Engine::cView* _parent)
        : cAnimatedControl(_parent, std::is_constructible<_BaseClass, Engine::cView*, Engine::String>())
    {
    }
    // Copies the control only: a task belongs to one list, so the copy starts
    // with none of its own.
    cAnimatedControl(const cAnimatedControl& _control) : _BaseClass(_control), cAnimatedObject() {}
    // The remaining tasks go unfinished, then the control.
    ~cAnimatedControl() noexcept(false) override {}

    // Serves both as the view's step and as the animated object's.
    void process() override
    {
        ENGINE_TRY
            _BaseClass::process();
            cAnimatedObject::process();
        ENGINE_CATCH("template <class _BaseClass>void cAnimatedControl<_BaseClass>::process()")
    }

    // A task in its list, waiting or running, moves the control; without one
    // it rests as the control it wraps would. A class built on it says for itself.
    Engine::Float restFor() const override
    {
        if (typeid(*this) != typeid(cAnimatedControl) || !this->animations.empty())
            return 0.0f;
        return _BaseClass::restFor();
    }

protected:
    const std::type_info& restClass() const override
    {
        return typeid(*this) == typeid(cAnimatedControl) ? typeid(_BaseClass) : typeid(*this);
    }

private:
    // A particle control also takes its file; an animated one loads it from its layout.
    cAnimatedControl(Engine::cView* _parent, std::true_type) : _BaseClass(_parent, Engine::String()) {}
    cAnimatedControl(Engine::cView* _parent, std::false_type) : _BaseClass(_parent) {}
};
