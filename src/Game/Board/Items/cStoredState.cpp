/*
 * Fills a stored look from a single XML node: the nested state reads it first, then the look's own
 * attributes come from that same node, so the two sets of names must not clash.
 */
#include "Game/Board/Items/cStoredState.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

void cStoredState::loadXML(iXML* _xml_doc)
{
    ENGINE_TRY
        state.loadXML(_xml_doc);
        fromString((*_xml_doc)[L"offset"], offset);
        fromString((*_xml_doc)[L"size"], size);
        fromString((*_xml_doc)[L"position"], position);
        fromString((*_xml_doc)[L"visible"], visible);
        fromString((*_xml_doc)[L"scale"], scale);
        fromString((*_xml_doc)[L"anim_position"], animPosition);
    ENGINE_CATCH("void cStoredState::loadXML( iXML* _xml_doc )")
}
