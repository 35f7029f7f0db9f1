#pragma once
// The engine's names for text and fixed-width scalars.

#include <cstdint>
#include <string>

namespace Engine {

using String = std::string;
// One element per Unicode code point (wchar_t is 32 bits on this platform).
using WString = std::wstring;

using Bool = bool;
using Int = std::int32_t;
using UInt = std::uint32_t;
using Long = std::int32_t;
using ULong = std::uint32_t;
using LongLong = std::int64_t;
using ULongLong = std::uint64_t;
using UInt16 = std::uint16_t;
using Float = float;
using Double = double;
using Byte = std::uint8_t;

static_assert(sizeof(wchar_t) == 4, "WString must hold whole code points");

} // namespace Engine
