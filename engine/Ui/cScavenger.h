#pragma once
// Deferred deletion of views.
//
// A view must not be deleted while the frame still walks the tree, the view sets
// or a handler chain that holds it. `discard` records it here with the place of
// the call, and `cScavenger::freeAll` deletes every recorded view after the frame.

#include "engine/Ui/cView.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"

#include <map>

namespace Engine {

class cScavenger {
public:
    // Detaches every recorded view from its parent, then deletes each once.
    static void freeAll();

    // Records the view, or replaces the location of a view already recorded.
    static void add(cView* _view, const String& _location);
    // Called by the view destructor, so a view deleted otherwise is not deleted again.
    static void remove(cView* _view);

private:
    using REGISTRY = std::map<cView*, String>;
    static REGISTRY& registry();
};

// The location defaults to the caller's source file and line, with no separator.
template <class Inherited>
void discard(Inherited* instance, const char* _file = __builtin_FILE(), int _line = __builtin_LINE())
{
    ENGINE_TRY
        if (!instance)
            throw "discard";
        cScavenger::add(static_cast<cView*>(instance), String(_file) + toString(_line));
    ENGINE_CATCH("void discard(_Inherited *instance)")
}

} // namespace Engine
