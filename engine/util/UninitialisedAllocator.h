#pragma once
// An allocator whose elements start with no value: a vector of bytes sized
// with resize() before a decoder writes every one of them is not cleared
// first. Code that needs zeros asks for them (resize(n, 0), assign(n, 0)).

#include <memory>
#include <new>
#include <type_traits>

namespace Engine {

template <class T>
class UninitialisedAllocator : public std::allocator<T> {
public:
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };

    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }

    template <class U>
    void construct(U* _where) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(_where)) U;
    }
    template <class U, class... ARGS>
    void construct(U* _where, ARGS&&... _args)
    {
        ::new (static_cast<void*>(_where)) U(std::forward<ARGS>(_args)...);
    }
};

} // namespace Engine
