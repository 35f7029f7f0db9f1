#pragma once
// A pointer to a view its holder does not own. The view may be deleted behind
// the holder's back and the next view made may take its address, so the
// reference keeps the view's serial along with the address: a view born later
// at the same address has another serial and is not taken for the one held.

#include "engine/Ui/cView.h"

namespace Engine {

template <class T>
class cViewRef {
public:
    cViewRef() = default;
    // The view must be alive now: its serial is read here.
    cViewRef(T* _view) : view(_view), serial(cView::serialAt(_view)) {}

    // The view while it is the one taken, null once it has gone.
    T* get() const { return alive() ? view : nullptr; }
    Bool alive() const { return cView::isAlive(view, serial); }
    // The address as it was taken, alive or not: only to compare or print.
    T* address() const { return view; }

    // Two references are alike when they hold the same view, not just its address.
    bool operator==(const cViewRef& _other) const { return view == _other.view && serial == _other.serial; }
    bool operator!=(const cViewRef& _other) const { return !(*this == _other); }
    // A live view compares with the reference that holds it; a dead one with none.
    bool holds(const T* _view) const { return _view && view == _view && alive(); }

private:
    T* view = nullptr;
    ULongLong serial = 0;
};

} // namespace Engine
