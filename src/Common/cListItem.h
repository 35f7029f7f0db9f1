#pragma once
// A control whose hit test is clipped by its parent: a point hits it only when
// it also hits the parent and the parent's input is not blocked. A list's layout
// is one, so its items can only be hit through the list's window, and never
// while the list is being dragged.

#include "Common/cInputBlock.h"

#include "engine/Ui/cControl.h"
#include "engine/Ui/cHitChanges.h"
#include "engine/util/ErrorCallStack.h"

template <class T>
class cListItem : public T, public cInputBlock {
public:
    explicit cListItem(Engine::cView* _parent) : T(_parent) {}
    // A copy under the prototype's parent, with its input-blocked flag.
    cListItem(const cListItem& _prototype) : T(_prototype), cInputBlock(_prototype) {}
    ~cListItem() noexcept(false) override {}

    Engine::Bool pointInRect(const Engine::Vector2& pnt) override
    {
        ENGINE_TRY
            if (!T::pointInRect(pnt))
                return false;
            auto* parentControl = dynamic_cast<Engine::cControl*>(this->getParent());
            if (!parentControl)
                return true;
            return parentControl->pointInRect(pnt) && !cInputBlock::isInputBlocked(parentControl);
        ENGINE_CATCH("Bool cListItem<T>::pointInRect(const Vector2& pnt)")
    }
    // The items' hit tests read the layout's rectangle, a control that is no button.
    void setPosition(const Engine::Vector2& _position) override
    {
        if (_position != this->getPosition())
            Engine::cHitChanges::note();
        T::setPosition(_position);
    }
    void setSize(const Engine::Vector2& _size) override
    {
        if (_size != this->getSize())
            Engine::cHitChanges::note();
        T::setSize(_size);
    }
};
