#pragma once
// Moving text between wide strings and byte forms: UTF-8 for names handed to
// narrow interfaces, escaping for XML the engine writes itself, and UTF-16LE
// for the files that store 16-bit characters.

#include "engine/util/Types.h"

namespace Engine {

class iFile;

// Each code point is encoded on its own (1 to 4 bytes); a zero element adds
// nothing. Nothing is validated: a lone surrogate value becomes three bytes.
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

// Writes the characters as UTF-16 little-endian, a code point above U+FFFF as
// a surrogate pair, in one write; returns what the file's write returns.
ULong writeWStringAsRaw(iFile* _file, const wchar_t* _data, const ULong _length);

} // namespace Engine
