/*
 * Keeps the tree of views and carries state changes down it. A view has its own visible, enable
 * and absolute flags plus cached copies of what its ancestors allow. Changing a flag updates the
 * children's copies through the walk methods and calls hooks such as `enabled`, which put the view
 * in the UI's process sets or take it out. Fades run beside this, through the transparency set,
 * `fadeState` and `changeTransparency`. A registry of live views with serial numbers lets a kept
 * pointer be checked before it is used.
 */
#include "engine/Ui/cView.h"

#include "engine/Ui/LiveCounts.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cHitChanges.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cViewSlider.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <limits>

namespace Engine {

namespace {

std::set<const cView*>& liveViews()
{
    static std::set<const cView*> views;
    return views;
}

// The first serial is 1, which leaves 0 free to mean a dead or unknown view.
ULongLong nextSerial()
{
    static ULongLong last = 0;
    return ++last;
}

} // namespace

cView::cView(cView* _parent) : serial(nextSerial())
{
    liveViews().insert(this);
    if (_parent)
        attachTo(_parent);
}

// The copy joins the prototype's parent under a serial of its own. Children, the slider and a
// running fade are not taken over.
cView::cView(const cView& _prototype)
    : transparencySpeed(_prototype.transparencySpeed),
      visibleFlag(_prototype.visibleFlag),
      enableFlag(_prototype.enableFlag),
      absoluteFlag(_prototype.absoluteFlag),
      lockFlag(_prototype.lockFlag),
      serial(nextSerial())
{
    liveViews().insert(this);
    if (_prototype.parent)
        attachTo(_prototype.parent);
    // A copy starts working at once, without events and whatever its visibility.
    if (enableFlag && parentEnableFlag)
        UI::addToProcess(this);
    if (absoluteFlag && parentAbsoluteFlag)
        UI::addToAbsoluteProcess(this);
}

cView::~cView() noexcept(false)
{
    serial = 0;
    UI::getTransparenty().erase(this);
    // Each child's destructor removes it from this set, so the loop takes the first element afresh
    // instead of holding an iterator.
    while (!children.empty()) {
        cView* child = *children.begin();
        deleteView(child);
        // A child always leaves on its own; erasing again guards the loop.
        children.erase(child);
    }
    if (parent)
        parent->removeChild(this);
    UI::removeFromProcess(this);
    UI::removeFromAbsoluteProcess(this);
    liveViews().erase(this);
    cScavenger::remove(this);
    delete slider;
}

// Only caches the parent's state and calls no hooks. The parent counts as visible only if its own
// ancestors are too: a visible parent under a hidden one gives false. `_parent` must not be null.
void cView::attachTo(cView* _parent)
{
    cHitChanges::note();
    parent = _parent;
    _parent->addChild(this);
    parentEnableFlag = _parent->isEnabled();
    parentVisibleFlag = _parent->visibleFlag && _parent->parentVisibleFlag;
    parentAbsoluteFlag = _parent->absoluteFlag && _parent->parentAbsoluteFlag;
}

// Hooks may add or remove children during a walk; going over a copy keeps the iteration valid.
cChildSnapshot<cView> cView::childSnapshot() const
{
    cChildSnapshot<cView> snapshot;
    for (cView* child : children)
        snapshot.push(child);
    return snapshot;
}

UInt cView::getType() const { return 0; }
void cView::process()
{
    if (slider)
        slider->process();
}

// The view owns its slider and deletes the old one. The test for the same pointer keeps it from
// deleting the slider it is about to store.
void cView::setSlider(cViewSlider* _slider)
{
    if (_slider == slider)
        return;
    delete slider;
    slider = _slider;
}
void cView::absoluteProcess() {}

Float cView::restFor() const
{
    return restsAs(typeid(cView)) ? viewRest() : 0.0f;
}

// A slider has work at every step, hence 0; without one `cView::process` does nothing, hence
// infinity.
Float cView::viewRest() const
{
    return slider ? 0.0f : std::numeric_limits<Float>::infinity();
}

const std::set<const cView*>& getLiveViews() { return liveViews(); }

Bool cView::living() const
{
    return liveViews().count(this) != 0;
}

// Looks the address up before reading through it. The serial tells apart views that reuse memory:
// if view 7 is deleted and view 8 gets its address, a check with 7 fails.
Bool cView::isAlive(const cView* _view, ULongLong _serial)
{
    return _serial != 0 && _view && liveViews().count(_view) != 0 && _view->serial == _serial;
}

ULongLong cView::serialAt(const cView* _view)
{
    return _view && liveViews().count(_view) != 0 ? _view->serial : 0;
}

// The serial is cleared before `delete`, so `isAlive` already fails while the destructors of
// derived classes run.
void cView::deleteView(cView* _view)
{
    if (!_view)
        return;
    _view->serial = 0;
    delete _view;
}

Bool cView::isEnabled() const { return enableFlag && parentEnableFlag; }
Bool cView::isLocked() const { return lockFlag; }

void cView::addChild(cView* _child)
{
    if (children.insert(_child).second)
        cHitChanges::note();
}
void cView::removeChild(cView* _child)
{
    if (children.erase(_child))
        cHitChanges::note();
}

void cView::show()
{
    ENGINE_TRY
        if (!living())
            return;
        const Float old = transparency;
        if (!visibleFlag)
            cHitChanges::note();
        visibleFlag = true;
        transparency = 1.0f;
        if (old != 1.0f)
            parentTransparenty();
        // Under a hidden parent only the flag is kept; `showWalk` shows the view when the parent
        // appears.
        if (parentVisibleFlag)
            showed();
    ENGINE_CATCH("void cView::show()")
}

void cView::hide()
{
    if (!living())
        return;
    const Float old = transparency;
    if (visibleFlag)
        cHitChanges::note();
    visibleFlag = false;
    transparency = 0.0f;
    if (old != 0.0f)
        parentTransparenty();
    hid();
    forEachChild(&cView::hideWalk);
}

// On a hidden view or under a disabled parent only the flag is set; a later `showed`, `showWalk`
// or `enableWalk` picks it up.
void cView::enable()
{
    ENGINE_TRY
        if (!living() || enableFlag)
            return;
        enableFlag = true;
        if (isEnabled() && isVisible()) {
            forEachChild(&cView::enableWalk);
            enabled();
        }
    ENGINE_CATCH("void cView::enable()")
}

void cView::disable()
{
    if (!living() || !enableFlag)
        return;
    enableFlag = false;
    forEachChild(&cView::disableWalk);
    disabled();
}

// Unlike `enable`, this does not look at visibility, so a hidden view can also join the absolute
// process set.
void cView::absoluteEnable()
{
    ENGINE_TRY
        if (!living() || absoluteFlag)
            return;
        absoluteFlag = true;
        if (parentAbsoluteFlag) {
            forEachChild(&cView::absoluteEnableWalk);
            absoluteEnabled();
        }
    ENGINE_CATCH("void cView::absoluteEnable()")
}

void cView::absoluteDisable()
{
    if (!living() || !absoluteFlag)
        return;
    absoluteFlag = false;
    forEachChild(&cView::absoluteDisableWalk);
    absoluteDisabled();
}

void cView::lock() { setLockRecursive(true); }
void cView::unlock() { setLockRecursive(false); }

// No parent state is cached for locks: the flag is written into each descendant. Unlocking
// therefore also clears locks set on single children, and a child added later does not take over
// the lock.
void cView::setLockRecursive(Bool _lock)
{
    for (cView* child : childSnapshot())
        child->setLockRecursive(_lock);
    if (lockFlag != _lock)
        cHitChanges::note();
    lockFlag = _lock;
}

void cView::showed()
{
    if (isEnabled()) {
        enabled();
        forEachChild(&cView::enableWalk);
    }
    forEachChild(&cView::showWalk);
    // Showing ends a running fade, so `showTransparently` has to set its state after this call.
    fadeState = 0;
}

void cView::hid()
{
    if (isEnabled()) {
        disabled();
        forEachChild(&cView::disableWalk);
    }
    forEachChild(&cView::hideWalk);
    fadeState = 0;
}

void cView::parentTransparenty() { forEachChild(&cView::parentTransparenty); }
void cView::enabled() { UI::addToProcess(this); }
void cView::disabled() { UI::removeFromProcess(this); }
void cView::absoluteEnabled() { UI::addToAbsoluteProcess(this); }
void cView::absoluteDisabled() { UI::removeFromAbsoluteProcess(this); }

// The cached flag is updated even when the view itself is hidden, so that a later `show` knows its
// parent is visible.
void cView::showWalk()
{
    if (!parentVisibleFlag)
        cHitChanges::note();
    parentVisibleFlag = true;
    if (!visibleFlag)
        return;
    if (isEnabled())
        enabled();
    forEachChild(&cView::showWalk);
    showed();
}

// Leaves `visibleFlag` alone, so the views that were visible come back when the parent is shown
// again.
void cView::hideWalk()
{
    if (parentVisibleFlag)
        cHitChanges::note();
    parentVisibleFlag = false;
    forEachChild(&cView::hideWalk);
    hid();
}

// Stops at a view that is disabled or hidden itself. Its children are reached later, when that
// view is enabled or shown.
void cView::enableWalk()
{
    parentEnableFlag = true;
    if (!isEnabled() || !isVisible())
        return;
    forEachChild(&cView::enableWalk);
    enabled();
}

void cView::disableWalk()
{
    parentEnableFlag = false;
    forEachChild(&cView::disableWalk);
    disabled();
}

void cView::absoluteEnableWalk()
{
    parentAbsoluteFlag = true;
    if (!absoluteFlag)
        return;
    forEachChild(&cView::absoluteEnableWalk);
    absoluteEnabled();
}

void cView::absoluteDisableWalk()
{
    parentAbsoluteFlag = false;
    forEachChild(&cView::absoluteDisableWalk);
    absoluteDisabled();
}

void cView::setParent(cView* _parent)
{
    if (_parent == parent)
        return;
    if (parent)
        parent->removeChild(this);
    parent = _parent;
    // A view without a parent counts as a root with nothing hiding it.
    if (!_parent) {
        showWalk();
        return;
    }
    _parent->addChild(this);

    const Bool newParentVisible = _parent->visibleFlag && _parent->parentVisibleFlag;
    // Walks only when the inherited state differs, so moving between two visible parents does not
    // call the show hooks again.
    if (newParentVisible != parentVisibleFlag) {
        if (parentVisibleFlag)
            hideWalk();
        else
            showWalk();
    }
    if (_parent->isEnabled() != parentEnableFlag) {
        if (!parentEnableFlag)
            enableWalk();
        else
            disableWalk();
    }
}

// Runs no walks or hooks: the cached parent flags and the place in the process sets stay as they
// were.
void cView::detachSilently()
{
    if (!parent)
        return;
    cHitChanges::note();
    parent->removeChild(this);
    parent = nullptr;
}

void cView::showTransparently()
{
    ENGINE_TRY
        if (!visibleFlag)
            cHitChanges::note();
        visibleFlag = true;
        if (parentVisibleFlag)
            showed();
        UI::getTransparenty().insert(this);
        fadeState = 1;
    ENGINE_CATCH("void cView::showTransparently()")
}

// `visibleFlag` stays set during the fade; `changeTransparency` calls `hide` when the value
// reaches 0.
void cView::hideTransparently()
{
    ENGINE_TRY
        UI::getTransparenty().insert(this);
        fadeState = 2;
        // The enable flag stays set so that a later show enables the view again.
        if (enableFlag) {
            disabled();
            forEachChild(&cView::disableWalk);
        }
    ENGINE_CATCH("void cView::hideTransparently()")
}

// Unlike `hideTransparently`, this clears the enable and absolute flags, since the view goes away
// after the fade.
void cView::discardTransparently()
{
    ENGINE_TRY
        UI::getTransparenty().insert(this);
        fadeState = 3;
        if (enableFlag)
            disable();
        if (absoluteFlag) {
            absoluteFlag = false;
            forEachChild(&cView::absoluteDisableWalk);
            absoluteDisabled();
        }
    ENGINE_CATCH("void cView::discardTransparently()")
}

// Advances a fade by speed times the timer's delta: speed 2 and delta 0.125 give 0.25, so a fade
// from 0 to 1 takes four calls.
void cView::changeTransparency()
{
    ENGINE_TRY
        const Float step = transparencySpeed * cTimer::getInstance()->getDelta();
        switch (fadeState) {
        case 1:
            transparency += step;
            if (transparency >= 1.0f)
                fadeState = 0;
            break;
        case 2:
            transparency -= step;
            if (transparency <= 0.0f) {
                hide();
                fadeState = 0;
            }
            break;
        case 3:
            transparency -= step;
            if (transparency <= 0.0f) {
                fadeState = 0;
                hide();
                // `parentTransparenty` still runs on this view below, so `discard` must not
                // destroy it at once.
                discard(this);
            }
            break;
        default:
            break;
        }
        parentTransparenty();
    ENGINE_CATCH("void cView::changeTransparency()")
}

// Answers with the nearest fading view on the way up, or with the root; values are not multiplied.
// A settled child under a parent fading at 0.5 gets 0.5, while a child fading at 0.3 itself gets
// 0.3.
Float cView::getAbsoluteTransparency() const
{
    if (!parent || fadeState != 0)
        return transparency;
    return parent->getAbsoluteTransparency();
}

void cView::loadXML(iXML* _xml_doc)
{
    const iXML& node = *_xml_doc;
    Bool visibleValue = false;
    Bool enableValue = false;
    Bool absoluteValue = false;
    fromString(node[WString(L"Visible")], visibleValue);
    fromString(node[WString(L"Enable")], enableValue);
    // The key must keep this spelling, or files that use it would lose their speed.
    fromString(node[WString(L"TranparencySpeed")], transparencySpeed);
    fromString(node[WString(L"AbsoluteEnable")], absoluteValue);

    if (visibleValue)
        show();
    else
        hide();
    if (enableValue)
        enable();
    else
        disable();
    // A false value leaves the absolute state as it was.
    if (absoluteValue)
        absoluteEnable();
}

} // namespace Engine
