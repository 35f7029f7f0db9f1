#include "engine/Ui/cScavenger.h"

#include <vector>

namespace Engine {

cScavenger::REGISTRY& cScavenger::registry()
{
    static REGISTRY views;
    return views;
}

void cScavenger::add(cView* _view, const String& _location)
{
    registry()[_view] = _location;
}

void cScavenger::remove(cView* _view)
{
    registry().erase(_view);
}

void cScavenger::freeAll()
{
    ENGINE_TRY
        REGISTRY& views = registry();
        if (views.empty())
            return;

        // Detach everything first: a recorded child must not die with a recorded
        // parent. Views about to be deleted hear no events on the way out.
        std::vector<cView*> work;
        work.reserve(views.size());
        for (auto& entry : views) {
            entry.first->detachSilently();
            work.push_back(entry.first);
        }

        // Views discarded from inside these destructors wait for the next call.
        static String location;
        for (cView* view : work) {
            auto found = views.find(view);
            // Gone from the registry: an earlier destructor of this pass deleted it.
            if (found == views.end())
                continue;
            location = found->second;
            ENGINE_TRY
                cView::deleteView(view);
            ENGINE_CATCH(location.c_str())
        }
    ENGINE_CATCH("cScavenger::freeAll()")
}

} // namespace Engine
