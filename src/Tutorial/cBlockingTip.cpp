/*
 * Runs a tutorial tip: a text panel with an optional button, a swaying arrow at a target point,
 * and a frame with four arrows around a rectangle. The setters record target and rectangle, and
 * updateTextPosition places the panel from both. Every frame, process follows the tip's item if it
 * has one, sways the arrows and measures how long they can rest. Closing ends in close, which
 * reports the tip to the tutorials when autoclose is set and then resets it.
 */
#include "Tutorial/cBlockingTip.h"

#include "Tutorial/cTipLinks.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cFrameRest.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// Stands for a tip without a target: the arrow is dropped and the panel goes to the middle of the
// screen.
const Vector2 kNoTarget(-1.0f, -1.0f);
// Degrees to radians: 180 times this is pi.
const Float kDegrees = 0.0174532924f;
// Binding and unbinding have to use this same code, or the handler would stay bound.
const eControl kEnterReleased = eControl(CONTROL_KEY_RELEASED + KEY_RETURN);
// Distances far beyond the screen.
constexpr Float kReach = 10000.0f;
// Top, left, right, bottom, as the rectangle arrows are kept.
enum { kTop, kLeft, kRight, kBottom };
// The way each rectangle arrow moves out from the rectangle, in that order.
const Vector2 kOutwards[4] = {Vector2(0.0f, -1.0f), Vector2(-1.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f)};

Float distance(const Vector2& _a, const Vector2& _b) { return (_a - _b).length(); }

Vector2 centreOf(const cRect& _r) { return {(_r.left + _r.right) * 0.5f, (_r.top + _r.bottom) * 0.5f}; }

// Shows or hides a view only when that changes it. A tip that follows its piece
// sets its rectangle every frame, and showing a shown view runs its events
// again: it is enabled again and a picture adds its show condition once more.
void showAs(cView* _view, Bool _shown)
{
    // A view in the middle of a fade is not settled even if its visible flag already matches, so
    // it still gets its show or hide.
    const Bool settled = _view->getFadeState() == 0 && _view->getTransparency() == (_shown ? 1.0f : 0.0f)
                         && _view->isVisible() == _shown;
    if (settled)
        return;
    if (_shown)
        _view->show();
    else
        _view->hide();
}

} // namespace

// The parent passed in is not used. The button and the text hang on the panel and the panel on the
// tip, which is why onButtonClick climbs two parents to find the tip.
cBlockingTip::cBlockingTip(cView*) : iTip(nullptr)
{
    ENGINE_TRY
        closeOnPress = true;
        textGround = new cPicture(this);
        okButton = new cTextAnimButton(textGround);
        okButton->setUnclickHandler(&onButtonClick);
        text = new cMultilineText(textGround);
        arrow = new cPicture(this);
        for (cPicture*& rectArrow : rectArrows)
            rectArrow = new cPicture(this);
    ENGINE_CATCH("cBlockingTip::cBlockingTip(cView * _parent)")
}

// The key binding holds a bare pointer to this tip, so it is removed here as well, for a tip
// destroyed while still enabled.
cBlockingTip::~cBlockingTip() noexcept(false)
{
    ENGINE_TRY
        if (cInput* input = cInput::getInstance())
            input->unbind(kEnterReleased, ControlHandler{&onEnter, this});
        // The frame is a root view of its own, not one of the children.
        Engine::cView::deleteView(frame);
    ENGINE_CATCH("cBlockingTip::~cBlockingTip()")
}

// The fixed point serves when there are no tutorials. updateTextPosition also takes twice this
// point as the screen's size.
Vector2 cBlockingTip::screenCentre()
{
    if (const cTutorials* tutorials = cTutorials::getInstance())
        return tutorials->getScreenCentre();
    return {250.0f, 200.0f};
}

