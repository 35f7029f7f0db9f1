#pragma once
// Conversions between narrow and wide text and numbers.
//
// Narrow <-> wide is byte for byte for code points up to 255 (Latin-1); a code
// point above 255 has no byte and becomes '?'. Both directions end at the first
// zero element, so fixed-size fields read from files lose their zero padding.
// Numbers are formatted in the classic "C" locale whatever the user's locale says.

#include "engine/util/Types.h"

#include <cstdarg>
#include <cstddef>

namespace Engine {

String toString(Int value);
WString toWString(Int value);

String wideToNarrow(const WString& text);
String wideToNarrow(const wchar_t* text);
WString narrowToWide(const String& text);
WString narrowToWide(const char* text);

// Only A to Z change, whatever the user's locale says.
String toLowerAscii(const String& text);
WString toLowerAscii(const WString& text);

// printf-style formatting into a fixed buffer: a longer result is cut, never
// written past the buffer; a format error gives the empty text.
String formatCut(std::size_t bufferSize, const char* format, std::va_list arguments);
// The same without a limit: the whole result.
String formatWhole(const char* format, std::va_list arguments);

// Replaces every occurrence of `search`, continuing after each inserted
// replacement so that it is never searched again. An empty search changes nothing.
void replaceAll(WString& text, const WString& search, const WString& replacement);

} // namespace Engine
