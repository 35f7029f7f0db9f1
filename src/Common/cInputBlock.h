#pragma once
// The input-blocked flag of list items. The engine's views carry no such flag,
// so each list item holds its own; blocking a view sets it on every list item
// in that view's subtree.

#include "engine/Ui/cView.h"

class cInputBlock {
public:
    virtual ~cInputBlock() noexcept(false) = default;

    Engine::Bool isInputBlocked() const { return inputBlocked; }

    // Set or clear the flag on the view and every list item below it.
    static void blockInput(Engine::cView* _view);
    static void unblockInput(Engine::cView* _view);
    // False for a view that is not a list item.
    static Engine::Bool isInputBlocked(const Engine::cView* _view);

private:
    static void setBlocked(Engine::cView* _view, Engine::Bool _blocked);

    Engine::Bool inputBlocked = false;
};
