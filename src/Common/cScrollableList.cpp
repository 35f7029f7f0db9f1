/*
 * Keeps a column of rows on a layout control and slides that layout behind the mask picture.
 * Dragging, the wheel, scrollToItem and refresh go through scrollLayout, which clamps the move and
 * updates the arrows and scroll box; the scroll box itself sets the layout's position directly.
 * Both ways end in refreshVisible, which makes missing rows that have come into the window and
 * hides made ones that have left it. The wheel is bound in enabled(), the mouse release only for
 * the length of a drag, and both bindings carry a pointer to the list, so they are taken off on
 * disabling and destruction.
 */
#include "Common/cScrollableList.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cScavenger.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

const eControl kPrimaryReleased = CONTROL_MOUSE_RELEASED;
const UInt kMaskedDrawing = 8;
const Float kToTheLimits = 9999.0f;

Vector2 cursor()
{
    const cLogic* logic = cLogic::getInstance();
    return logic ? logic->getCursorPos() : Vector2();
}

// Touching edges count as intersecting.
Bool rectsIntersect(const cControl* _a, const cControl* _b)
{
    // Positions are centres, so two rectangles meet when their centres are no further apart than
    // half the summed sizes. Heights 20 and 100 give 60: centres 60 apart touch and count, 61
    // apart do not.
    const Vector2 d = _a->getPosition() - _b->getPosition();
    const Vector2 s = (_a->getSize() + _b->getSize()) * 0.5f;
    return std::fabs(d.x) <= s.x && std::fabs(d.y) <= s.y;
}

} // namespace

cScrollableList::cScrollableList(cView* _parent) : cButtonPrototype(_parent)
{
    ENGINE_TRY
        mask = new cPicture(this);
        layout = new LAYOUT(mask);
        verticalScroll = new cScrollBox(this);
        upArrow = new cPicture(this);
        downArrow = new cPicture(this);
        setClickHandler(&cScrollableList::drag);
        verticalScroll->setChangeHandler(&cScrollableList::scroll);
        verticalScroll->show();
        verticalScroll->setAlpha(1.0f);
        verticalScroll->getSlider()->setAlpha(1.0f);
    ENGINE_CATCH("cScrollableList::cScrollableList(cView* _parent)")
}

cScrollableList::~cScrollableList() noexcept(false)
{
    ENGINE_TRY
        unbindAll();
    ENGINE_CATCH("cScrollableList::~cScrollableList()")
}

// Also ends a drag in progress, so a list disabled with the button still down leaves neither a
// bound release nor a blocked layout.
void cScrollableList::unbindAll()
{
    stopMoving();
    if (cInput* input = cInput::getInstance())
        input->unbindMouse(&cScrollableList::onMouse, this);
}

// Reached from the release, from disabling and from the destructor, so it must also work when no
// drag is going on. `dragged` is left alone: wasDragged() still answers for the last drag until
// the next press resets it.
void cScrollableList::stopMoving()
{
    moving = false;
    cInputBlock::unblockInput(layout);
    if (cInput* input = cInput::getInstance())
        input->unbind(kPrimaryReleased, ControlHandler{&cScrollableList::drop, this});
}

void cScrollableList::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cButtonPrototype::loadXML(xml_doc);
        fromString((*xml_doc)[L"Delta"], delta);
        // The document gives a plain distance while the field holds its square, so the default of
        // 9 goes in as 3, and a given 5 is stored as 25.
        Float distance = std::sqrt(ignoreDistanceSquared);
        fromString((*xml_doc)[L"MovingIgnoreDelta"], distance);
        ignoreDistanceSquared = distance * distance;
        UI::loadFromChild(xml_doc, "Mask", mask);
        UI::loadFromChild(xml_doc, "Layout", layout);
        UI::loadFromChild(xml_doc, "VerticalScroll", verticalScroll);
        UI::loadFromChild(xml_doc, "UpArrow", upArrow);
        UI::loadFromChild(xml_doc, "DownArrow", downArrow);
        refresh();
        refreshVisible();
    ENGINE_CATCH("void cScrollableList::loadXML(iXML* xml_doc)")
}

void cScrollableList::enabled()
{
    ENGINE_TRY
        cButtonPrototype::enabled();
        if (cInput* input = cInput::getInstance())
            input->bindMouse(&cScrollableList::onMouse, this);
    ENGINE_CATCH("void cScrollableList::enabled()")
}

