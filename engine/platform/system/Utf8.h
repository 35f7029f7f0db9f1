#pragma once
// The operating system takes and gives paths, environment values and dialog texts
// as UTF-8 bytes; the engine holds text as one element per code point.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// Appends one value in the 1- to 4-byte form; values above the 4-byte form's
// reach (0x1FFFFF) become U+FFFD. No other check: callers decide what is valid.
void appendUtf8(String& out, char32_t code);

// U+DC80..U+DCFF, as decodePath makes them, become their byte again; other
// code points that UTF-8 cannot carry (surrogates, above U+10FFFF) become U+FFFD.
String encodeUtf8(const WString& text);
// Bytes that do not form a valid sequence become U+FFFD, one per byte.
WString decodeUtf8(const String& bytes);
// For names the system gives (paths, environment values), which need not be
// UTF-8: as decodeUtf8, but each byte outside a valid sequence becomes
// U+DC00 plus the byte, a lone surrogate no text holds, so that encodeUtf8
// gives the very bytes back and the name still reaches its file.
WString decodePath(const String& bytes);
// The byte that U+DC80..U+DCFF stands for, or -1.
int escapedByte(char32_t code);

} // namespace Platform
} // namespace Engine
