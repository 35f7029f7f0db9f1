#pragma once
// Memory straight from the system's fresh zero pages: nothing is written until
// the first store to a page, whatever the allocator did with memory before.

#include <cstddef>

namespace Engine {
namespace Platform {

// Null when the system has none to give.
void* takeZeroPages(std::size_t _size);
void giveBackZeroPages(void* _pages, std::size_t _size);

} // namespace Platform
} // namespace Engine
