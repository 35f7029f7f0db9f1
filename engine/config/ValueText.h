#pragma once
// The text forms in which the settings and the profile properties store values,
// always in the classic "C" locale.

#include "engine/util/DXColor.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {

// At most six significant digits, plain or exponent form as the general format chooses.
WString floatText(Double value);
WString vectorText(const Vector2& value);
WString vectorText(const Vector3& value);
// "0x" and the packed AARRGGBB value in lower-case hexadecimal, no leading zeros.
WString colorText(const DXColor& value);
WString boolText(Bool value);
WString integerText(LongLong value);
WString unsignedText(ULongLong value);

// Orders wide text as its UTF-16 code units compare: a character above U+FFFF
// sorts with its surrogates, below U+E000..U+FFFF.
struct sUtf16Less {
    Bool operator()(const WString& a, const WString& b) const;
};

} // namespace Engine
