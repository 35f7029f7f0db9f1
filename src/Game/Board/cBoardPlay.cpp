#include "Game/Board/cBoard.h"

#include "Game/Board/cCell.h"

#include "Common/cPlayer.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

// The play loop. A first form: cell placement, the top-level record and the
// per-frame step; the level's states come with the play loop proper.

void cBoard::process()
{
    ENGINE_TRY
        cBorder::process();
        cPersonage::process();
    ENGINE_CATCH("void cBoard::process()")
}

void cBoard::updateCells()
{
    ENGINE_TRY
        const Float dx = delta.x;
        const Float dy = delta.y;
        directionDeltas[cBasicCell::CELL_DOWN] = Vector2(0.0f, dy * 0.5f);
        directionDeltas[cBasicCell::CELL_LEFT] = Vector2(-dx * 0.5f, 0.0f);
        directionDeltas[cBasicCell::CELL_UP] = Vector2(0.0f, -dy * 0.5f);
        directionDeltas[cBasicCell::CELL_RIGHT] = Vector2(dx * 0.5f, 0.0f);
        const Vector2 position = getPosition();
        const Float x0 = position.x - Float(cols - 1) * dx * 0.25f;
        const Float y0 = position.y - Float(rows - 1) * dy * 0.25f;
        for (UInt c = 0; c < cols; ++c)
            for (UInt r = 0; r < rows; ++r)
                if (cCell* cell = dynamic_cast<cCell*>(getCell(c, r))) {
                    cell->Engine::cControl::setPosition(Vector2(x0 + Float(c) * dx * 0.5f, y0 + Float(r) * dy * 0.5f));
                    cell->show();
                }
        for (UInt k = 0; k < spawnCells.size(); ++k)
            if (cCell* cell = dynamic_cast<cCell*>(spawnCells[k])) {
                cell->Engine::cControl::setPosition(Vector2(x0 + Float(k) * dx * 0.5f, y0 - dy * 0.5f));
                cell->hide();
            }
    ENGINE_CATCH("void cBoard::updateCells()")
}

void cBoard::putMaximumUpdate(void* _data)
{
    ENGINE_TRY
        if (!cPlayer::exists() || !_data)
            return;
        const UInt color = *static_cast<const UInt*>(_data);
        if (color >= 6)
            return;
        colorsDone[color] = true;
        for (Bool done : colorsDone)
            if (!done)
                return;
        cPlayer::getInstance()->setMakeAllTopItemsPerGame(true);
    ENGINE_CATCH("void cBoard::putMaximumUpdate(void* _data)")
}

void cBoard::setFinishCallback(fCallback _callback, void* _data)
{
    finishCallback = _callback;
    finishCallbackData = _data;
}

void cBoard::starting() {}
void cBoard::playing() {}
void cBoard::finish(cGame*) {}
Bool cBoard::taskPlayingProc(void*) { return true; }
void cBoard::taskStartFillingProc(void*) {}
Bool cBoard::taskFillingProc(void*) { return true; }
void cBoard::taskCallFinishCallback(void*) {}
void cBoard::fall() { cCellTable::fall(); }
Bool cBoard::processMatches() { return cCellTable::processMatches(); }
Bool cBoard::getPossibleMove(cBasicItem::sPossibleMove& _move) { return cCellTable::findPossibleMove(_move, true); }
void cBoard::findPossibleMove() {}
