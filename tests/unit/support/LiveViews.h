#pragma once
// Whether a view still lives at the address: for a test that watches a view it
// made go away, with no view made in between to take the address. Code that
// outlives such a window holds a cViewRef instead.

#include "engine/Ui/LiveCounts.h"
#include "engine/Ui/cView.h"

inline bool viewLivesAt(const Engine::cView* _view)
{
    return _view && Engine::getLiveViews().count(_view) != 0;
}
