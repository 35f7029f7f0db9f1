#pragma once
// A view's optional slider: something that moves the view (or views it knows)
// toward their places a step per frame. The view owns it and steps it from its
// own `process`.

namespace Engine {

class cViewSlider {
public:
    virtual ~cViewSlider() = default;
    // One frame's step.
    virtual void process() {}
};

} // namespace Engine
