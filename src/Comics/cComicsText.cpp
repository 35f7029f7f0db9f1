/*
 * Loads a text line and remembers its layout size and place as the base for later scaling and
 * moving.
 */
#include "Comics/cComicsText.h"

using namespace Engine;

cComics::cComicsText::cComicsText(cView* _parent) : cComicsItem<cTextLine>(_parent) {}

cComics::cComicsText::~cComicsText() noexcept(false) {}

void cComics::cComicsText::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cTextLine::loadXML(xml_doc);
        // Taken after the base load, which reads the layout; before it, these would hold the old
        // values.
        baseMultiplier = getMultiplier();
        basePosition = position;
    ENGINE_CATCH("void cComics::cComicsText::loadXML(iXML* xml_doc)")
}

Float cComics::cComicsText::getBaseMultiplier() const { return baseMultiplier; }

const Vector2& cComics::cComicsText::getBasePosition() const { return basePosition; }
