// The bolt picture of the lightning piece, nested in its class.

#include "Game/Board/Items/Specials/cLightningItem.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

using cLightningEffect = cLightningItem::cLightningEffect;

cLightningEffect::cLightningEffect(cView* _parent) : cPicture(_parent) {}

cLightningEffect::cLightningEffect(const cLightningEffect& _effect)
    : cPicture(_effect),
      deferDestroyTime(_effect.deferDestroyTime),
      liveTime(_effect.liveTime),
      remainingTime(_effect.remainingTime),
      discardAtEnd(_effect.discardAtEnd)
{
}

cLightningEffect::~cLightningEffect() noexcept(false) = default;

void cLightningEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        // Each attribute is parsed into a local that already holds the current value, so a parse
        // that writes nothing leaves the field as it was.
        Float value = deferDestroyTime;
        fromString((*xml_doc)[L"DeferDestroyTime"], value);
        deferDestroyTime = value;
        value = liveTime;
        fromString((*xml_doc)[L"LiveTime"], value);
        liveTime = value;
    ENGINE_CATCH("void cLightningItem::cLightningEffect::loadXML( iXML* xml_doc )")
}

const Float& cLightningEffect::getDeferDestroyTime() const { return deferDestroyTime; }

// Load the settings before calling this, since the countdown is taken from liveTime here. A live
// time of zero or less starts no countdown, and process then never ends the bolt by itself.
void cLightningEffect::start(Bool _discard)
{
    ENGINE_TRY
        remainingTime = liveTime;
        discardAtEnd = _discard;
        transparency = 0.0f;
        showTransparently();
    ENGINE_CATCH("void cLightningItem::cLightningEffect::start( Bool _discard )")
}

void cLightningEffect::process()
{
    ENGINE_TRY
        cPicture::process();
        // Zero or below means no countdown is running, either because start was not called or
        // because the end was already handled.
        if (remainingTime <= 0.0f)
            return;
        // With 0.5 left and frames of 0.2, the values run 0.3, 0.1 and -0.1; the third frame ends
        // the bolt and later frames return above.
        remainingTime -= frameDelta();
        // Once, on the frame the time runs out.
        if (remainingTime > 0.0f)
            return;
        if (discardAtEnd)
            discardTransparently();
        else
            hideTransparently();
    ENGINE_CATCH("void cLightningItem::cLightningEffect::process()")
}