// The document is kept as a bare pointer, because setTipRect loads the frame from it later. It has
// to stay alive as long as rectangles are set.
void cBlockingTip::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        description = xml_doc;
        UI::loadFromChild(xml_doc, "TipTextGround", textGround);
        UI::loadFromChild(xml_doc, "OkButton", okButton);
        UI::loadFromChild(xml_doc, "TipText", text);
        UI::loadFromChild(xml_doc, "SelectArrow", arrow);
        DocumentNumbers::readWithin(xml_doc, L"ArrowAnimSpeed", arrowAnimSpeed, 0.0f, 100.0f, "BlockingTip");
        DocumentNumbers::readWithin(xml_doc, L"ArrowAnimDistance", arrowAnimDistance, -kReach, kReach, "BlockingTip");
        DocumentNumbers::readWithin(xml_doc, L"RectArrowAnimDistance", rectArrowAnimDistance, -kReach, kReach,
                                    "BlockingTip");
        DocumentNumbers::readWithin(xml_doc, L"RectArrowAnimSpeed", rectArrowAnimSpeed, 0.0f, 100.0f, "BlockingTip");
        DocumentNumbers::readWithin(xml_doc, L"RectArrowOffset", rectArrowOffset, -kReach, kReach, "BlockingTip");
        DocumentNumbers::readWithin(xml_doc, L"TipBlockDistance", tipBlockDistance, -kReach, kReach, "BlockingTip");
        DocumentNumbers::readWithin(xml_doc, L"ArrowTargetDistance", arrowTargetDistance, -kReach, kReach,
                                    "BlockingTip");
        fromString((*xml_doc)[L"TextBlockDistScale"], textBlockDistScale);
        iXML* arrows = nullptr;
        // Without this node setTipRect stops after the frame and records no rectangle, so the
        // panel is placed by the target alone.
        if (xml_doc->get("SelectRectArrows", arrows)) {
            UI::loadFromChild(arrows, "T", rectArrows[kTop]);
            UI::loadFromChild(arrows, "R", rectArrows[kRight]);
            UI::loadFromChild(arrows, "D", rectArrows[kBottom]);
            UI::loadFromChild(arrows, "L", rectArrows[kLeft]);
            hasRectArrows = true;
        }
        cDialog::loadXML(xml_doc);
        // Without its button the panel ends below the text as it ended below the button.
        groundSize = textGround->getSize();
        groundFitsButton = true;
        // Positions are centres, so half the height is added to reach the lower edge. A text at 0
        // of height 40 ends at 20 and a button at 40 of height 20 ends at 50, which gives a
        // buttonSpace of 30. A button that does not reach below the text gives 0, and fitGround
        // then leaves the panel alone.
        const Float buttonBottom = okButton->getPosition().y + okButton->getSize().y * 0.5f;
        const Float textBottom = text->getPosition().y + text->getSize().y * 0.5f;
        buttonSpace = std::clamp(buttonBottom - textBottom, 0.0f, groundSize.y * 0.5f);
        reset();
    ENGINE_CATCH("void cBlockingTip::loadXML(iXML* xml_doc)")
}

// Clears what one showing leaves behind, but not the target, the rectangle or the item. The frame
// is only hidden here; close discards it.
void cBlockingTip::reset()
{
    ENGINE_TRY
        setText(L"");
        showArrow = false;
        autoclose = true;
        arrow->hide();
        text->hide();
        textGround->hide();
        if (frame)
            frame->hide();
        // Zero still blocks: the close handlers want a value below zero, so Escape and the mouse
        // have to wait until process has counted some time off.
        blockCloseTimer = 0.0f;
        for (cPicture* rectArrow : rectArrows)
            rectArrow->hide();
    ENGINE_CATCH("void cBlockingTip::reset()")
}

void cBlockingTip::setText(const WString& _text)
{
    ENGINE_TRY
        if (!text)
            return;
        text->setText(_text, true);
        if (!text->getText().empty()) {
            text->show();
            textGround->show();
            updateTextPosition();
        } else {
            text->hide();
            textGround->hide();
        }
    ENGINE_CATCH("void cBlockingTip::setText(const WString& _text)")
}

WString cBlockingTip::getText() { return text ? text->getText() : WString(); }

void cBlockingTip::setShowArrow(const Bool& _v)
{
    showArrow = _v;
    if (_v)
        arrow->show();
    else
        arrow->hide();
}

// Here autoclose and the button exclude each other, and the panel's height follows the button. The
// flag also decides whether close reports the tip to the tutorials.
void cBlockingTip::setAutoclose(bool _ac)
{
    autoclose = _ac;
    if (_ac)
        okButton->hide();
    else
        okButton->show();
    fitGround(!_ac);
}

