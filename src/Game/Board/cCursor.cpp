/*
 * Moves the selection cursor between the board and the selected piece by changing its parent, and
 * fades it on the way. selectItem() attaches it and starts the fade-in, while deselect() starts a
 * fade-out whose end calls onHide() to detach and hide it. clear() does the same without a fade.
 */
#include "Game/Board/cCursor.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/cBoard.h"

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

cView* cCursor::home() const { return cBoard::exists() ? cBoard::getInstance() : board; }

void cCursor::selectItem(cItem* _item)
{
    ENGINE_TRY
        show();
        setAlpha(0.0f);
        // Drops the onHide() left by an earlier deselect(), which would otherwise hide the cursor
        // on its new piece.
        setOnRealphaEnd(nullptr);
        if (showTime > 0.0f) {
            // The second argument is a speed in alpha per second: a show time of 0.25 gives 4. The
            // zero case is split off to avoid dividing by zero.
            realphaTo(1.0f, 1.0f / showTime, nullptr);
        } else {
            stopRealpha(false);
            setAlpha(1.0f);
        }
        // Without a piece the cursor still fades in, but keeps its place and parent.
        if (_item) {
            setPosition(_item->getPosition());
            setParent(_item);
        }
    ENGINE_CATCH("void cCursor::selectItem( cItem* _item )")
}

void cCursor::deselect()
{
    ENGINE_TRY
        // A fade over no distance would never reach its end, so it ends here.
        if (hideTime <= 0.0f || getAlpha() <= 0.0f) {
            stopRealpha(false);
            setAlpha(0.0f);
            onHide(this);
            return;
        }
        realphaTo(0.0f, 1.0f / hideTime, &cCursor::onHide);
    ENGINE_CATCH("void cCursor::deselect()")
}

void cCursor::clear()
{
    ENGINE_TRY
        setParent(home());
        hide();
    ENGINE_CATCH("void cCursor::clear()")
}

void cCursor::onHide(PARENT_CLASS* _self)
{
    ENGINE_TRY
        auto* cursor = static_cast<cCursor*>(_self);
        // The fade may end after the board has gone; the cursor then only hides.
        if (cBoard::exists())
            cursor->setParent(cBoard::getInstance());
        cursor->hide();
    ENGINE_CATCH("void cCursor::onHide( cDynamicControl<cPicture>* _self )")
}
