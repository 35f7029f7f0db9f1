#pragma once
// The board's part of a save game: the grid's pieces cell by cell. Loading does
// not place pieces; it queues them in the column pools so that they pour in
// through the spawn cells like generated pieces.
//
// Record: rows (u32 LE), cols (u32 LE), then rows x cols entries row by row,
// each {colour, level, prize, block} as one byte, 255 x 4 for an empty cell.

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cCellTable.h"

#include "engine/files/iFile.h"

#include <vector>

// Records the board as it will come to rest: pieces still falling or queued in
// the column pools are written where they will land.
void saveBoardRecord(cCellTable& _table, Engine::iFile* _file);

// Throws before anything is queued when the counts differ from the table's, the
// record ends early, an entry is out of range, or a piece's colour has no level-0
// prototype (is not in `_availableColors`): a save that cannot be rebuilt is
// treated as corrupted rather than half loaded.
// A whole record whose counts differ from the table's is refused with a text
// that begins with this, so that the save can be kept rather than deleted.
extern const char* const kBoardOfAnotherSize;

void loadBoardRecord(cCellTable& _table, Engine::iFile* _file,
                     const std::vector<cBasicItem::eItemColor>& _availableColors);