void cBlockingTip::fitGround(Bool button)
{
    ENGINE_TRY
        // The button's own state: the tip itself may not be shown yet.
        if (button == groundFitsButton || buttonSpace <= 0.0f)
            return;
        // Remembers which of the two sizes the panel has. The text is moved relative to its
        // present place, so a repeated call without this check would push it further each time.
        groundFitsButton = button;
        // The panel shrinks or grows about its centre: the text keeps its
        // distance from the panel's top.
        textGround->setSize(button ? groundSize : Vector2(groundSize.x, groundSize.y - buttonSpace));
        // With a buttonSpace of 30 the shrinking panel's top edge comes down by 15, and the text
        // moves down 15 with it. When the button returns, both go back by 15.
        text->setPosition(text->getPosition() + Vector2(0.0f, (button ? -0.5f : 0.5f) * buttonSpace));
        updateTextPosition();
    ENGINE_CATCH("void cBlockingTip::fitGround(Bool button)")
}

const Bool& cBlockingTip::getAutoclose() const { return autoclose; }

// Unlike setAutoclose, showing the button here leaves autoclose as it was, so a tip can have a
// button and still close on a key or the mouse.
void cBlockingTip::setShowButton(const Bool& _v)
{
    if (_v) {
        okButton->show();
    } else {
        okButton->hide();
        // Without a button a tip must close by itself.
        autoclose = true;
    }
    fitGround(_v);
}

void cBlockingTip::setBlockCloseTimer(const Float& _seconds) { blockCloseTimer = _seconds; }

const Vector2& cBlockingTip::getTargetPosition() { return targetPosition; }

cItem* cBlockingTip::getItem() { return item; }

// Null clears the item. Another item is taken only while it is idle; otherwise the earlier one
// stays.
void cBlockingTip::setItem(cItem* _item)
{
    if (!_item || cTipLinks::itemIdle(_item))
        item = _item;
}

// The angle is given for a target right of and above the middle, and the changes below turn the
// arrow's base for the other quarters. With 45 the base lies left of and below the target. Left of
// the middle it becomes 135, which puts the base to the right; below the middle the sign flips and
// the base goes above. So from 45 the arrow stands on the side towards the middle of the screen.
void cBlockingTip::setTargetPosition(const Vector2& pos, const Float& _angle)
{
    ENGINE_TRY
        targetPosition = pos;
        Float a = _angle;
        const Vector2 centre = screenCentre();
        if (pos.x < centre.x)
            a *= 3.0f;
        if (pos.y > centre.y)
            a *= -1.0f;
        angle = a;
        const Float radians = a * kDegrees;
        arrowBase = Vector2(pos.x - arrowTargetDistance * std::cos(radians),
                            pos.y + arrowTargetDistance * std::sin(radians));
        // Only the flag is cleared here; the next updateAnimation hides the arrow itself.
        if (pos == kNoTarget) {
            showArrow = false;
        } else {
            arrow->setPosition(arrowBase);
            arrow->setAngle(a);
        }
        updateTextPosition();
    ENGINE_CATCH("void cBlockingTip::setTargetPosition( const Vector2& pos, const Float& angle )")
}

Bool cBlockingTip::hasRect() const { return rect != cRect(); }

void cBlockingTip::setTipRect(const cRect& _rect)
{
    ENGINE_TRY
        // One frame per tip, moved and resized on every call.
        if (description) {
            // Created on demand, since close discards the frame after each showing. It hangs on
            // the tip's parent and not on the tip, so close and the destructor have to remove it.
            if (!frame) {
                frame = new cBorder(getParent());
                framed = UI::loadFromChild(description, "SelectRect", frame);
            }
            const Vector2 size(_rect.right - _rect.left, _rect.bottom - _rect.top);
            frame->setSize(size);
            frame->setPosition(centreOf(_rect));
            // A frame of no size would still draw its corners, and one without
            // its picture a plain white box.
            showAs(frame, framed && size.x > 0.0f && size.y > 0.0f);
        }
        if (!hasRectArrows)
            return;
        rect = _rect;
        const Vector2 c = centreOf(rect);
        rectArrowBase[kTop] = Vector2(c.x, rect.top);
        rectArrowBase[kRight] = Vector2(rect.right, c.y);
        rectArrowBase[kBottom] = Vector2(c.x, rect.bottom);
        rectArrowBase[kLeft] = Vector2(rect.left, c.y);
        // An arrow that would stand outside the board's area (a piece on its
        // edge) is left out: it would sit on the frame or beyond the screen.
        cRect area;
        const Bool bounded = cTipLinks::tipArea(area);
        // The farthest an arrow gets from its side of the rectangle: the offset plus the full
        // sway. The sway distance may be negative, so an offset of 20 and a sway of -5 give 25.
        const Float reach = rectArrowOffset + std::fabs(rectArrowAnimDistance);
        Vector2 outward[4];
        outward[kTop] = Vector2(0.0f, -1.0f);
        outward[kRight] = Vector2(1.0f, 0.0f);
        outward[kBottom] = Vector2(0.0f, 1.0f);
        outward[kLeft] = Vector2(-1.0f, 0.0f);
        for (int i = 0; i < 4; ++i) {
            rectArrows[i]->setPosition(rectArrowBase[i]);
            const Vector2 half = rectArrows[i]->getSize() * 0.5f;
            const Vector2 far = rectArrowBase[i] + outward[i] * reach;
            // The whole picture has to fit at its farthest point. With a rectangle top of 40, a
            // reach of 25 and a half height of 10, the top arrow's upper edge gets to 5, so it is
            // shown only if the area starts at 5 or above. Without a known area this test passes
            // for each side.
            const Bool inside = !bounded
                                || (far.x - half.x >= area.left && far.x + half.x <= area.right
                                    && far.y - half.y >= area.top && far.y + half.y <= area.bottom);
            showAs(rectArrows[i], hasRect() && inside);
        }
        // A target this close to the rectangle's middle is already marked by the rectangle, so the
        // single arrow goes. Clearing the flag also keeps it out of measureArrowsRest.
        if (distance(targetPosition, c) < 10.0f) {
            arrow->hide();
            showArrow = false;
        }
    ENGINE_CATCH("void cBlockingTip::setTipRect(const cRect &rect)")
}

