#pragma once
// Moving text between wide strings and byte forms: UTF-8 for names handed to
// narrow interfaces, escaping for XML the engine writes itself, and UTF-16LE
// for the files that store 16-bit characters.

#include "engine/util/Types.h"

#include <cstddef>

namespace Engine {

class iFile;

// Each code point is encoded on its own (1 to 4 bytes); a zero element adds
// nothing. Nothing is validated: a lone surrogate value becomes three bytes,
// but for U+DC80..U+DCFF, a byte of a system name that was no UTF-8
// (Platform::decodePath), which becomes that byte again.
String utf16ToUtf8(const wchar_t* data, ULong length);
String utf16ToUtf8(const WString& text);

// Decodes without validation: a leading UTF-8 byte-order mark is skipped, or
// else a U+FEFF decoded as the first character is dropped; a sequence cut
// short by the end stops decoding; a stray continuation byte becomes the
// character of its own value; an invalid lead byte F8..FF becomes U+FFFD.
WString utf8ToUtf16(const char* data, ULong length);
WString utf8ToUtf16(const String& bytes);

// Replaces & ' > < and " by their entities. The ampersand goes first and no
// pass rescans what an earlier one inserted, so every ampersand is escaped
// exactly once, including those of entities already in the text.
WString escapeXml(const WString& text);

// UTF-16 units (as the XML parser and the binary documents hand them over) to
// characters: a high surrogate followed by a low one becomes one character; a
// surrogate without its partner stays as it is.
WString utf16UnitsToWString(const UInt16* units, std::size_t count);
// The same, appended to `out` without a string in between; a low surrogate at
// the start of `units` joins a high one that ends `out`, since the parser may
// hand a pair over in two pieces.
void appendUtf16Units(WString& out, const UInt16* units, std::size_t count);
// The same into `to`, which holds at least `count` characters; returns how
// many were written.
std::size_t utf16UnitsToWide(const UInt16* units, std::size_t count, wchar_t* to);
inline Bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline Bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline wchar_t joinSurrogates(wchar_t high, wchar_t low)
{
    return static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
}

// Writes the characters as UTF-16 little-endian, a code point above U+FFFF as
// a surrogate pair, in one write; returns what the file's write returns.
ULong writeWStringAsRaw(iFile* _file, const wchar_t* _data, const ULong _length);

// Writes FF FE and the text as UTF-16LE into the user folder's file at `path`
// (through a temporary file renamed over the old one), entering it into the
// file manager's index. Returns the bytes written, 2 for an empty text.
ULong writeWStringAsXml(const WString& _text, const String& _path);

} // namespace Engine
