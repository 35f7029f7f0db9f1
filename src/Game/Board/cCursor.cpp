#include "Game/Board/cCursor.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cCursor::cCursor(cView* _board) : PARENT_CLASS(_board), board(_board) {}

cCursor::~cCursor() noexcept = default;

void cCursor::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        PARENT_CLASS::loadXML(xml_doc);
        fromString((*xml_doc)[L"ShowTime"], showTime);
        fromString((*xml_doc)[L"HideTime"], hideTime);
    ENGINE_CATCH("void cCursor::loadXML( iXML * xml_doc )")
}

void cCursor::clear()
{
    ENGINE_TRY
        setParent(board);
        hide();
    ENGINE_CATCH("void cCursor::clear()")
}
