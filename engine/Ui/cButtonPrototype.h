#pragma once
// The button framework's frame and input entry points: the hover pass and the
// handlers of the primary mouse button.

namespace Engine {

class cView;

class cButtonPrototype {
public:
    static void Process();
    static void click(cView* _view);
    static void unclick(cView* _view);
};

} // namespace Engine
