/*
 * Loads a picture with its particle effects and records its layout values, so that a zoom can be
 * worked out from them in each frame.
 */
#include "Comics/cComicsPicture.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cComicsPicture::cComicsPicture(cView* _parent) : cPicture(_parent) {}

cComicsPicture::~cComicsPicture() noexcept(false) {}

void cComicsPicture::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        fromString((*xml_doc)[L"Resize"], Resize);
        UI::forEachChildOf(xml_doc, "Effects", [this](iXML* _node) {
            sEffect entry;
            entry.effect = new cPyroEffect(this, "");
            entry.effect->loadXML(_node);
            fromString((*_node)[L"EffectOffset"], entry.offset);
            // The position is already known here, since the base class has loaded its layout
            // first.
            entry.effect->setPosition(position + entry.offset);
            effects.push_back(entry);
        });
        // Taken at the end of loading, before a camera changes the live values.
        basePosition = position;
        baseScale = scale;
        baseSize = size;
    ENGINE_CATCH("void cComicsPicture::loadXML(iXML* xml_doc)")
}

Bool cComicsPicture::getResize() const { return Resize; }

void cComicsPicture::setResize(Bool _resize) { Resize = _resize; }
