#pragma once
// The base of everything on screen or in the frame: a node of the view tree
// with visible, enabled and absolute-enabled flag pairs, a lock flag and a
// transparency that can fade.
//
// A view passes its state down the tree through walks and tells derived classes
// about changes through the events (`showed` ... `absoluteDisabled`). An ancestor's
// change can deliver the same event several times, so every override calls the
// base version and is safe to repeat.

#include "engine/Ui/cChildSnapshot.h"
#include "engine/util/Types.h"

#include <set>
#include <typeinfo>
#include <vector>

namespace Engine {

class iXML;
class cScavenger;
class cViewSlider;

class cView {
public:
    using CHILDREN = std::set<cView*>;

    explicit cView(cView* _parent = nullptr);
    cView(const cView& _prototype);
    cView& operator=(const cView&) = delete;
    // May throw: a failing destruction is reported by the deferred deletion.
    virtual ~cView() noexcept(false);

    virtual UInt getType() const;
    virtual void process();
    virtual void absoluteProcess();
    // Game seconds until `process` next changes this view or what it drives;
    // zero: by the next frame. A view that cannot say moves: a class answers
    // only for itself (see `restsAs`), so a subclass that adds motion of its
    // own and says nothing keeps the frames running.
    virtual Float restFor() const;
    virtual void disable();
    virtual void lock();
    virtual void unlock();
    virtual Bool isLocked() const;
    virtual void addChild(cView* _child);
    virtual void removeChild(cView* _child);
    virtual Bool isEnabled() const;
    virtual void loadXML(iXML* _xml_doc);
    virtual void showed();
    virtual void hid();
    virtual void parentTransparenty();
    virtual void enabled();
    virtual void disabled();
    virtual void absoluteEnabled();
    virtual void absoluteDisabled();

    void show();
    void hide();
    void enable();
    void absoluteEnable();
    void absoluteDisable();

    void showTransparently();
    void hideTransparently();
    void discardTransparently();
    void changeTransparency();

    void setParent(cView* _parent);

    // Whether the view living at this address is the one given the serial:
    // a view made later at a dead view's address has another (see cViewRef).
    // A view being destroyed is dead from its first destructor on when it is
    // deleted through `deleteView`, else from this class's destructor on.
    static Bool isAlive(const cView* _view, ULongLong _serial);
    // The serial of the view made at this address and not destroyed yet; 0
    // where there is none (a reference taken of it holds nothing).
    static ULongLong serialAt(const cView* _view);
    // Deletes the view, retiring its serial first: no reference takes it for
    // alive while its destructors run. Null does nothing.
    static void deleteView(cView* _view);
    // A number no other view of this run shares, copies included; 0 once the
    // view's destruction began.
    ULongLong getSerial() const { return serial; }
    // Asked of every drawn control and button each frame: inline.
    Bool isVisible() const { return visibleFlag && parentVisibleFlag; }
    Float getAbsoluteTransparency() const;

    cView* getParent() const { return parent; }
    const CHILDREN& getChildren() const { return children; }
    Float getTransparency() const { return transparency; }
    Int getFadeState() const { return fadeState; }

    // The view's optional slider, stepped by the base `process`; the view owns
    // it and deletes the one it replaces. Null by default.
    void setSlider(cViewSlider* _slider);
    cViewSlider* getSlider() const { return slider; }

    // Calls a member function on every child. The children are taken as a snapshot
    // first and a child that has left the tree meanwhile is skipped, so a handler
    // that adds or removes children cannot break the walk.
    template <class T>
    void forEachChild(void (T::*_method)())
    {
        for (cView* child : childSnapshot())
            if (children.count(child))
                (static_cast<T*>(child)->*_method)();
    }

    template <class T, class P, class A>
    void forEachChild(void (T::*_method)(P), const A& _arg)
    {
        for (cView* child : childSnapshot())
            if (children.count(child))
                (static_cast<T*>(child)->*_method)(_arg);
    }

protected:
    // Whether this view is of exactly the class _class: the answer a class
    // gives in `restFor` holds for itself and not for what derives from it.
    Bool restsAs(const std::type_info& _class) const { return restClass() == _class; }
    // The class whose answer in `restFor` holds for this view: its own. A
    // wrapper that adds to its base only what it tells itself lends the base's.
    virtual const std::type_info& restClass() const { return typeid(*this); }
    // The base's own step: the slider moves the view, else nothing does.
    Float viewRest() const;

    // Each walk is applied to this view as the child of the view that started it.
    void showWalk();
    void hideWalk();
    void enableWalk();
    void disableWalk();
    void absoluteEnableWalk();
    void absoluteDisableWalk();

    Float transparency = 0.0f;
    Float transparencySpeed = 13.3f;
    // 0 no fade, 1 fading in, 2 fading out, 3 fading out and then discarded.
    Int fadeState = 0;
    CHILDREN children;
    cView* parent = nullptr;
    Bool visibleFlag = false;
    Bool parentVisibleFlag = true;
    Bool enableFlag = false;
    Bool parentEnableFlag = true;
    Bool absoluteFlag = false;
    Bool parentAbsoluteFlag = true;
    Bool lockFlag = false;
    cViewSlider* slider = nullptr;

private:
    ULongLong serial;

    friend class cScavenger;

    cChildSnapshot<cView> childSnapshot() const;
    void attachTo(cView* _parent);
    void setLockRecursive(Bool _lock);
    // Leaves the parent without any walk or event; only for views about to be deleted.
    void detachSilently();
    // Whether this view is still in the registry of live views, which it
    // leaves at the end of its destruction (a walk that reaches a view its own
    // handler deleted ends here).
    Bool living() const;
};

} // namespace Engine
