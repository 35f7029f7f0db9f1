/*
 * Turns the cursor's place along a horizontal or vertical track into a value between minValue and
 * maxValue, and back into the place of a thumb. A click on the box or on the thumb starts a drag,
 * because cSlider passes its clicks to the box. While the drag lasts, process updates the value,
 * tells changeHandler and moves the thumb through placeSlider, which loadXML also uses for the
 * first placement.
 */
#include "engine/Ui/cScrollBox.h"

#include "engine/Ui/XmlChild.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

namespace Engine {

cScrollBox::cSlider::cSlider(cScrollBox* _box) : cButton(_box) {}

// The cast holds only while the thumb's parent is the box it was constructed with. Callers check
// for null before using the result.
cScrollBox* cScrollBox::cSlider::box() { return static_cast<cScrollBox*>(getParent()); }

void cScrollBox::cSlider::hid()
{
    ENGINE_TRY
        if (cScrollBox* owner = box())
            owner->endDrag();
        cButton::hid();
    ENGINE_CATCH("cScrollBox::cSlider::hid()")
}

void cScrollBox::cSlider::clicked()
{
    ENGINE_TRY
        cButton::clicked();
        if (cScrollBox* owner = box())
            owner->startDrag();
    ENGINE_CATCH("void cScrollBox::cSlider::clicked()")
}

void cScrollBox::cSlider::unclicked()
{
    ENGINE_TRY
        cButton::unclicked();
        if (cScrollBox* owner = box())
            owner->endDrag();
    ENGINE_CATCH("void cScrollBox::cSlider::unclicked()")
}

cScrollBox::cScrollBox(cView* _parent) : cButton(_parent)
{
    ENGINE_TRY
        slider = new cSlider(this);
    ENGINE_CATCH("cScrollBox::cScrollBox(cView *_parent)")
}

// The thumb goes first, while the box is whole: hiding it on the way out must
// not reach a box that is already half destroyed.
cScrollBox::~cScrollBox() noexcept(false)
{
    // With the flag already clear, endDrag returns at once if the thumb reports being hidden, so
    // dragHandler is not called for a box being destroyed.
    dragging = false;
    delete slider;
    slider = nullptr;
}

const cScrollBox::fDragHandler& cScrollBox::getDragHandler() const { return dragHandler; }
void cScrollBox::setDragHandler(const fDragHandler& _handler) { dragHandler = _handler; }
const cScrollBox::fChangeHandler& cScrollBox::getChangeHandler() const { return changeHandler; }
void cScrollBox::setChangeHandler(const fChangeHandler& _handler) { changeHandler = _handler; }

void cScrollBox::startDrag()
{
    // The box and its thumb can both report the same click; the handler hears of one start.
    if (dragging)
        return;
    dragging = true;
    if (dragHandler)
        dragHandler(this, true);
}

void cScrollBox::endDrag()
{
    // Likewise an unclick followed by hiding the thumb gives one end, and neither counts without a
    // drag.
    if (!dragging)
        return;
    dragging = false;
    if (dragHandler)
        dragHandler(this, false);
}

void cScrollBox::clicked()
{
    ENGINE_TRY
        cButton::clicked();
        startDrag();
    ENGINE_CATCH("void cScrollBox::clicked()")
}

void cScrollBox::unclicked()
{
    ENGINE_TRY
        cButton::unclicked();
        endDrag();
    ENGINE_CATCH("void cScrollBox::unclicked()")
}

void cScrollBox::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cButton::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Slider", slider);
        fromString((*xml_doc)[L"Max"], maxValue);
        fromString((*xml_doc)[L"Min"], minValue);
        fromString((*xml_doc)[L"Value"], value);
        // Each load begins from horizontal, so the layout of an earlier load does not carry over.
        layout = LAYOUT_HORIZONTAL;
        fromString((*xml_doc)[L"Layout"], layout);
        // Comes last because the place depends on the range, the value and the layout read above.
        placeSlider();
    ENGINE_CATCH("void cScrollBox::loadXML(iXML* xml_doc)")
}

cScrollBox::sTrack cScrollBox::track() const
{
    sTrack t;
    if (layout == LAYOUT_HORIZONTAL) {
        // A box centred at 100 and 40 wide has a track from 80 to 120.
        t.lo = position.x - size.x / 2.0f;
        t.hi = position.x + size.x / 2.0f;
        t.axis = Vector2(1.0f, 0.0f);
    } else if (layout == LAYOUT_VERTICAL) {
        t.lo = position.y - size.y / 2.0f;
        t.hi = position.y + size.y / 2.0f;
        t.axis = Vector2(0.0f, 1.0f);
    }
    return t;
}

void cScrollBox::placeSlider()
{
    ENGINE_TRY
        const sTrack t = track();
        // An empty range has no fraction: the thumb stays at the track's start.
        const Float k = maxValue != minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
        const Float along = (t.hi - t.lo) * k;
        // The axis is 0 across the track, so that coordinate stays at the box's centre. On a track
        // from 80 to 120 with range 0 to 10, a value of 5 gives along = 20 and x = 100 - 20 + 20 =
        // 100.
        slider->setPosition(Vector2(position.x - t.axis.x * size.x / 2.0f + t.axis.x * along,
                                    position.y - t.axis.y * size.y / 2.0f + t.axis.y * along));
    ENGINE_CATCH("void cScrollBox::placeSlider()")
}

void cScrollBox::process()
{
    ENGINE_TRY
        if (!dragging)
            return;
        const sTrack tr = track();
        // Nothing to follow on a track without length or a box without range.
        if (tr.hi <= tr.lo || maxValue == minValue)
            return;
        const Vector2 cursor = cursorPos();
        // The signed coordinate along the axis: logical coordinates may be negative.
        Float t = cursor.x * tr.axis.x + cursor.y * tr.axis.y;
        // A cursor past either end counts as being at that end, which keeps the value within the
        // range.
        if (tr.lo > t)
            t = tr.lo;
        if (tr.hi < t)
            t = tr.hi;
        // On a track from 80 to 120 with range 0 to 10, a cursor at 90 gives 10 * 10 / 40 = 2.5. A
        // range from 10 down to 0 gives 7.5.
        const Float v = minValue + (maxValue - minValue) * (t - tr.lo) / (tr.hi - tr.lo);
        // A cursor that rests does not call the handler again every frame.
        if (v == value)
            return;
        // Stored before the call, so a handler that reads the box finds the new value; the thumb
        // itself moves after the handler returns.
        value = v;
        if (changeHandler)
            changeHandler(this, v);
        placeSlider();
    ENGINE_CATCH("void cScrollBox::process()")
}

} // namespace Engine
