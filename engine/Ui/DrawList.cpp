/*
 * Keeps one shared list of controls and draws it once per call of drawControls. Adding and
 * removing change the list and the control's flag together, while the order is restored only at
 * drawing time. The draw order puts greater depth later, and the hit order puts it first, so what
 * is drawn on top is also met first.
 */
#include "engine/Ui/DrawList.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cControl.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <functional>

namespace Engine {
namespace UI {

namespace {

DRAW_LIST& drawList()
{
    static DRAW_LIST list;
    return list;
}

} // namespace

void addToDrawList(cControl* _control)
{
    drawList().push_back(_control);
    _control->setInDrawList(true);
}

void removeFromDrawList(cControl* _control)
{
    DRAW_LIST& list = drawList();
    const auto found = std::find(list.begin(), list.end(), _control);
    if (found == list.end())
        return;
    // Reached only when the control was found; otherwise its flag stays as it was.
    _control->setInDrawList(false);
    list.erase(found);
}

const DRAW_LIST& getDrawList() { return drawList(); }

Bool compareDrawOrder(const cControl* _first, const cControl* _second)
{
    if (_first->getDeep() != _second->getDeep())
        return _first->getDeep() < _second->getDeep();
    const iResource* firstPicture = _first->getPictures().empty() ? nullptr : _first->getPictures().front();
    const iResource* secondPicture = _second->getPictures().empty() ? nullptr : _second->getPictures().front();
    if (firstPicture != secondPicture)
        return std::less<const iResource*>()(firstPicture, secondPicture);
    // Distinct controls never tie, so their order cannot change from frame to frame. std::less
    // orders unrelated pointers, for which a plain < promises nothing.
    return std::less<const cControl*>()(_first, _second);
}

Int compareHitOrder(cControl* const* _first, cControl* const* _second)
{
    const Float first = (*_first)->getDeep();
    const Float second = (*_second)->getDeep();
    // Depths 5 and 3 give -1, so the deeper value sorts first.
    if (first > second)
        return -1;
    return first < second ? 1 : 0;
}

void drawControls()
{
    ENGINE_TRY
        DRAW_LIST& list = drawList();
        // Frame after frame the list is in order already: it is only checked,
        // and sorted (which allocates) only after a change of it.
        if (!std::is_sorted(list.begin(), list.end(), compareDrawOrder))
            std::stable_sort(list.begin(), list.end(), compareDrawOrder);
        // By index: a control's drawing may show or hide others.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->isVisible())
                cLogic::draw(list[i]);
    ENGINE_CATCH("void UI::drawControls()")
}

} // namespace UI
} // namespace Engine
