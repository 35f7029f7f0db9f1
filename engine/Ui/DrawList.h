#pragma once
// The list of shown controls that the frame draws, kept beside the view sets.
// It is sorted by depth (smaller first), then by first picture, then by
// identity on every drawn frame, so that controls sharing a texture meet.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

class cControl;

namespace UI {

using DRAW_LIST = std::vector<cControl*>;

// The caller checks the control's in-draw-list flag first; no duplicate test here.
void addToDrawList(cControl* _control);
// Removes the first entry that is the control; the others keep their order.
void removeFromDrawList(cControl* _control);
const DRAW_LIST& getDrawList();

// True when the first control is drawn before the second.
Bool compareDrawOrder(const cControl* _first, const cControl* _second);
// For the hover test: −1 when the first lies above the second (greater depth),
// 1 when below, 0 at equal depth, so that a stable sort keeps their order.
Int compareHitOrder(cControl* const* _first, cControl* const* _second);

} // namespace UI
} // namespace Engine
