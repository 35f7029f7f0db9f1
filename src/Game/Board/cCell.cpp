/*
 * Draws a board cell as a picture with an optional overlay that fades in while the cell is
 * highlighted. Highlighting only picks the fade's direction; the per-frame process then moves the
 * overlay's alpha until it passes an end. A change of item or blocked state stirs the board, so
 * that a resting one runs its pass again.
 */
#include "Game/Board/cCell.h"

#include "Game/Board/BoardFlags.h"

#include "engine/Ui/cScavenger.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

cCell::cCell(cView* _parent, cCellTable* _table) : cPicture(_parent), cBasicCell(_table) {}

cCell::cCell(const cCell& _prototype)
    : cPicture(_prototype),
      cBasicCell(_prototype),
      baseAlpha(_prototype.baseAlpha),
      overlayAlpha(_prototype.overlayAlpha),
      showTime(_prototype.showTime),
      hideTime(_prototype.hideTime),
      fadeDirection(_prototype.fadeDirection)
{
    ENGINE_TRY
        if (_prototype.overlay) {
            // Each copy gets an overlay of its own, so fading one cell leaves its prototype alone.
            overlay = new cPicture(*_prototype.overlay);
            overlay->setParent(this);
        }
    ENGINE_CATCH("cCell::cCell( const cCell& _prototype )")
}

cCell::~cCell() noexcept(false) { unlinkItem(); }

void cCell::process()
{
    ENGINE_TRY
        cPicture::process();
        if (!overlay || fadeDirection == 0.0f)
            return;
        // The times are for a full alpha range of 1: with showTime 2 and overlayAlpha 0.5, a delta
        // of 0.1 adds 0.05, so the fade-in takes about 1, not 2.
        const Float time = fadeDirection > 0.0f ? showTime : hideTime;
        const Float delta = cTimer::exists() ? cTimer::getInstance()->getDelta() : 0.0f;
        Float alpha = overlay->getAlpha();
        // A zero time jumps past either end at once.
        alpha += time > 0.0f ? delta * fadeDirection / time : fadeDirection * (overlayAlpha + 1.0f);
        if (alpha < 0.0f) {
            overlay->hide();
            fadeDirection = 0.0f;
            alpha = 0.0f;
        } else {
            // Exactly 0 stays shown until the next fade-out step takes it below.
            overlay->show();
            if (alpha > overlayAlpha) {
                alpha = overlayAlpha;
                fadeDirection = 0.0f;
            }
        }
        overlay->setAlpha(alpha);
    ENGINE_CATCH("void cCell::process()")
}

Float cCell::restFor() const
{
    // A running fade needs every frame, so the cell reports no rest until it ends.
    if (!restsAs(typeid(cCell)) || (overlay && fadeDirection != 0.0f))
        return 0.0f;
    return pictureRest();
}

void cCell::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        baseAlpha = getAlpha();
        iXML* node = nullptr;
        if (!xml_doc->get("Overlay", node))
            return;
        fromString((*node)[L"ShowTime"], showTime);
        fromString((*node)[L"HideTime"], hideTime);
        Engine::cView::deleteView(overlay);
        overlay = new cPicture(this);
        overlay->loadXML(node);
        // Must be read before the alpha is zeroed below, as it is the upper end of the fade.
        overlayAlpha = overlay->getAlpha();
        overlay->setAlpha(0.0f);
        overlay->hide();
        highlighted = false;
    ENGINE_CATCH("void cCell::loadXML(iXML* xml_doc)")
}

void cCell::setAlpha(const Float& _value)
{
    // The loaded alpha is the ceiling: with baseAlpha 0.8, a value of 0.5 gives 0.4, and 2 is cut
    // back to 0.8.
    ENGINE_TRY
        cPicture::setAlpha(std::fmin(baseAlpha * _value, baseAlpha));
        if (overlay)
            overlay->setAlpha(std::fmin(overlayAlpha * _value, overlayAlpha));
    ENGINE_CATCH("void cCell::setAlpha( const Float& _value )")
}

void cCell::highlight(const Bool& _on)
{
    highlighted = _on;
    if (overlay)
        fadeDirection = _on ? 1.0f : -1.0f;
}

Bool cCell::isHighlighted() const { return highlighted; }

void cCell::release()
{
    ENGINE_TRY
        unlinkItem();
        discard(this);
    ENGINE_CATCH("void cCell::release()")
}

void cCell::setItem(cBasicItem* _item)
{
    // Setting the same item again leaves a resting board at rest.
    if (_item != item)
        stirBoard();
    cBasicCell::setItem(_item);
}

void cCell::setBlocked(const Bool& _blocked)
{
    if (_blocked != blocked)
        stirBoard();
    cBasicCell::setBlocked(_blocked);
}

cBasicCell* cCell::getNeighbor(const eCellDirection& _direction) const { return getNeighborCell(_direction); }

cCell* cCell::getNeighborCell(const eCellDirection& _direction) const
{
    // Null when there is no neighbour or it is not a cCell.
    return dynamic_cast<cCell*>(cBasicCell::getNeighbor(_direction));
}

cCell::eCellDirection cCell::getDirection(const Vector2& _vector)
{
    const Float x = _vector.x;
    const Float y = _vector.y;
    // The signs alone decide here: (3, 2) is down, (-3, -2) up, (-3, 2) left and (3, -2) right.
    if (diagonal) {
        if (x * y > 0.0f)
            return y > 0.0f ? CELL_DOWN : CELL_UP;
        return y > 0.0f ? CELL_LEFT : CELL_RIGHT;
    }
    // The longer axis wins and a tie goes to the vertical: (4, 4) is down.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? CELL_RIGHT : CELL_LEFT;
    if (y > 0.0f)
        return CELL_DOWN;
    if (y < 0.0f)
        return CELL_UP;
    // Reached with y at 0 and x no longer than it, so a zero vector gives left.
    return x > 0.0f ? CELL_RIGHT : CELL_LEFT;
}
