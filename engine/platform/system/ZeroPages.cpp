/*
 * Maps private anonymous memory and unmaps it again; the caller keeps the size, since munmap needs
 * it along with the address.
 */
#include "engine/platform/system/ZeroPages.h"

#include <sys/mman.h>

namespace Engine {
namespace Platform {

void* takeZeroPages(std::size_t _size)
{
    void* pages = mmap(nullptr, _size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void giveBackZeroPages(void* _pages, std::size_t _size)
{
    if (_pages)
        munmap(_pages, _size);
}

} // namespace Platform
} // namespace Engine
