/*
 * Loads the border first and then the three durations, which stay public because the logo screen
 * reads them directly, comparing them with its elapsed time on every frame.
 */
#include "Logo/cLogoInfo.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cLogoInfo::cLogoInfo(cView* _parent) : cBorder(_parent) {}

cLogoInfo::~cLogoInfo() noexcept(false) {}

void cLogoInfo::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        fromString((*xml_doc)[L"FadeUpTime"], fadeUpTime);
        fromString((*xml_doc)[L"FadeDownTime"], fadeDownTime);
        fromString((*xml_doc)[L"ShowTime"], showTime);
    ENGINE_CATCH("void cLogoInfo::loadXML(iXML* xml_doc)")
}
