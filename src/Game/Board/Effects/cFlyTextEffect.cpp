/*
 * Floats a line of text from a start point, swelling and fading it until its lifetime is over.
 * startEffect sets the text and the start point and resets the clock; keepWithin, keepOver and
 * standClear may then correct that point, so they belong after it. process computes each frame's
 * place from startPosition, which is why the corrections change that field and not just the
 * control's position.
 */
#include "Game/Board/Effects/cFlyTextEffect.h"

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cScavenger.h"
#include "engine/graphics/iGraphics.h"
#include "engine/util/Random.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// A cascade rarely starts more texts at once than this.
constexpr int kMostLifts = 8;
// Room kept between a text and the picture's edges, so that no letter touches one.
constexpr Float kEdgeRoom = 4.0f;

} // namespace

cFlyTextEffect::cFlyTextEffect(cView* _parent) : cTextLine(_parent) {}

// The start point and the elapsed time are not copied from the prototype; startEffect sets both.
cFlyTextEffect::cFlyTextEffect(const cFlyTextEffect& _prototype)
    : cTextLine(_prototype),
      lifetime(_prototype.lifetime),
      rise(_prototype.rise),
      jitter(_prototype.jitter),
      baseMultiplier(_prototype.baseMultiplier),
      swellTime(_prototype.swellTime),
      fadeThreshold(_prototype.fadeThreshold),
      swell(_prototype.swell)
{
}

cFlyTextEffect::~cFlyTextEffect() noexcept(false) = default;

void cFlyTextEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cTextLine::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"Delay"], lifetime);
        fromString(xml[L"Range"], rise);
        fromString(xml[L"Jitter"], jitter);
        // The swell time is a share of the lifetime, not seconds, and the fade threshold is
        // compared with the square of the elapsed share; see process.
        fromString(xml[L"SizeblerDelay"], swellTime);
        fromString(xml[L"Sizebler"], swell);
        fromString(xml[L"FadeDelay"], fadeThreshold);
        baseMultiplier = getMultiplier();
    ENGINE_CATCH("void cFlyTextEffect::loadXML(iXML* xml_doc)")
}

Float& cFlyTextEffect::getDelay() { return lifetime; }
void cFlyTextEffect::setDelay(const Float& _value) { lifetime = _value; }

void cFlyTextEffect::startEffect(Vector2 pos, WString text)
{
    ENGINE_TRY
        setText(text);
        pos.x += randomRange(-jitter, jitter);
        pos.y += randomRange(-jitter, jitter);
        setPosition(pos);
        startPosition = pos;
        // Taken before process begins to overwrite the multiplier, because the swell is computed
        // from this base.
        baseMultiplier = getMultiplier();
        elapsed = 0.0f;
        // Comes after setText and the jitter, since the limits depend on the new line's width and
        // final start point.
        if (const iGraphics* graphics = iGraphics::getInstance())
            keepWithin(kEdgeRoom, Float(graphics->getWidth()) - kEdgeRoom);
        show();
        enable();
    ENGINE_CATCH("void cFlyTextEffect::startEffect(Vector2 pos, WString text)")
}

void cFlyTextEffect::keepWithin(Float _left, Float _right)
{
    ENGINE_TRY
        // The swell scales the laid-out line about its anchor, at most by this much.
        const Float grow = swellTime != 0.0f ? 1.0f + swell : 1.0f;
        const Float widest = getWidth() * grow;
        // With a width of 100, a swell of 0.5 and an alignShift of -50, a text at x = 40 reaches
        // from -35 to 115 at its fullest. A left limit of 4 then moves it by 39, to x = 79.
        const Float left = startPosition.x + alignShift() * grow;
        Float shift = 0.0f;
        // A text too wide for the room is centred on it, so that it overhangs both sides equally.
        if (widest > _right - _left)
            shift = (_left + _right - widest) / 2.0f - left;
        else if (left < _left)
            shift = _left - left;
        else if (left + widest > _right)
            shift = _right - (left + widest);
        startPosition.x += shift;
        setPosition(startPosition);
    ENGINE_CATCH("void cFlyTextEffect::keepWithin(Float _left, Float _right)")
}