// Places are worked out from the fixed bases and the running time, not added to the last place, so
// no error builds up. A step of zero, as update passes, puts the arrows back in place without
// moving the sway on.
void cBlockingTip::updateAnimation(const Float& _dt)
{
    ENGINE_TRY
        animTime += _dt;
        if (!showArrow && arrow->isVisible())
            arrow->hide();
        arrow->setPosition(arrowBase + getPosition() + arrowWobble(animTime));
        if (!hasRectArrows)
            return;
        // With an offset of 20 and a sway of 5 the arrows swing between 15 and 25 away from the
        // rectangle.
        const Float r = rectWobble(animTime) + rectArrowOffset;
        for (UInt side = 0; side < 4; ++side)
            rectArrows[side]->setPosition(rectArrowBase[side] + kOutwards[side] * r);
    ENGINE_CATCH("void cBlockingTip::updateAnimation( const Float& _dt )")
}

// The sway runs along the line between arrow and target, with the same signs as arrowBase: at
// angle 0 a positive value moves the arrow left, away from the target. The time is a parameter so
// that measureArrowsRest can ask for later moments.
Vector2 cBlockingTip::arrowWobble(Float _time) const
{
    const Float w = arrowAnimDistance * std::sin(arrowAnimSpeed * _time);
    const Float radians = angle * kDegrees;
    return Vector2(-w * std::cos(radians), w * std::sin(radians));
}

Float cBlockingTip::rectWobble(Float _time) const
{
    return rectArrowAnimDistance * std::sin(rectArrowAnimSpeed * _time);
}

