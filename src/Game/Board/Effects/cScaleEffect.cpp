/*
 * Runs a strip of light through waiting, growing and shrinking, and builds its quad by hand. The
 * start copies the delays into countdowns and clears the clocks; the frame step then turns elapsed
 * time into two progress values from 0 to 1, one for the far end of the strip and one for the near
 * end. The sprite builder combines them with the strip length and the current frame to place the
 * corners and cut out the matching piece of picture. At the end the caller's callback runs first,
 * then the effect hides and discards itself.
 */
#include "Game/Board/Effects/cScaleEffect.h"

#include "engine/Ui/FrameRect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cViewRef.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace {

// The board waits for every strip to die before it settles: a strip of a
// longer time would hold the board for as long.
constexpr Engine::Float kLongestPhase = 10.0f;

} // namespace

using namespace Engine;

cScaleEffect::cScaleEffect(cView* _parent) : cPicture(_parent) {}

cScaleEffect::cScaleEffect(const cScaleEffect& _prototype)
    : cPicture(_prototype),
      stripLength(_prototype.stripLength),
      playAnimationAfter(_prototype.playAnimationAfter),
      startDelay(_prototype.startDelay),
      deathDelay(_prototype.deathDelay),
      growthTime(_prototype.growthTime),
      deathTime(_prototype.deathTime),
      growthProgress(_prototype.growthProgress),
      deathProgress(_prototype.deathProgress)
{
}

void cScaleEffect::loadXML(iXML* xml_doc)
{
    // "Length" and "DeathLength" are times here, not distances. The strip length is not read from
    // the document: it comes from setStripLength or the prototype, and at its default of 0 the
    // quad has no extent.
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        using DocumentNumbers::readWithin;
        readWithin(xml_doc, L"Delay", startDelay, 0.0f, kLongestPhase, "ScaleEffect");
        readWithin(xml_doc, L"DeathDelay", deathDelay, 0.0f, kLongestPhase, "ScaleEffect");
        readWithin(xml_doc, L"Length", growthTime, 0.0f, kLongestPhase, "ScaleEffect");
        readWithin(xml_doc, L"DeathLength", deathTime, 0.0f, kLongestPhase, "ScaleEffect");
        fromString(xml[L"PlayAnimationAfter"], playAnimationAfter);
    ENGINE_CATCH("void cScaleEffect::loadXML(iXML* xml_doc)")
}

const Float& cScaleEffect::getDelay() const { return startDelay; }
void cScaleEffect::setDelay(const Float& _value) { startDelay = _value; }
const Float& cScaleEffect::getDeathDelay() const { return deathDelay; }
void cScaleEffect::setDeathDelay(const Float& _value) { deathDelay = _value; }
const Float& cScaleEffect::getLength() const { return growthTime; }
void cScaleEffect::setLength(const Float& _value) { growthTime = _value; }
const Float& cScaleEffect::getDeathLength() const { return deathTime; }
void cScaleEffect::setDeathLength(const Float& _value) { deathTime = _value; }
const Float& cScaleEffect::getGrowthProgress() const { return growthProgress; }
void cScaleEffect::setGrowthProgress(const Float& _value) { setChanging(growthProgress, _value); }
const Float& cScaleEffect::getDeathProgress() const { return deathProgress; }
void cScaleEffect::setDeathProgress(const Float& _value) { setChanging(deathProgress, _value); }
void cScaleEffect::setStripLength(const Float& _value) { stripLength = _value; }

void cScaleEffect::startEffect(fCallback _callback, void* _data)
{
    // The countdowns are copies, so a delay changed after this call waits for the next start,
    // while the growth and death times are read afresh in the frame step and act at once.
    ENGINE_TRY
        growthElapsed = 0.0f;
        deathElapsed = 0.0f;
        startDelayLeft = startDelay;
        deathDelayLeft = deathDelay;
        callback = _callback;
        callbackData = _data;
        setDeathProgress(0.0f);
        setGrowthProgress(0.0f);
        // The qualified calls go to cView's own versions, past any override further down.
        cView::show();
        cView::enable();
    ENGINE_CATCH("void cScaleEffect::startEffect(fCallback _callback, void* _data)")
}

void cScaleEffect::process()
{
    // With a delay of 0.5, a growth time of 1, a death delay of 1 and a death time of 1, the strip
    // grows from about 0.5 to 1.5 seconds and shrinks until about 2.5.
    ENGINE_TRY
        cPicture::process();
        const Float dt = frameDelta();
        // The frame in which the start delay runs out does nothing more.
        if (startDelayLeft > 0.0f) {
            startDelayLeft -= dt;
            return;
        }
        growthElapsed += dt;
        // A growth time of 0 fails this test at once, so the strip is full in its first growing
        // frame and nothing is divided by 0.
        if (growthElapsed < growthTime) {
            setGrowthProgress(growthElapsed / growthTime);
        } else {
            // Repeated in every frame once the strip is grown; the switch-off at the end of the
            // shrinking comes later in the same call and so has the last word.
            setPlayAnimation(playAnimationAfter);
            setGrowthProgress(1.0f);
        }
        // The growth above goes on while this counts down. A death delay shorter than the growth
        // time lets the shrinking begin before the strip is full.
        if (deathDelayLeft > 0.0f) {
            deathDelayLeft -= dt;
            return;
        }
        deathElapsed += dt;
        if (deathElapsed < deathTime) {
            setDeathProgress(deathElapsed / deathTime);
        } else {
            setPlayAnimation(false);
            setDeathProgress(1.0f);
        }
        // Strictly greater: if the clock lands exactly on the death time, the strip is already
        // gone but the effect ends in a later frame. The growth is not asked about, so a short
        // death phase can cut it off.
        if (deathElapsed > deathTime)
            finishEffect();
    ENGINE_CATCH("void cScaleEffect::process()")
}

