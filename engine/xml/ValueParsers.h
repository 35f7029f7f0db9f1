#pragma once
// The written forms of every value in the engine's data. Each `fromString`
// reads a text into the value it is given and returns that value; whatever
// cannot be read (an empty text, a malformed or out-of-range number) leaves the
// value as it was, so a missing attribute keeps the caller's default. Numbers
// are read in the classic "C" locale: "." is the decimal point, no grouping.
//
// Int and Long, and UInt and ULong, are the same types here, so each pair
// shares one overload: the unsigned one accepts the "0x" hexadecimal prefix.
// A UInt is read as decimal only, through `parseUInt`.

#include "engine/util/DXColor.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"
#include "engine/util/cRect.h"

namespace Engine {

// 0 is false, 1 is true; any other number, or a word such as "true", is unreadable.
Bool& fromString(const WString& text, Bool& value);

// Leading white space and a sign, then decimal digits; the rest is ignored.
Int& fromString(const WString& text, Int& value);
LongLong& fromString(const WString& text, LongLong& value);
UInt16& fromString(const WString& text, UInt16& value);

// "0x" (lower-case x, as the first two characters) selects hexadecimal digits
// of either case; otherwise decimal. A minus sign is unreadable.
ULong& fromString(const WString& text, ULong& value);

// Decimal only, unsigned 32-bit: "0x10" reads as 0. A minus sign is unreadable.
UInt& parseUInt(const WString& text, UInt& value);

Float& fromString(const WString& text, Float& value);
Float& fromString(const String& text, Float& value);
Double& fromString(const WString& text, Double& value);

// Hexadecimal RRGGBB when the text has fewer than 7 characters (alpha is kept),
// AARRGGBB otherwise. The length counts white space too.
DXColor& fromString(const WString& text, DXColor& value);

// Numbers separated by exactly one character of any kind. Components are
// written one by one: the first that cannot be read stops, keeping it and
// every one after it, while those before keep their new values.
Vector2& fromString(const WString& text, Vector2& value);
Vector3& fromString(const WString& text, Vector3& value);
cRect& fromString(const WString& text, cRect& value);

// The first white-space-delimited word of the narrowed text.
String& fromString(const WString& text, String& value);

// One hexadecimal number that sets all four channels, alpha from the highest
// byte, whatever the text's length ("FF0000" gives alpha 0). For a node's own
// colour text, which starts from (0, 0, 0, 0): pass a zero colour.
DXColor& parseDXColorFull(const WString& text, DXColor& value);

// The whole text, white space around it aside, read as one number of the
// type: a rest after the number refuses it ("4e9" is no UInt, though
// fromString reads its 4), as does a number the type can't hold. `value` is
// written only on success. Bool is 0 or 1; an unsigned number takes no minus
// sign, and a ULong also "0x" and hexadecimal digits (as fromString does).
Bool readsWhole(const WString& text, Bool& value);
Bool readsWhole(const WString& text, Int& value);
Bool readsWhole(const WString& text, LongLong& value);
Bool readsWhole(const WString& text, UInt16& value);
Bool readsWhole(const WString& text, ULong& value);
Bool readsWhole(const WString& text, Float& value);
Bool readsWhole(const WString& text, Double& value);
// A UInt in decimal only, as parseUInt reads it.
Bool readsWholeDecimal(const WString& text, UInt& value);

} // namespace Engine