void cBlockingTip::updateTextPosition()
{
    ENGINE_TRY
        const Vector2 target = targetPosition;
        const Vector2 c = centreOf(rect);
        const Vector2 size = textGround->getSize();
        const Vector2 screen = screenCentre();
        Vector2 p;
        // Three cases follow: no target, a target apart from the rectangle's middle, and a target
        // alone or in that middle. The result is the panel's centre, which is then held inside the
        // tip area.
        if (target == kNoTarget) {
            p = screen;
        } else if (hasRect() && distance(target, c) > 1.0f) {
            const Float d = distance(target, c);
            const Float l = std::max(size.x, size.y);
            // If the gap is at least the panel's longer side, the panel goes halfway between
            // target and rectangle.
            if (d >= l) {
                p = (target + c) * 0.5f;
            } else {
                // Otherwise it goes past the rectangle, on the side away from the target. A panel
                // of 200 by 100 then stands 120 from the rectangle's middle.
                const Vector2 u = (c - target) / d;
                p = c + u * l * 0.6f;
                // Full sizes are compared with a centre, so the panel needs a margin of half its
                // own size to the screen's edges, not just a place inside them.
                const Bool onScreen = p.x - size.x >= 0.0f && p.x + size.x <= 2.0f * screen.x
                                      && p.y - size.y >= 0.0f && p.y + size.y <= 2.0f * screen.y;
                if (!onScreen) {
                    // The second try goes towards the middle of the screen, but across the line
                    // from target to rectangle: if that line is mostly vertical, the panel moves
                    // sideways. The replacements for a zero vector are needed because normalize
                    // has to have a direction.
                    Vector2 v = screen - c;
                    if (v == Vector2())
                        v = Vector2(1.0f, 1.0f);
                    if (std::fabs(u.y) >= std::fabs(u.x))
                        v.y = 0.0f;
                    else
                        v.x = 0.0f;
                    // Dropping the only non-zero component leaves no direction:
                    // go vertically towards the middle of the screen instead.
                    if (v == Vector2())
                        v = Vector2(0.0f, c.y > screen.y ? -1.0f : 1.0f);
                    v.normalize();
                    p = c + v * l * 0.6f;
                }
            }
        } else {
            const Float radians = angle * kDegrees;
            // The panel stands beyond the arrow on the same line. With a width of 200, a scale of
            // 1, an arrow distance of 50, a block distance of 10 and angle 0, its centre is 100 +
            // 50 + 10 = 160 left of the target.
            p.x = target.x
                  - (textBlockDistScale.x * size.x * 0.5f + arrowTargetDistance + tipBlockDistance) * std::cos(radians);
            p.y = target.y
                  + (textBlockDistScale.y * size.y * 0.5f + arrowTargetDistance + tipBlockDistance) * std::sin(radians);
        }
        // The panel keeps off the screen's own controls where it fits between them.
        cRect area;
        if (cTipLinks::tipArea(area)) {
            // The size test also keeps the lower bound from passing the upper one, which
            // std::clamp requires. Each axis is held on its own.
            if (area.right - area.left >= size.x)
                p.x = std::clamp(p.x, area.left + size.x * 0.5f, area.right - size.x * 0.5f);
            if (area.bottom - area.top >= size.y)
                p.y = std::clamp(p.y, area.top + size.y * 0.5f, area.bottom - size.y * 0.5f);
        }
        // Shifts of up to 2 units are ignored, so the panel does not tremble behind a target that
        // moves slightly.
        if (distance(p, textGround->getPosition()) > 2.0f)
            textGround->setPosition(p);
    ENGINE_CATCH("void cBlockingTip::updateTextPosition()")
}

void cBlockingTip::update()
{
    ENGINE_TRY
        updateAnimation(0.0f);
        updateTextPosition();
    ENGINE_CATCH("void cBlockingTip::update()")
}

void cBlockingTip::process()
{
    ENGINE_TRY
        cDialog::process();
        const Float dt = frameDelta();
        // Counting stops once the timer is below zero, since only its sign is asked for.
        if (blockCloseTimer >= 0.0f)
            blockCloseTimer -= dt;
        if (item) {
            if (!cTipLinks::itemValid(item)) {
                // Autoclose is turned off so that close does not report this tip as closed to the
                // tutorials. After close the item is gone, so the rest of the frame has nothing to
                // follow.
                setAutoclose(false);
                close();
                return;
            }
            const Vector2 at = cTipLinks::itemPosition(item);
            // The rectangle keeps its size and only its middle follows the item. The halves are
            // read before setTipRect overwrites the rectangle.
            const Vector2 half((rect.right - rect.left) * 0.5f, (rect.bottom - rect.top) * 0.5f);
            setTipRect(cRect(at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y));
        }
        updateAnimation(dt);
        // Has to follow updateAnimation, as it measures from the time just reached.
        measureArrowsRest();
    ENGINE_CATCH("void cBlockingTip::process()")
}

// The shorter of the two rests counts, so whichever part changes first decides. If restsAs
// refuses, the answer is 0 and no rest is claimed.
Float cBlockingTip::restFor() const
{
    return restsAs(typeid(cBlockingTip)) ? std::min(dialogRest(), arrowsRest) : 0.0f;
}

