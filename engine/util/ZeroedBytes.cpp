#include "engine/util/ZeroedBytes.h"

#include <cstdlib>
#include <new>

namespace Engine {

ZeroedBytes::ZeroedBytes(size_t _size) : bytes(static_cast<Byte*>(std::calloc(_size ? _size : 1, 1))), length(_size)
{
    if (!bytes)
        throw std::bad_alloc();
}

ZeroedBytes::~ZeroedBytes()
{
    std::free(bytes);
}

} // namespace Engine