void cScrollableList::disabled()
{
    ENGINE_TRY
        unbindAll();
        cButtonPrototype::disabled();
    ENGINE_CATCH("void cScrollableList::disabled()")
}

UInt cScrollableList::getItemCount() const { return UInt(items.size()); }

const Bool& cScrollableList::wasDragged() const { return dragged; }

cPicture* cScrollableList::getMask() const { return mask; }

cControl* cScrollableList::getItem(const UInt& index) const
{
    // Asking for a row makes it: to its users the list holds every item.
    return index < items.size() ? const_cast<cScrollableList*>(this)->itemAt(index) : nullptr;
}

// Returns the control in the slot or makes it there. The index is not checked here, so callers
// must keep it below the count. The maker must not add to or clear the list, because `item` refers
// into the vector while it runs.
cControl* cScrollableList::itemAt(UInt _index)
{
    ENGINE_TRY
        cControl*& item = items[_index];
        if (item || !makeItem)
            return item;
        item = makeItem(_index);
        if (!item)
            throw "addItem";
        // Offsets are measured from the layout's centre, so they stay valid wherever the layout
        // has been scrolled. During setItems the first row still has offset 0 and gets its real
        // place from the refresh that follows.
        item->setParent(layout);
        const Vector2 centre = layout->getPosition();
        item->setPosition(Vector2(centre.x, centre.y + rowOffsets[_index]));
        showThroughWindow(item);
        return item;
    ENGINE_CATCH("cControl* cScrollableList::itemAt(UInt _index)")
}

// A row not made yet counts as large as row 0, which lets refresh measure the whole list without
// making its controls.
Vector2 cScrollableList::rowSize(UInt _index) const
{
    return items[_index] ? items[_index]->getSize() : madeRowSize;
}

UInt cScrollableList::madeItemCount() const
{
    return UInt(std::count_if(items.begin(), items.end(), [](const cControl* _item) { return _item != nullptr; }));
}

// The order matters: clear() drops the old maker, so the new one is stored after it, and row 0 is
// made before refresh because its size stands for the rows still missing.
void cScrollableList::setItems(UInt _count, fMakeItem _make)
{
    ENGINE_TRY
        clear();
        if (_count == 0)
            return;
        makeItem = std::move(_make);
        items.assign(_count, nullptr);
        rowOffsets.assign(_count, 0.0f);
        madeRowSize = itemAt(0)->getSize();
        refresh();
        refreshVisible();
    ENGINE_CATCH("void cScrollableList::setItems(UInt _count, fMakeItem _make)")
}

// Adding lays out the whole list again and does not keep the scroll position.
void cScrollableList::addItem(cControl* _control)
{
    ENGINE_TRY
        if (!_control)
            throw "addItem";
        items.push_back(_control);
        rowOffsets.push_back(0.0f);
        _control->setParent(layout);
        refresh();
        refreshVisible();
    ENGINE_CATCH("void cScrollableList::addItem(cControl* _control)")
}

void cScrollableList::clear()
{
    ENGINE_TRY
        for (cControl* item : items)
            if (item)
                discard(item);
        // Slots, offsets and maker go together: rowOffsets is indexed like `items`, and dropping
        // the maker also frees what it captured.
        items.clear();
        rowOffsets.clear();
        makeItem = nullptr;
    ENGINE_CATCH("void cScrollableList::clear()")
}

void cScrollableList::scrollToItem(const UInt* index)
{
    ENGINE_TRY
        if (index && *index < items.size())
            scrollToItem(itemAt(*index));
    ENGINE_CATCH("void cScrollableList::scrollToItem(const UInt* index)")
}

void cScrollableList::scrollToItem(cControl* _control)
{
    ENGINE_TRY
        if (!_control || std::find(items.begin(), items.end(), _control) == items.end())
            return;
        // The shift would bring the item's top left corner onto the list's: with the list's top at
        // 100 and the item's at 260 the layout moves up by 160. scrollLayout clamps it, so one of
        // the last rows may stop lower in the window.
        const cRect list = getRect();
        const cRect item = _control->getRect();
        scrollLayout(Vector2(list.left - item.left, list.top - item.top));
    ENGINE_CATCH("void cScrollableList::scrollToItem(cControl* _control)")
}

