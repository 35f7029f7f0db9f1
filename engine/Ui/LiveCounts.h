#pragma once
// The views and tasks alive now, for checks that a level leaves nothing behind.

#include <cstddef>
#include <set>

namespace Engine {

class cView;

const std::set<const cView*>& getLiveViews();
size_t getLiveTaskCount();

} // namespace Engine
