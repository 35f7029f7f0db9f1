#pragma once
// A vertical list of controls seen through a window. The items are stacked on
// an inner control, the layout, which moves behind a mask picture. The list is
// a button over the whole window, so a press anywhere on it, also on an item,
// starts a drag; once the layout has really moved, the items stop taking input
// so the release does not click the item under the cursor. The wheel and a
// vertical scroll box move the layout too, and two arrows tell whether more
// items lie above or below the window.
//
// A long list of alike rows is given as a count and a maker: a row's control
// is made only when the row first comes into the window (or is asked for), so
// a list of thousands opens as fast as a short one.

#include "Common/cListItem.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/input/Controls.h"

#include <functional>
#include <vector>

class cScrollableList : public Engine::cButtonPrototype {
public:
    using LAYOUT = cListItem<Engine::cControl>;
    // Makes the control of the row at that index; the list takes it.
    using fMakeItem = std::function<Engine::cControl*(Engine::UInt)>;

    explicit cScrollableList(Engine::cView* _parent);
    ~cScrollableList() noexcept(false) override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;

    virtual Engine::UInt getItemCount() const;
    virtual const Engine::Bool& wasDragged() const;
    virtual void addItem(Engine::cControl* _control);
    // Null for an index at or beyond the count.
    virtual Engine::cControl* getItem(const Engine::UInt& index) const;
    virtual Engine::cPicture* getMask() const;
    // Nothing happens for an index at or beyond the count, or a control not listed.
    virtual void scrollToItem(const Engine::UInt* index);
    virtual void scrollToItem(Engine::cControl* _control);

    Engine::UInt size() const { return getItemCount(); }
    // Hands every item to the deferred deletion; lays nothing out.
    void clear();
    // In place of the items, `_count` rows alike: the first is made at once and
    // gives every row's size, each other one the first time it comes into the
    // window or is asked for.
    void setItems(Engine::UInt _count, fMakeItem _make);
    // How many of the items have been made.
    Engine::UInt madeItemCount() const;

    LAYOUT* getLayout() const { return layout; }
    Engine::cScrollBox* getScrollBox() const { return verticalScroll; }
    Engine::cPicture* getUpArrow() const { return upArrow; }
    Engine::cPicture* getDownArrow() const { return downArrow; }
    Engine::Float getDelta() const { return delta; }
    Engine::Float getIgnoreDistanceSquared() const { return ignoreDistanceSquared; }
    Engine::Bool isMoving() const { return moving; }

    static void drag(Engine::cView* _self);
    static void drop(Engine::cView* _self);
    static void scroll(Engine::cScrollBox* _self, Engine::Float _val);
    static void onMouse(Engine::eControl _ctrl, Engine::Int l, Engine::cView* _sender);

protected:
    void refresh();
    void refreshVisible();
    void scrollLayout(const Engine::Vector2& v);
    // Shown, whole or clipped, where it meets the window; hidden elsewhere.
    void showThroughWindow(Engine::cControl* _item);
    // The control of the row, made when it wasn't yet.
    Engine::cControl* itemAt(Engine::UInt _index);
    // A row's size, and its centre's height below the layout's centre.
    Engine::Vector2 rowSize(Engine::UInt _index) const;

private:
    // Ends a drag without a release: the binding to `drop` must not outlive the list.
    void stopMoving();
    void unbindAll();

    LAYOUT* layout = nullptr;
    Engine::cScrollBox* verticalScroll = nullptr;
    Engine::cPicture* mask = nullptr;
    Engine::cPicture* upArrow = nullptr;
    Engine::cPicture* downArrow = nullptr;
    // Null where a row is not made yet.
    std::vector<Engine::cControl*> items;
    std::vector<Engine::Float> rowOffsets;
    fMakeItem makeItem;
    Engine::Vector2 madeRowSize;
    Engine::Bool dragged = false;
    Engine::Bool moving = false;
    Engine::Vector2 lastCursor;
    Engine::Vector2 pressPosition;
    Engine::Float delta = 0.0f;
    Engine::Float ignoreDistanceSquared = 9.0f;
};