void cFlyTextEffect::keepOver(const cControl& _area)
{
    ENGINE_TRY
        cRect area = _area.getRect();
        // A framed area keeps its frame clear: other things may be drawn over
        // a frame's edge (the gauge's figure over the board's).
        if (const auto* frame = dynamic_cast<const cBorder*>(&_area)) {
            area.left += frame->getSliceTopLeft().x;
            area.top += frame->getSliceTopLeft().y;
            area.right -= frame->getSliceBottomRight().x;
            area.bottom -= frame->getSliceBottomRight().y;
        }
        keepWithin(area.left + kEdgeRoom, area.right - kEdgeRoom);
        // Down, too, so that its whole rise, at its fullest swell, stays over the
        // area: a text from the top row would otherwise rise above the board.
        const Float grow = swellTime != 0.0f ? 1.0f + swell : 1.0f;
        const Float half = getHeight() * grow / 2.0f;
        // The position is taken as the text's vertical middle. With a top of 100, a height of 20,
        // no swell and a rise of 50, the start may be no higher than 100 + 4 + 10 + 50 = 164. A
        // negative rise moves the text down, so it takes its room from the bottom limit instead.
        const Float highest = area.top + kEdgeRoom + half + std::max(0.0f, rise);
        const Float lowest = area.bottom - kEdgeRoom - half + std::min(0.0f, rise);
        // In an area too low for the whole flight the limits cross, and the height is left as it
        // was.
        if (highest <= lowest)
            startPosition.y = std::min(std::max(startPosition.y, highest), lowest);
        setPosition(startPosition);
    ENGINE_CATCH("void cFlyTextEffect::keepOver(const cControl& _area)")
}

void cFlyTextEffect::process()
{
    ENGINE_TRY
        cTextLine::process();
        elapsed += frameDelta();
        // Leaving here keeps t below 1 and also keeps a zero lifetime from reaching the division.
        if (elapsed >= lifetime) {
            finishEffect();
            return;
        }
        const Float t = elapsed / lifetime;
        setPosition(Vector2(startPosition.x, startPosition.y - rise * t));
        if (swellTime != 0.0f) {
            // The power makes the growth quick at first: a quarter of the way through the swell
            // time g is already about 0.57. Past that time it stays at 1, so the text keeps its
            // full size to the end.
            const Float g = std::min(1.0f, std::pow(t / swellTime, 0.4f));
            setMultiplier((swell * g + 1.0f) * baseMultiplier);
        }
        // With a threshold of 0.5 the fade starts at t = 0.71, where t squared passes it, and
        // alpha nears 0.5 as the life ends.
        setAlpha(1.0f - std::max(0.0f, t * t - fadeThreshold));
    ENGINE_CATCH("void cFlyTextEffect::process()")
}

void cFlyTextEffect::finishEffect()
{
    ENGINE_TRY
        disable();
        // Being hidden also takes the text out of standClear's search, which skips invisible
        // siblings.
        hide();
        discard(this);
    ENGINE_CATCH("void cFlyTextEffect::finishEffect()")
}

Bool cFlyTextEffect::covers(cFlyTextEffect& _other)
{
    // Positions are compared as box centres, so widths of 100 and 60 overlap when less than 80
    // apart. Boxes that just touch do not count, which lets standClear place one exactly on
    // another's edge.
    const Vector2 apart = _other.getPosition() - getPosition();
    return std::fabs(apart.x) < (getWidth() + _other.getWidth()) / 2.0f &&
           std::fabs(apart.y) < (getHeight() + _other.getHeight()) / 2.0f;
}

void cFlyTextEffect::standClear()
{
    ENGINE_TRY
        cView* parent = getParent();
        if (!parent)
            return;
        // The search restarts after each lift, since the new place may cover another sibling. The
        // bound ends the loop even in a dense stack, leaving the text where the last lift put it.
        for (int lift = 0; lift < kMostLifts; ++lift) {
            cFlyTextEffect* covered = nullptr;
            for (cView* child : parent->getChildren()) {
                auto* other = dynamic_cast<cFlyTextEffect*>(child);
                if (other && other != this && other->isVisible() && covers(*other)) {
                    covered = other;
                    break;
                }
            }
            if (!covered)
                return;
            // Puts this text's lower edge on the other's upper edge: heights of 20 and 30 over a
            // text at y = 300 give 275.
            startPosition.y = covered->getPosition().y - (covered->getHeight() + getHeight()) / 2.0f;
            setPosition(startPosition);
        }
    ENGINE_CATCH("void cFlyTextEffect::standClear()")
}
