/*
 * Turns values into text through streams fixed to the classic locale, each made afresh so that a
 * format flag such as hex never carries over to the next value. Vectors are put together from
 * floatText with single spaces between the parts. Apart from that, sUtf16Less orders text by
 * comparing the key that unitKey gives each character.
 */
#include "engine/config/ValueText.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace Engine {

namespace {

std::wostringstream classicStream()
{
    std::wostringstream out;
    // Under another global locale 1000 could come out as "1,000".
    out.imbue(std::locale::classic());
    return out;
}

// The character's UTF-16 units as one number that sorts like them: the first unit
// on top, so a pair (D800..DBFF first) stays below U+E000..U+FFFF.
std::uint32_t unitKey(wchar_t c)
{
    const auto cp = static_cast<std::uint32_t>(c);
    if (cp < 0x10000)
        return cp << 11;
    const std::uint32_t v = cp - 0x10000;
    // U+10000 gives 0x6C00400, below the 0x7000000 of U+E000; the 0x400 sorts it after a lone D800
    // (0x6C00000).
    return ((0xD800 | (v >> 10)) << 11) | 0x400 | (v & 0x3FF);
}

} // namespace

WString floatText(Double value)
{
    auto out = classicStream();
    // 1234567 becomes "1.23457e+06".
    out << value;
    return out.str();
}

WString vectorText(const Vector2& value)
{
    return floatText(value.x) + L" " + floatText(value.y);
}

WString vectorText(const Vector3& value)
{
    return floatText(value.x) + L" " + floatText(value.y) + L" " + floatText(value.z);
}

WString colorText(const DXColor& value)
{
    auto out = classicStream();
    out << std::hex << value.toARGB();
    return L"0x" + out.str();
}

WString boolText(Bool value)
{
    return value ? L"1" : L"0";
}

WString integerText(LongLong value)
{
    auto out = classicStream();
    out << value;
    return out.str();
}

WString unsignedText(ULongLong value)
{
    auto out = classicStream();
    out << value;
    return out.str();
}

Bool sUtf16Less::operator()(const WString& a, const WString& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return unitKey(x) < unitKey(y); });
}

} // namespace Engine
