#pragma once
// The static dressing that screens and framed panels build from their layout:
// pictures and nine-slice panels, text lines, multi-line texts and running
// particle effects, each a new child of the given view.

#include "engine/util/Types.h"

namespace Engine {

class cView;
class iXML;

namespace UI {

// For every child of the node's "Background", "BackText", "BackMultitext" and
// "BackPyro" elements, in this order, one object under `_parent`, loaded from
// that child. A background child is a plain picture when its animation grid is
// given both ways or its slices are all 0 (as integers), else a border.
void buildDecorations(iXML* _xml_doc, cView* _parent);

} // namespace UI
} // namespace Engine
