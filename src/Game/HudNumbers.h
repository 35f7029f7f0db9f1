#pragma once
// Numbers of the level's panels: the integer a panel shows for a float, and
// the little-endian fields of their save records.

#include "engine/util/Types.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace HudNumbers {

// The integer part, toward zero; NaN shows as 0 and the rest is held to the Int range.
inline Engine::Int truncated(Engine::Float _value)
{
    if (std::isnan(_value))
        return 0;
    const double value = std::trunc(double(_value));
    if (value <= double(std::numeric_limits<Engine::Int>::min()))
        return std::numeric_limits<Engine::Int>::min();
    if (value >= double(std::numeric_limits<Engine::Int>::max()))
        return std::numeric_limits<Engine::Int>::max();
    return Engine::Int(value);
}

inline void putU32(unsigned char* _to, Engine::UInt _value)
{
    for (int i = 0; i < 4; ++i)
        _to[i] = static_cast<unsigned char>(_value >> (8 * i));
}

inline Engine::UInt getU32(const unsigned char* _from)
{
    Engine::UInt value = 0;
    for (int i = 0; i < 4; ++i)
        value |= Engine::UInt(_from[i]) << (8 * i);
    return value;
}

inline void putF32(unsigned char* _to, Engine::Float _value)
{
    static_assert(sizeof(Engine::Float) == 4, "IEEE single");
    Engine::UInt bits = 0;
    std::memcpy(&bits, &_value, 4);
    putU32(_to, bits);
}

inline Engine::Float getF32(const unsigned char* _from)
{
    const Engine::UInt bits = getU32(_from);
    Engine::Float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace HudNumbers
