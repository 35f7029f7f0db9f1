#pragma once
// The operating system takes and gives paths, environment values and dialog texts
// as UTF-8 bytes; the engine holds text as one element per code point.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// Appends one value in the 1- to 4-byte form; values above the 4-byte form's
// reach (0x1FFFFF) become U+FFFD. No other check: callers decide what is valid.
void appendUtf8(String& out, char32_t code);

// Code points that UTF-8 cannot carry (surrogates, above U+10FFFF) become U+FFFD.
String encodeUtf8(const WString& text);
// Bytes that do not form a valid sequence become U+FFFD, one per byte.
WString decodeUtf8(const String& bytes);

} // namespace Platform
} // namespace Engine