void cScaleEffect::finishEffect()
{
    // Taken before the callback, because afterwards the members may no longer be touched without
    // asking it. During the callback the effect is not yet disabled, hidden or discarded.
    ENGINE_TRY
        const cViewRef<cScaleEffect> self(this);
        if (callback)
            callback(callbackData);
        // The callback may have deleted the effect.
        if (!self.alive())
            return;
        disable();
        hide();
        discard(this);
    ENGINE_CATCH("void cScaleEffect::finishEffect()")
}

void cScaleEffect::makeSprite(iGraphics::sSprite&, UInt, Float)
{
    ENGINE_TRY
        const UInt frame = getAnimFrame();
        Float uLeft = 0.0f;
        Float uRight = 1.0f;
        Float vTop = 0.0f;
        Float vBottom = 1.0f;
        if (const cTexture* picture = UI::shownAtlasFrame(*this, frame)) {
            // Divided by the page's own size: the window must not reach into the
            // neighbouring frame, and a one-texel page must not divide by zero.
            const sAtlasFrame& f = picture->frame;
            const Float w = std::max(1.0f, Float(picture->atlas->getImageWidth()));
            const Float h = std::max(1.0f, Float(picture->atlas->getImageHeight()));
            // On a page 256 texels wide, a frame from 64 to 128 gives u from 0.25 to 0.5.
            uLeft = f.left / w;
            uRight = f.right / w;
            vTop = f.top / h;
            vBottom = f.bottom / h;
        } else {
            // Without an atlas frame the picture is an even grid counted row by row, and zero
            // columns or rows count as one. Frame 5 of 4 columns and 2 rows is column 1, row 1: u
            // 0.25 to 0.5, v 0.5 to 1.
            const UInt columns = animColumns ? animColumns : 1;
            const UInt rows = animRows ? animRows : 1;
            const Float cellU = 1.0f / Float(columns);
            const Float cellV = 1.0f / Float(rows);
            uLeft = Float(frame % columns) * cellU;
            uRight = uLeft + cellU;
            vTop = Float(frame / columns) * cellV;
            vBottom = vTop + cellV;
        }
        const Float du = uRight - uLeft;
        const Float uEnd = inverceX ? uLeft : uRight;
        sprite.v0 = inverceY ? vBottom : vTop;
        sprite.v1 = inverceY ? vTop : vBottom;

        const Float a = angle * kDegToRad;
        const Float c = std::cos(a);
        const Float s = std::sin(a);
        const Float h = size.y / 2.0f;
        changed = false;

        growthProgress = std::clamp(growthProgress, 0.0f, 1.0f);
        deathProgress = std::clamp(deathProgress, 0.0f, 1.0f);
        // The near end may not pass the far end: growth 0.3 with death 0.5 gives two equal ends
        // and an empty strip, not one turned inside out.
        if (growthProgress < deathProgress)
            deathProgress = growthProgress;

        // The share of the frame a full strip uses: a length of 100 on a picture 400 wide takes a
        // quarter. A longer strip than the picture stretches the whole frame, and a width of 0
        // takes the whole frame rather than divide by it.
        const Float ratio = size.x != 0.0f ? std::min(1.0f, stripLength / size.x) : 1.0f;
        // The window always ends at the frame's end (its left edge when mirrored).
        sprite.u1 = uEnd;
        sprite.u0 = uEnd - (growthProgress - deathProgress) * ratio * du;

        // Distances along the strip from the effect's position: at length 100, growth 1 and death
        // 0.5 the quad runs from 50 to 100.
        const Float nearX = deathProgress * stripLength;
        const Float farX = growthProgress * stripLength;
        const Float xs[4] = {nearX, farX, nearX, farX};
        const Float ys[4] = {-h, -h, h, h};
        const ULong packed = packedColor(1.0f);
        for (int i = 0; i < 4; ++i) {
            // Turns each corner about the position, which is the middle of the strip's starting
            // edge. At 90 degrees the offset (100, 0) becomes (0, -100).
            sprite.corners[i].x = position.x + xs[i] * c + ys[i] * s;
            sprite.corners[i].y = position.y - xs[i] * s + ys[i] * c;
            sprite.corners[i].color = packed;
        }
    ENGINE_CATCH("void cScaleEffect::makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha)")
}
