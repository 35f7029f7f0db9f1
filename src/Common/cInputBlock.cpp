/*
 * Sets or clears the flag over a whole subtree by recursion, parent before children. A
 * dynamic_cast finds the flag, as cInputBlock does not itself derive from cView.
 */
#include "Common/cInputBlock.h"

#include "engine/Ui/cHitChanges.h"

using namespace Engine;

void cInputBlock::blockInput(cView* _view) { setBlocked(_view, true); }

void cInputBlock::unblockInput(cView* _view) { setBlocked(_view, false); }

Bool cInputBlock::isInputBlocked(const cView* _view)
{
    const auto* block = dynamic_cast<const cInputBlock*>(_view);
    return block && block->inputBlocked;
}

void cInputBlock::setBlocked(cView* _view, Bool _blocked)
{
    if (!_view)
        return;
    if (auto* block = dynamic_cast<cInputBlock*>(_view)) {
        // A list's items read their list's block in their hit test.
        if (block->inputBlocked != _blocked)
            cHitChanges::note();
        block->inputBlocked = _blocked;
    }
    // Runs under views without a flag too, so list items nested in them are reached.
    for (cView* child : _view->getChildren())
        setBlocked(child, _blocked);
}