// Works in two passes, since the first row's place depends on the total height. Three rows 20 high
// with a delta of 5 give 3 * 20 + 2 * 5 = 70, and the offsets come out as -25, 0 and 25.
void cScrollableList::refresh()
{
    if (items.empty())
        return;
    layout->setPosition(getPosition());
    Float width = 0.0f;
    Float height = delta * Float(items.size() - 1);
    for (UInt i = 0; i < items.size(); ++i) {
        const Vector2 size = rowSize(i);
        if (size.x >= width)
            width = size.x;
        height += size.y;
    }
    layout->setSize(Vector2(width, height));
    const Vector2 centre = layout->getPosition();
    Float y = centre.y - height / 2.0f;
    for (UInt i = 0; i < items.size(); ++i) {
        if (i > 0)
            y += delta;
        const Float half = rowSize(i).y / 2.0f;
        y += half;
        rowOffsets[i] = y - centre.y;
        if (items[i])
            items[i]->setPosition(Vector2(centre.x, y));
        y += half;
    }
    scrollLayout(Vector2(kToTheLimits, kToTheLimits));
}

// Moves the layout by `v` and then clamps it so no gap opens at the window's edges. With a window
// from 0 to 100 and a layout 300 high, the layout's centre may lie between 150 (first row at the
// top) and -50 (last row at the bottom). A layout shorter than the window is pinned to the top.
void cScrollableList::scrollLayout(const Vector2& v)
{
    const Vector2 centre = getPosition();
    const Float w = getSize().x / 2.0f;
    const Float h = getSize().y / 2.0f;
    const Float lw = layout->getSize().x / 2.0f;
    const Float lh = layout->getSize().y / 2.0f;
    const Float listTop = centre.y - h;
    const Float listBottom = centre.y + h;
    const Float listLeft = centre.x - w;
    const Float listRight = centre.x + w;
    Vector2 moved = layout->getPosition() + v;

    if (lh < h) {
        moved.y = listTop + lh;
        upArrow->hide();
        downArrow->hide();
    } else if (moved.y - lh > listTop) {
        moved.y = listTop + lh;
        upArrow->hide();
        downArrow->show();
    } else if (moved.y + lh < listBottom) {
        moved.y = listBottom - lh;
        upArrow->show();
        downArrow->hide();
    } else {
        upArrow->show();
        downArrow->show();
    }

    // Sideways a layout narrower than the window is centred rather than pinned to an edge; a wider
    // one is clamped as in the vertical case.
    if (lw < w)
        moved.x = centre.x;
    else if (moved.x - lw > listLeft)
        moved.x = listLeft + lw;
    else if (moved.x + lw < listRight)
        moved.x = listRight - lw;

    // The part of the overflow above the window, in percent, the inverse of what scroll()
    // computes. A layout 300 high in a window of 100, with its top 100 above the window's, gives
    // 100 * 100 / 200 = 50. The test for lh > h also keeps the divisor from being zero.
    verticalScroll->value = lh > h ? 100.0f * (listTop - (moved.y - lh)) / (2.0f * (lh - h)) : 0.0f;
    verticalScroll->placeSlider();
    if (lh > h)
        verticalScroll->show();
    else
        verticalScroll->hide();

    // The position must be set first, as refreshVisible reads it back from the layout.
    layout->setPosition(moved);
    refreshVisible();
}

void cScrollableList::refreshVisible()
{
    const Vector2 centre = layout->getPosition();
    const Vector2 maskCentre = mask->getPosition();
    const Vector2 maskHalf = mask->getSize() * 0.5f;
    for (UInt i = 0; i < items.size(); ++i) {
        if (!items[i]) {
            // A row not made yet is one of the rest until it comes into the window.
            const Vector2 half = madeRowSize * 0.5f;
            // Tests the place the row would have, by the same touching rule as rectsIntersect.
            // With a window half 50 high and rows half 10 high, a row is made once its centre is
            // within 60 of the mask's centre.
            const Vector2 d(centre.x - maskCentre.x, centre.y + rowOffsets[i] - maskCentre.y);
            if (std::fabs(d.x) > half.x + maskHalf.x || std::fabs(d.y) > half.y + maskHalf.y)
                continue;
        }
        showThroughWindow(itemAt(i));
    }
}

