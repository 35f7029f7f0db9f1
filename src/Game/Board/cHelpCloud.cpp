/*
 * Opens a small cloud over its owner after a delay and closes it again by playing one animation
 * forward or backward. wait() starts a count-down that absoluteProcess() runs to zero, and
 * active() then places and shows the cloud. deactive() plays it back, and onAnimationEnd() hides
 * it once it is fully closed.
 */
#include "Game/Board/cHelpCloud.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

cHelpCloud::cHelpCloud(cView* _parent) : cButtonPrototype(_parent) {}

cHelpCloud::cHelpCloud(const cHelpCloud& _cloud)
    : cButtonPrototype(_cloud),
      onActivate(_cloud.onActivate),
      activateData(_cloud.activateData),
      showDelay(_cloud.showDelay),
      remainingDelay(_cloud.remainingDelay),
      offset(_cloud.offset)
{
}

cHelpCloud::~cHelpCloud() noexcept(false) {}

void cHelpCloud::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cButtonPrototype::loadXML(xml_doc);
        fromString((*xml_doc)[L"ShowDelay"], showDelay);
        // The loaded position is saved because active() overwrites it with the owner's position
        // plus this offset: (10, -40) with the owner at (200, 300) puts the cloud at (210, 260).
        offset = getPosition();
    ENGINE_CATCH("void cHelpCloud::loadXML( iXML* xml_doc )")
}

void cHelpCloud::absoluteProcess()
{
    ENGINE_TRY
        cButtonPrototype::absoluteProcess();
        if (remainingDelay <= 0.0f)
            return;
        remainingDelay -= frameDelta();
        if (remainingDelay <= 0.0f)
            active();
    ENGINE_CATCH("void cHelpCloud::absoluteProcess()")
}

Float cHelpCloud::restFor() const
{
    if (!restsAs(typeid(cHelpCloud)))
        return 0.0f;
    // Opened to its end, it plays on past it and shows the last frame: nothing changes.
    const Bool open = playAnimation && !animLoop && !animInverse && animPos >= animLength && !processCallback;
    const Float still = open ? controlRest() : pictureRest();
    // A running count-down caps the rest, so the opening is not slept through: 0.4 s left against
    // 2 s of stillness gives 0.4.
    return remainingDelay > 0.0f ? std::min(remainingDelay, still) : still;
}

void cHelpCloud::onAnimationEnd()
{
    ENGINE_TRY
        cButtonPrototype::onAnimationEnd();
        // Both directions end here, and only position 0 means closed; after a forward run the
        // cloud stays shown.
        if (getAnimPos() <= 0.0f)
            hide();
    ENGINE_CATCH("void cHelpCloud::onAnimationEnd()")
}

void cHelpCloud::clicked()
{
    ENGINE_TRY
        cButtonPrototype::clicked();
        // A click while the cloud is still opening or closing reaches the button but not the
        // handler.
        if (onActivate && isActive())
            onActivate(activateData);
    ENGINE_CATCH("void cHelpCloud::clicked()")
}

void cHelpCloud::unhovered()
{
    ENGINE_TRY
        cButtonPrototype::unhovered();
        // Moving from the cloud back onto its piece keeps it open; it closes only when the pointer
        // is outside the piece as well.
        cControl* owner = dynamic_cast<cControl*>(getParent());
        if (owner && !owner->pointInRect(cursorPos()))
            deactive();
    ENGINE_CATCH("void cHelpCloud::unhovered()")
}

void cHelpCloud::setOnActivate(fOnActivate _handler, void* _data)
{
    onActivate = _handler;
    activateData = _data;
}

Bool cHelpCloud::isActive()
{
    const cView* owner = getParent();
    return isVisible() && (!owner || owner->isVisible()) && isEnabled() && getAnimPos() == getAnimLength();
}

void cHelpCloud::wait()
{
    ENGINE_TRY
        // Without a delay there is nothing to count down: the cloud opens now.
        if (showDelay <= 0.0f) {
            active();
            return;
        }
        // Calling wait() again starts the full delay over.
        remainingDelay = showDelay;
        // The count-down runs whatever the piece above it does.
        parentAbsoluteFlag = true;
        absoluteEnable();
    ENGINE_CATCH("void cHelpCloud::wait()")
}

void cHelpCloud::active()
{
    ENGINE_TRY
        remainingDelay = 0.0f;
        absoluteDisable();
        // Pieces move; the cloud goes where its piece stands now.
        if (const cControl* owner = dynamic_cast<const cControl*>(getParent()))
            setPosition(owner->getPosition() + offset);
        show();
        setAnimInverse(false);
        setPlayAnimation(true);
    ENGINE_CATCH("void cHelpCloud::active()")
}

void cHelpCloud::deactive()
{
    // The count-down is cancelled even when the pointer is on the cloud; only the closing
    // animation depends on the hover state.
    ENGINE_TRY
        remainingDelay = 0.0f;
        absoluteDisable();
        if (getState() != BS_HOVER) {
            setAnimInverse(true);
            setPlayAnimation(true);
        }
    ENGINE_CATCH("void cHelpCloud::deactive()")
}
