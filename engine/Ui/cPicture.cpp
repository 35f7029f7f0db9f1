#include "engine/Ui/cPicture.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

cPicture::cPicture(cView* _parent) : cControl(_parent) {}

cPicture::cPicture(const cPicture& _prototype)
    : cControl(_prototype),
      hideCallback(_prototype.hideCallback),
      showCondition(_prototype.showCondition),
      processCallback(_prototype.processCallback)
{
}

cPicture::~cPicture() noexcept(false) {}

UInt cPicture::getType() const { return 2; }

void cPicture::process()
{
    ENGINE_TRY
        if (processCallback)
            processCallback(this);
        if (playAnimation) {
            const Float dt = frameDelta();
            addAnimPos(animInverse ? -dt : dt);
        }
        runConditions();
        cControl::process();
    ENGINE_CATCH("void cPicture::process()")
}

Float cPicture::restFor() const
{
    return restsAs(typeid(cPicture)) ? pictureRest() : 0.0f;
}

Float cPicture::pictureRest() const
{
    // Its owner's hook may move it any frame.
    if (processCallback || (playAnimation && !animationDone()))
        return 0.0f;
    return controlRest();
}

Bool cPicture::animationDone() const
{
    // Played on past its end, a non-looping animation shows its last frame
    // (its first, played backwards): nothing changes any more. Past, as the
    // control's step sees an end: the frame that reaches it exactly still moves.
    return !animLoop && (animInverse ? animPos < 0.0f : animPos > animLength);
}

void cPicture::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cControl::loadXML(xml_doc);
    ENGINE_CATCH("void cPicture::loadXML(iXML* xml_doc)")
}

void cPicture::showed()
{
    cControl::showed();
    if (showCondition)
        addCondition(showCondition);
}

void cPicture::hid()
{
    cControl::hid();
    if (hideCallback)
        hideCallback(this);
}

} // namespace Engine
