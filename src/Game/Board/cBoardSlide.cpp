#include "Game/Board/cBoard.h"

#include "Game/Board/cCell.h"

using namespace Engine;

// Slides, fades and cell lighting. A first form: shown or hidden at once.

void cBoard::absoluteProcess()
{
    cBorder::absoluteProcess();
    cAnimatedObject::process();
}

void cBoard::slideBoard(const Bool& _showing) { showing = _showing; }
void cBoard::fadeBoard(const Bool& _showing) { showing = _showing; }
void cBoard::onSlidedUp(void*) {}
void cBoard::onSlidedDown(void*) {}
void cBoard::onFadedOn(void*) {}
void cBoard::onFadedOff(void*) {}
void cBoard::darkAllCells() {}
void cBoard::lightCell(cCell*) {}
void cBoard::lightAllCells() {}
Bool cBoard::isDarkCells() { return false; }
