#include "engine/Ui/ViewSets.h"

#include "engine/Ui/cView.h"
#include "engine/runtime/cFrameRest.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Types.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace UI {

namespace {

// The walks go through views in the order they were made, never in the sets'
// order of addresses: what each view's step draws from the one random
// generator must not depend on where the allocator put it, or the same seed
// would play another game from run to run.
void sortByCreation(std::vector<cView*>& _views)
{
    std::sort(_views.begin(), _views.end(),
              [](const cView* _a, const cView* _b) { return _a->getSerial() < _b->getSerial(); });
}

// A set that may be walked while handlers change it.
struct DeferredSet {
    VIEW_SET views;
    VIEW_SET added;
    VIEW_SET removed;
    Bool walking = false;
    // The views in the set's order, one after another: a walk reads no tree.
    // Made again only after the set changed.
    std::vector<cView*> order;
    Bool orderStale = false;

    void add(cView* _view)
    {
        if (walking) {
            removed.erase(_view);
            // A view shown again while the walk runs is in the set already:
            // noting it would cost a node each time.
            if (!views.count(_view))
                added.insert(_view);
        } else {
            orderStale = views.insert(_view).second || orderStale;
        }
    }

    void remove(cView* _view)
    {
        if (walking) {
            added.erase(_view);
            if (views.count(_view))
                removed.insert(_view);
        } else {
            orderStale = views.erase(_view) != 0 || orderStale;
        }
    }

    void apply()
    {
        for (cView* view : added)
            orderStale = views.insert(view).second || orderStale;
        for (cView* view : removed)
            orderStale = views.erase(view) != 0 || orderStale;
        added.clear();
        removed.clear();
        walking = false;
    }

    // What a walk goes through: the set as it was when the walk began.
    const std::vector<cView*>& walkOrder()
    {
        if (orderStale) {
            order.assign(views.begin(), views.end());
            sortByCreation(order);
            orderStale = false;
        }
        return order;
    }
};

// Function-local statics: views built before main() reach fully built sets.
DeferredSet& processSet()
{
    static DeferredSet set;
    return set;
}

DeferredSet& absoluteProcessSet()
{
    static DeferredSet set;
    return set;
}

} // namespace

void addToProcess(cView* _view) { processSet().add(_view); }
void removeFromProcess(cView* _view) { processSet().remove(_view); }
void addToAbsoluteProcess(cView* _view) { absoluteProcessSet().add(_view); }
void removeFromAbsoluteProcess(cView* _view) { absoluteProcessSet().remove(_view); }

void beginProcess() { processSet().walking = true; }
void beginAbsoluteProcess() { absoluteProcessSet().walking = true; }
void applyProcessChanges() { processSet().apply(); }
void applyAbsoluteProcessChanges() { absoluteProcessSet().apply(); }

const VIEW_SET& getProcess() { return processSet().views; }
const VIEW_SET& getProcessRemoved() { return processSet().removed; }
const VIEW_SET& getAbsoluteProcess() { return absoluteProcessSet().views; }
const VIEW_SET& getAbsoluteProcessRemoved() { return absoluteProcessSet().removed; }

VIEW_SET& getTransparenty()
{
    static VIEW_SET set;
    return set;
}

void absoluteProcessPass()
{
    beginAbsoluteProcess();
    const VIEW_SET& removed = getAbsoluteProcessRemoved();
    for (cView* view : absoluteProcessSet().walkOrder())
        if (removed.empty() || !removed.count(view))
            view->absoluteProcess();
    applyAbsoluteProcessChanges();
}

void processPass()
{
    beginProcess();
    // Most frames nothing leaves the set and nothing fades: no look-up then.
    const VIEW_SET& removed = getProcessRemoved();
    const VIEW_SET& fading = getTransparenty();
    // A fading view waits in the transparent set until its fade ends.
    for (cView* view : processSet().walkOrder())
        if ((removed.empty() || !removed.count(view)) && (fading.empty() || !fading.count(view)))
            view->process();
    applyProcessChanges();
}

void askViewRests(cFrameRest& _rest)
{
    // Asked once every view has taken its step: a view's step may start
    // another's motion, whichever of the two the walk met first.
    // A fading view waits for its fade, whose pass tells of it.
    const VIEW_SET& fading = getTransparenty();
    for (DeferredSet* set : {&absoluteProcessSet(), &processSet()})
        for (cView* view : set->walkOrder()) {
            if (_rest.isMoving())
                return;
            if (set == &processSet() && !fading.empty() && fading.count(view))
                continue;
            _rest.within(view->restFor());
        }
}

void transparencyPass(cFrameRest* _rest)
{
    // A fade changes its views every frame.
    if (_rest && !UI::getTransparenty().empty())
        _rest->moving();
    using VIEW_LIST = std::vector<cView*>;
    // The fading views in the order they were made, and those whose fade
    // ended; both empty between frames.
    static VIEW_LIST fading;
    static VIEW_LIST views;
    views.clear();
    fading.assign(UI::getTransparenty().begin(), UI::getTransparenty().end());
    sortByCreation(fading);
    ENGINE_TRY
        for (cView* view : fading) {
            // A fade's end may have taken another view out of the set meanwhile.
            if (!UI::getTransparenty().count(view))
                continue;
            view->changeTransparency();
            if (view->getFadeState() == 0)
                views.push_back(view);
        }
    ENGINE_CATCH("for (UI::VIEW_SET::iterator it = UI::getTransparenty().begin(); it != UI::getTransparenty().end(); ++it)")
    ENGINE_TRY
        for (VIEW_LIST::iterator it = views.begin(); it != views.end(); ++it)
            UI::getTransparenty().erase(*it);
    ENGINE_CATCH("for (VIEW_LIST::iterator it = views.begin(); it != views.end(); ++it)")
    views.clear();
    fading.clear();
}

} // namespace UI
} // namespace Engine
