/*
 * Swaps the control's picture as the button state changes. Loading takes the base's picture as the
 * normal texture, then fills a slot for each other state, falling back on the normal one. Later a
 * state change in the base class calls back here to show the matching slot. A filled slot owns one
 * reference, given back on reload or destruction.
 */
#include "engine/Ui/cButton.h"

#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

namespace Engine {

namespace {

void releaseSlot(iResource*& _slot)
{
    if (_slot)
        _slot->release();
    _slot = nullptr;
}

} // namespace

cButton::cButton(cView* _parent) : cButtonPrototype(_parent) {}

cButton::~cButton() noexcept(false)
{
    releaseSlot(textureNormal);
    releaseSlot(texturePressed);
    releaseSlot(textureHover);
    releaseSlot(textureDisabled);
}

void cButton::loadStateTexture(iXML* _xml_doc, const wchar_t* _attribute, iResource*& _slot)
{
    const String path = wideToNarrow((*_xml_doc)[_attribute]);
    cResourceManager* resources = cResourceManager::getInstance();
    // The old texture is released only after the new one is held, so reloading the same path
    // cannot drop its last reference in between.
    iResource* old = _slot;
    if (!path.empty() && resources)
        _slot = resources->getTexture(path);
    else
        _slot = textureNormal ? textureNormal->addRef() : nullptr;
    if (old)
        old->release();
}

void cButton::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cButtonPrototype::loadXML(xml_doc);
        // The normal slot is renewed before the other three, because a missing attribute makes
        // them take a reference to it.
        iResource* old = textureNormal;
        iResource* picture = getPicture();
        textureNormal = picture ? picture->addRef() : nullptr;
        if (old)
            old->release();
        loadStateTexture(xml_doc, L"texture_pressed", texturePressed);
        loadStateTexture(xml_doc, L"texture_hover", textureHover);
        loadStateTexture(xml_doc, L"texture_disabled", textureDisabled);
    ENGINE_CATCH("void cButton::loadXML(iXML* xml_doc)")
}

void cButton::setStatePicture(eButtonState _state)
{
    ENGINE_TRY
        iResource* const shown = getPicture();
        iResource* picked = nullptr;
        switch (_state) {
        case BS_DISABLED: picked = textureDisabled; break;
        case BS_NORMAL: picked = textureNormal; break;
        case BS_HOVER: picked = textureHover; break;
        case BS_PRESSED: picked = texturePressed; break;
        // A value outside the four states, such as BS_NONE, leaves the picture alone and only
        // marks a change.
        default:
            changed = true;
            return;
        }
        setPicture(picked ? picked : shown);
        changed = true;
    ENGINE_CATCH("void cButton::setStatePicture(eButtonState _state)")
}

} // namespace Engine