void cScrollableList::showThroughWindow(cControl* _item)
{
    const cRect window = mask->getRect();
    if (rectsIntersect(_item, mask)) {
        if (!_item->isVisible())
            _item->show();
        const cRect r = _item->getRect();
        // Only a row wholly inside the window is drawn unmasked; one whose right or bottom edge
        // just reaches the window's still counts as clipped.
        if (r.left >= window.left && r.top >= window.top && r.right < window.right && r.bottom < window.bottom)
            _item->removeRenderType(kMaskedDrawing);
        else
            _item->addRenderType(kMaskedDrawing);
    } else if (_item->isVisible()) {
        _item->hide();
    }
}

void cScrollableList::process()
{
    ENGINE_TRY
        if (moving) {
            const Vector2 now = cursor();
            if (now.x != lastCursor.x || now.y != lastCursor.y) {
                const Vector2 v = now - lastCursor;
                lastCursor = now;
                scrollLayout(v);
                // Measures how far the layout has moved since the press, not the cursor, so
                // pulling at a list that is already at its limit stays a click. With the default
                // of 9 a move of 3 is still a click and one of 4 is a drag. Once set, `dragged`
                // holds even if the layout comes back.
                const Vector2 d = layout->getPosition() - pressPosition;
                if (d.x * d.x + d.y * d.y > ignoreDistanceSquared) {
                    dragged = true;
                    cInputBlock::blockInput(layout);
                    cButtonPrototype::ClearStateAll();
                }
            }
        }
        cButtonPrototype::process();
    ENGINE_CATCH("void cScrollableList::process()")
}

// Runs on the press. The layout's position is noted here because process() judges by it whether
// the press became a drag; the release is bound for this drag alone and stopMoving takes it off.
void cScrollableList::drag(cView* _self)
{
    ENGINE_TRY
        auto* self = static_cast<cScrollableList*>(_self);
        self->moving = true;
        self->dragged = false;
        self->lastCursor = cursor();
        self->pressPosition = self->layout->getPosition();
        if (cInput* input = cInput::getInstance())
            input->bind(kPrimaryReleased, &cScrollableList::drop, self);
    ENGINE_CATCH("void cScrollableList::drag(cView* _self)")
}

void cScrollableList::drop(cView* _self)
{
    ENGINE_TRY
        static_cast<cScrollableList*>(_self)->stopMoving();
    ENGINE_CATCH("void cScrollableList::drop(cView* _self)")
}

void cScrollableList::scroll(cScrollBox* _self, Float _val)
{
    ENGINE_TRY
        auto* self = dynamic_cast<cScrollableList*>(_self->getParent());
        if (!self)
            return;
        const Float listTop = self->getPosition().y - self->getSize().y / 2.0f;
        const Float overflow = self->layout->getSize().y - self->getSize().y;
        // Turns the box's percentage into a place for the layout's top: with a window of 100 and a
        // layout of 300, a value of 25 puts it 200 * 0.25 = 50 above the window's top.
        const Float top = listTop - overflow * _val * 0.01f;
        self->layout->setPosition(Vector2(self->layout->getPosition().x, top + self->layout->getSize().y / 2.0f));
        // This path does not use scrollLayout, so rows that have just come into view must be made
        // and shown here.
        self->refreshVisible();
    ENGINE_CATCH("void cScrollableList::scroll(cView* _self, Float _val)")
}

void cScrollableList::onMouse(eControl _ctrl, Int l, cView* _sender)
{
    ENGINE_TRY
        if (_ctrl != CONTROL_MOUSE_WHEEL)
            return;
        auto* self = static_cast<cScrollableList*>(_sender);
        // The handler is bound to the mouse as a whole, so a wheel turn with the cursor elsewhere
        // has to be ignored here.
        if (!self->cButtonPrototype::pointInRect(cursor()))
            return;
        self->verticalScroll->show();
        self->verticalScroll->setAlpha(1.0f);
        self->verticalScroll->getSlider()->setAlpha(1.0f);
        // The wheel amount is used unscaled as the shift; a positive one moves the layout down and
        // brings earlier rows into view.
        self->scrollLayout(Vector2(0.0f, Float(l)));
    ENGINE_CATCH("void cScrollableList::onMouse(eControl _ctrl, Long l, cView* _sender)")
}
