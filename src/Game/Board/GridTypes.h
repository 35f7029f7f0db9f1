#pragma once
// Small position records of the board grid.

#include "engine/util/Types.h"

// A cell's place in the grid: column, then row.
struct Point2 {
    Engine::UInt x = 0;
    Engine::UInt y = 0;
};

// An offset from a cell: column, then row (rows grow downwards).
struct cPoint2 {
    Engine::Int x = 0;
    Engine::Int y = 0;
};
