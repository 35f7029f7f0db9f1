#pragma once
// Little-endian fields of the binary files tests build by hand (save games,
// binary XML, WAV chunks, DDS headers).

#include <string>

namespace TestSupport {

inline std::string u16(unsigned _value) { return std::string{char(_value & 255), char(_value >> 8 & 255)}; }

inline std::string u32(unsigned _value) { return u16(_value & 0xFFFF) + u16(_value >> 16); }

} // namespace TestSupport
