#pragma once
// A byte archive of TCP packets. One `<<` serves both directions: an output
// archive copies the value's bytes in, an input archive copies them out into
// the value. Scalars travel in memory order, which is little-endian here.

#include "engine/util/Types.h"

#include <type_traits>

namespace Engine {

class iArch {
public:
    virtual ~iArch() = default;

    // Copies `_count` bytes in or out at the position.
    virtual void transfer(void* _data, UInt _count) {}
    // -1 where the archive has no answer.
    virtual Int getPosition() const { return -1; }
    virtual Int getSize() const { return -1; }
    // True when the position is known and not below the size.
    virtual Bool atEnd() const;
    virtual void setPosition(Int _position) {}
    virtual Bool getFlag() const { return false; }

    template <class T>
    std::enable_if_t<std::is_arithmetic_v<T>, iArch&> operator<<(T& _value)
    {
        transfer(&_value, sizeof(T));
        return *this;
    }
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "packets carry scalars in memory order");

} // namespace Engine
