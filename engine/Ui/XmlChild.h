#pragma once
// Views loaded from a child element of a layout node, for the controls whose
// parts (ticks, thumbs, lids, edge pieces) have elements of their own, and the
// walk over a group element's children.

#include "engine/Ui/cView.h"
#include "engine/xml/iXML.h"

namespace Engine {
namespace UI {

// Loads the view from the node's first child of that tag; false when there is none.
inline Bool loadFromChild(iXML* _xml_doc, const char* _tag, cView* _view)
{
    iXML* node = nullptr;
    if (!_xml_doc->get(_tag, node))
        return false;
    _view->loadXML(node);
    return true;
}

// A new view of the class under the parent, loaded from the node's first child
// of that tag; null when there is none.
template <class T>
T* newFromChild(iXML* _xml_doc, const char* _tag, cView* _parent)
{
    iXML* node = nullptr;
    if (!_xml_doc->get(_tag, node))
        return nullptr;
    T* made = new T(_parent);
    made->loadXML(node);
    return made;
}

// Calls `_make` with every child of the node's first element of that tag, in
// order; a child that cannot be fetched is skipped.
template <class MAKE>
void forEachChildOf(iXML* _xml_doc, const char* _tag, MAKE _make)
{
    iXML* group = nullptr;
    if (!_xml_doc->get(_tag, group))
        return;
    const UInt count = group->getNodeCount();
    for (UInt i = 0; i < count; ++i) {
        iXML* child = nullptr;
        if (group->get(i, child) && child)
            _make(child);
    }
}

} // namespace UI
} // namespace Engine
