#include "engine/Ui/cAnimButton.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

namespace Engine {

cAnimButton::cAnimButton(cView* _parent) : cButtonPrototype(_parent) {}

cAnimButton::cAnimButton(const cAnimButton& _prototype)
    : cButtonPrototype(_prototype),
      frameNormal(_prototype.frameNormal),
      framePressed(_prototype.framePressed),
      frameHover(_prototype.frameHover),
      frameDisabled(_prototype.frameDisabled)
{
}

cAnimButton::~cAnimButton() noexcept(false) {}

void cAnimButton::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cButtonPrototype::loadXML(xml_doc);
        fromString((*xml_doc)[L"frame_normal"], frameNormal);
        fromString((*xml_doc)[L"frame_pressed"], framePressed);
        fromString((*xml_doc)[L"frame_hover"], frameHover);
        fromString((*xml_doc)[L"frame_disabled"], frameDisabled);
        playAnimation = false;
        // A button's picture is stretched to the button's size: sampled point by
        // point its rounded corners would come out in steps.
        if (!(renderType & (RT_LINEAR | RT_ANISOTROPIC)))
            renderType |= RT_LINEAR;
        // The enabling during the load may have set the state before the frames were read.
        const eButtonState now = isEnabled() ? BS_NORMAL : BS_DISABLED;
        setStatePicture(now);
        setState(now);
    ENGINE_CATCH("void cAnimButton::loadXML(iXML* xml_doc)")
}

void cAnimButton::setStatePicture(eButtonState _state)
{
    ENGINE_TRY
        switch (_state) {
        case BS_DISABLED: setAnimFrame(frameDisabled); break;
        case BS_NORMAL: setAnimFrame(frameNormal); break;
        case BS_HOVER: setAnimFrame(frameHover); break;
        case BS_PRESSED: setAnimFrame(framePressed); break;
        default: break;
        }
        changed = true;
    ENGINE_CATCH("void cAnimButton::setStatePicture(eButtonState _state)")
}

} // namespace Engine
