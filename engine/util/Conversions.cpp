/*
 * Turns integers into decimal text, lowers ASCII letters, converts between narrow and wide
 * strings, formats printf-style text and replaces substrings. Templates shared by both character
 * types do the integer and lowercase work behind thin overloads. The pointer overloads turn null
 * into empty text, then use the string versions. The functions keep no state between calls.
 */
#include "engine/util/Conversions.h"

#include <cstdio>
#include <vector>

namespace Engine {

namespace {
template <class Char>
std::basic_string<Char> formatInt(Int value)
{
    // Hand-made so that no locale can add grouping or change the sign.
    std::basic_string<Char> digits;
    const bool negative = value < 0;
    // Widened before the sign changes, because the lowest Int has no positive counterpart in Int
    // and negating it there would overflow.
    ULongLong magnitude = negative ? static_cast<ULongLong>(-static_cast<LongLong>(value))
                                   : static_cast<ULongLong>(value);
    // Digits come out lowest first, so each goes in front: 120 gives "0", "20", "120". The test
    // comes last so that zero still yields "0".
    do {
        digits.insert(digits.begin(), static_cast<Char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits.insert(digits.begin(), static_cast<Char>('-'));
    return digits;
}
} // namespace

String toString(Int value) { return formatInt<char>(value); }
WString toWString(Int value) { return formatInt<wchar_t>(value); }

namespace {
template <class Char>
std::basic_string<Char> lowerAscii(std::basic_string<Char> text)
{
    for (Char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<Char>(c - 'A' + 'a');
    return text;
}
} // namespace

String toLowerAscii(const String& text) { return lowerAscii(text); }
WString toLowerAscii(const WString& text) { return lowerAscii(text); }

String wideToNarrow(const WString& text)
{
    String out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == 0)
            break;
        // Unsigned, so a negative wchar_t becomes a large code and ends as '?'.
        const auto code = static_cast<std::uint32_t>(c);
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
}

String wideToNarrow(const wchar_t* text)
{
    return text ? wideToNarrow(WString(text)) : String();
}

WString narrowToWide(const String& text)
{
    WString out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == 0)
            break;
        // Without the unsigned step, a signed char such as 0xE9 would sign-extend to a wrong wide
        // character.
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return out;
}

WString narrowToWide(const char* text)
{
    return text ? narrowToWide(String(text)) : WString();
}

String formatCut(std::size_t bufferSize, const char* format, std::va_list arguments)
{
    // At least one element, so there is room for the terminator that the String below stops at; a
    // size of 8 keeps 7 characters.
    std::vector<char> buffer(bufferSize > 0 ? bufferSize : 1);
    if (std::vsnprintf(buffer.data(), buffer.size(), format, arguments) < 0)
        return String();
    return String(buffer.data());
}

String formatWhole(const char* format, std::va_list arguments)
{
    // Measuring uses up a va_list, so it runs on a copy and `arguments` stays fresh for the real
    // formatting.
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0)
        return String();
    return formatCut(static_cast<std::size_t>(length) + 1, format, arguments);
}

void replaceAll(WString& text, const WString& search, const WString& replacement)
{
    // An empty search matches without advancing `from`, so the loop would never end.
    if (search.empty())
        return;
    WString::size_type position = text.find(search);
    if (position == WString::npos)
        return;
    // One pass into a copy: replacing in place moved the rest of the text at
    // every occurrence, and a damaged text of a million of them never ended.
    WString replaced;
    replaced.reserve(text.size());
    WString::size_type from = 0;
    // With "xaay", "a" replaced by "aa", `from` goes 0, 2, 3 and the result is "xaaaay".
    for (; position != WString::npos; position = text.find(search, from)) {
        replaced.append(text, from, position - from);
        replaced += replacement;
        from = position + search.size();
    }
    replaced.append(text, from, WString::npos);
    text.swap(replaced);
}

} // namespace Engine