void cBlockingTip::measureArrowsRest()
{
    // Beyond this the frames look again anyway.
    constexpr Float kHorizon = 0.5f;
    // The arrow and the four rectangle arrows: measured every frame, kept off the heap.
    Float changes[5];
    std::size_t count = 0;
    if (showArrow && arrow->isVisible()) {
        // The shift is counted from the present place, so it is zero at _t = 0. The bases and the
        // offset drop out because the sway does not change them.
        const Vector2 arrowFrom = arrowWobble(animTime);
        changes[count++] =
            arrow->restWhileShifted([&](Float _t) { return arrowWobble(animTime + _t) - arrowFrom; }, kHorizon);
    }
    if (hasRectArrows) {
        const Float rectFrom = rectWobble(animTime);
        for (UInt side = 0; side < 4; ++side)
            if (rectArrows[side] && rectArrows[side]->isVisible())
                changes[count++] = rectArrows[side]->restWhileShifted(
                    [&](Float _t) { return kOutwards[side] * (rectWobble(animTime + _t) - rectFrom); }, kHorizon);
    }
    const cTimer* timer = cTimer::getInstance();
    // The shortest frame in scaled time: a scale of 2 at 100 frames a second gives 0.02.
    const Float frame = timer ? timer->getTimeScale() / timer->getMaxFps() : 0.0f;
    arrowsRest = cFrameRest::gathered(changes, count, frame);
}

void cBlockingTip::close()
{
    ENGINE_TRY
        cDialog::close();
        // The report has to come before reset, which sets autoclose back to true for any tip.
        if (autoclose)
            if (cTutorials* tutorials = cTutorials::getInstance())
                tutorials->setClosedTip(this);
        reset();
        if (frame) {
            // Clearing the pointer makes the next setTipRect create a new frame and keeps the
            // destructor from deleting this one again.
            discard(frame);
            frame = nullptr;
        }
        setItem(nullptr);
    ENGINE_CATCH("void cBlockingTip::close()")
}

// A tip that waits for its button ignores Escape, and so does one whose blocking time still runs.
// The mouse is held to the same two conditions.
void cBlockingTip::closedByEscape()
{
    if (autoclose && blockCloseTimer < 0.0f)
        cDialog::closedByEscape();
}

void cBlockingTip::closedByMouse()
{
    ENGINE_TRY
        if (autoclose && blockCloseTimer < 0.0f)
            cDialog::closedByMouse();
    ENGINE_CATCH("void cBlockingTip::closedByMouse()")
}

// The key is bound while the tip is enabled. Unbinding in disabled and in the destructor names the
// same key, handler and pointer.
void cBlockingTip::enabled()
{
    ENGINE_TRY
        iTip::enabled();
        if (cInput* input = cInput::getInstance())
            input->bind(kEnterReleased, &onEnter, this);
    ENGINE_CATCH("void cBlockingTip::enabled()")
}

void cBlockingTip::disabled()
{
    ENGINE_TRY
        if (cInput* input = cInput::getInstance())
            input->unbind(kEnterReleased, ControlHandler{&onEnter, this});
        iTip::disabled();
    ENGINE_CATCH("void cBlockingTip::disabled()")
}

void cBlockingTip::onEnter(cView* _self)
{
    ENGINE_TRY
        cBlockingTip* tip = static_cast<cBlockingTip*>(_self);
        // The key is bound by enabling and not by showing, so a hidden tip can still be called
        // here.
        if (!tip->isVisible() || !tip->isEnabled())
            return;
        // The close comes with the next frame, as the other keys' do.
        if (tip->okButton->isVisible()) {
            // Enter stands in for the button, so autoclose is set as in onButtonClick and the
            // close is reported. The blocking time is not asked here, unlike in the branch without
            // a button.
            tip->autoclose = true;
            tip->closeRequested = true;
        } else {
            tip->closedByEscape();
        }
    ENGINE_CATCH("void cBlockingTip::onEnter(cView* _self)")
}

// Only the visible button counts as the tip's own area; a point on the rest of the panel is not in
// it. Code that needs the panel too asks covers.
Bool cBlockingTip::pointInRect(const Vector2& pnt)
{
    return okButton->isVisible() && okButton->pointInRect(pnt);
}

Bool cBlockingTip::covers(const Vector2& _point)
{
    return isVisible() && (pointInRect(_point) || (textGround->isVisible() && textGround->pointInRect(_point)));
}

// The click arrives with the button as its sender. A sender that is not this tip's own button is
// ignored. Autoclose is set first, so that close reports a tip that had been waiting for its
// button.
void cBlockingTip::onButtonClick(cView* _self)
{
    ENGINE_TRY
        cView* ground = _self ? _self->getParent() : nullptr;
        cBlockingTip* tip = ground ? dynamic_cast<cBlockingTip*>(ground->getParent()) : nullptr;
        if (!tip || tip->okButton != _self)
            return;
        tip->autoclose = true;
        tip->close();
    ENGINE_CATCH("void cBlockingTip::onButtonClick(cView* _self)")
}
