/*
 * Loads the view's own keys from a layout node, then hands the same node to `buildDecorations`
 * with this view as the parent of what it builds.
 */
#include "engine/Ui/cBack.h"

#include "engine/Ui/Decorations.h"
#include "engine/util/ErrorCallStack.h"

namespace Engine {

cBack::cBack(cView* _parent) : cView(_parent) {}

cBack::~cBack() noexcept(false) {}

void cBack::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cView::loadXML(xml_doc);
        loadBack(xml_doc);
    ENGINE_CATCH("cBack::loadXML")
}

void cBack::loadBack(iXML* xml_doc)
{
    ENGINE_TRY
        UI::buildDecorations(xml_doc, this);
    ENGINE_CATCH("void cBack::loadBack(iXML* xml_doc)")
}

} // namespace Engine
