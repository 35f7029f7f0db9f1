#pragma once
// The children of a view as they stood when taken, for a walk whose handlers may
// add or remove children. Up to eight are held in place, as many as a piece or
// a button has, so that a walk run every frame (moving a piece moves its
// children with it) allocates nothing; more go to the heap.

#include <array>
#include <cstddef>
#include <vector>

namespace Engine {

template <class T>
class cChildSnapshot {
public:
    void push(T* _child)
    {
        if (count < kInPlace) {
            inPlace[count] = _child;
        } else {
            if (count == kInPlace)
                spilled.assign(inPlace.begin(), inPlace.end());
            spilled.push_back(_child);
        }
        ++count;
    }
    T* const* begin() const { return count > kInPlace ? spilled.data() : inPlace.data(); }
    T* const* end() const { return begin() + count; }
    std::size_t size() const { return count; }

private:
    static constexpr std::size_t kInPlace = 8;
    std::array<T*, kInPlace> inPlace{};
    std::vector<T*> spilled;
    std::size_t count = 0;
};

} // namespace Engine
