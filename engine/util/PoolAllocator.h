#pragma once
// A standard allocator that takes single objects from the fixed pool of their
// size (arrays, and objects too large for a pool, come from the heap). It has
// no state, so containers using it swap and move like those of the default one.

#include "engine/util/cFixedPool.h"

#include <cstddef>
#include <new>

namespace Engine {

template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }

    static constexpr bool pooled = sizeof(T) <= cFixedPool::kLargestPooled && alignof(T) <= cFixedPool::kAlignment;

    T* allocate(std::size_t _count)
    {
        if (pooled && _count == 1)
            return static_cast<T*>(pool().take());
        return static_cast<T*>(::operator new(_count * sizeof(T)));
    }

    void deallocate(T* _object, std::size_t _count) noexcept
    {
        if (pooled && _count == 1)
            pool().giveBack(_object);
        else
            ::operator delete(_object);
    }

private:
    static cFixedPool& pool()
    {
        static cFixedPool& shared = cFixedPool::forSize(sizeof(T));
        return shared;
    }
};

template <class T, class U>
bool operator==(const PoolAllocator<T>&, const PoolAllocator<U>&) noexcept
{
    return true;
}
template <class T, class U>
bool operator!=(const PoolAllocator<T>&, const PoolAllocator<U>&) noexcept
{
    return false;
}

} // namespace Engine
