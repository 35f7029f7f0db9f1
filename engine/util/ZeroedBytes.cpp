#include "engine/util/ZeroedBytes.h"

#include "engine/platform/system/ZeroPages.h"

#include <cstdlib>
#include <new>

namespace Engine {

namespace {

// From this size on a block takes pages of its own: the allocator clears a
// reused block byte by byte, and once it has handed back a large block it
// keeps blocks of that size for reuse.
constexpr size_t kOwnPagesFrom = size_t(64) * 1024;

} // namespace

ZeroedBytes::ZeroedBytes(size_t _size) : bytes(nullptr), length(_size), ownPages(_size >= kOwnPagesFrom)
{
    bytes = static_cast<Byte*>(ownPages ? Platform::takeZeroPages(_size) : std::calloc(_size ? _size : 1, 1));
    if (!bytes)
        throw std::bad_alloc();
}

ZeroedBytes::~ZeroedBytes()
{
    if (ownPages)
        Platform::giveBackZeroPages(bytes, length);
    else
        std::free(bytes);
}

} // namespace Engine
