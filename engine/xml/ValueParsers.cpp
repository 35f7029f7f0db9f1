#include "engine/xml/ValueParsers.h"

#include "engine/util/Conversions.h"

#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace Engine {

namespace {

constexpr Float kByteToUnit = 0.003921569f;

// Streams take the global locale when built; the data's numbers never do.
std::wistringstream classicStream(const WString& text)
{
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    return in;
}

// Takes the longest prefix written as a float: a sign, digits with an optional
// point and fraction, and an exponent only when digits follow its mark. The
// stream's own float reading would swallow a bare mark ("1.5e", "2em") and
// then fail the whole number; here the mark is left unread like any other rest.
template <class Stream>
bool takeFloatText(Stream& in, std::string& number)
{
    const auto isDigit = [](typename Stream::int_type c) { return c >= '0' && c <= '9'; };
    const auto takeDigits = [&] {
        std::size_t count = 0;
        for (; isDigit(in.peek()); ++count)
            number.push_back(static_cast<char>(in.get()));
        return count;
    };
    in >> std::ws;
    if (!in)
        return false;
    if (in.peek() == '+' || in.peek() == '-')
        number.push_back(static_cast<char>(in.get()));
    std::size_t digits = takeDigits();
    if (in.peek() == '.') {
        number.push_back(static_cast<char>(in.get()));
        digits += takeDigits();
    }
    if (digits == 0) {
        in.setstate(std::ios_base::failbit);
        return false;
    }
    if (in.peek() == 'e' || in.peek() == 'E') {
        std::string mark(1, static_cast<char>(in.get()));
        if (in.peek() == '+' || in.peek() == '-')
            mark.push_back(static_cast<char>(in.get()));
        if (isDigit(in.peek())) {
            number += mark;
            takeDigits();
        } else {
            for (std::size_t i = 0; i < mark.size(); ++i)
                in.unget();
        }
    }
    return true;
}

// The stream stores 0 or the type's limit on failure, so read into a
// temporary and copy it out only when the read succeeded.
template <class T, class Stream>
bool readNumber(Stream& in, T& out)
{
    T tmp{};
    if constexpr (std::is_floating_point<T>::value) {
        std::string text;
        if (!takeFloatText(in, text))
            return false;
        std::istringstream number(text);
        number.imbue(std::locale::classic());
        if (!(number >> tmp))
            return false;
    } else if (!(in >> tmp)) {
        return false;
    }
    out = tmp;
    return true;
}

// The standard unsigned read accepts "-1" and wraps it around; refuse it.
template <class T>
bool readUnsigned(std::wistream& in, T& out)
{
    in >> std::ws;
    if (!in || in.peek() == L'-')
        return false;
    return readNumber(in, out);
}

// The number at the front of the text, read by `read` off a classic stream
// into `value`, which is written only on success; with `whole`, nothing but
// white space may follow the number.
template <class T, class Read>
bool readFront(const WString& text, T& value, bool whole, Read read)
{
    if (text.empty())
        return false;
    auto in = classicStream(text);
    T number{};
    if (!read(in, number))
        return false;
    if (whole && !(in >> std::ws).eof())
        return false;
    value = number;
    return true;
}

template <class T>
bool readSigned(std::wistream& in, T& out)
{
    return readNumber(in, out);
}

// "0x" as the text's first two characters selects hexadecimal digits.
bool readHexOrDecimal(std::wistream& in, ULong& out)
{
    if (in.peek() == L'0') {
        in.get();
        if (in.peek() == L'x') {
            in.get();
            in >> std::hex;
            return readUnsigned(in, out);
        }
        in.unget();
    }
    return readUnsigned(in, out);
}

// One number of the stream's own reading (signed integers and floats).
template <class Text, class T>
T& parseNumber(const Text& text, T& value)
{
    if (text.empty())
        return value;
    std::basic_istringstream<typename Text::value_type> in(text);
    in.imbue(std::locale::classic());
    readNumber(in, value);
    return value;
}

// Reads `count` floats, each after the first preceded by exactly one
// separator character taken as it comes.
void parseFloats(const WString& text, Float* const* targets, int count)
{
    auto in = classicStream(text);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && in.get() == std::wistringstream::traits_type::eof())
            return;
        if (!readNumber(in, *targets[i]))
            return;
    }
}

void setChannels(DXColor& color, ULong argb, bool withAlpha)
{
    color.r = static_cast<Float>((argb >> 16) & 0xFF) * kByteToUnit;
    color.g = static_cast<Float>((argb >> 8) & 0xFF) * kByteToUnit;
    color.b = static_cast<Float>(argb & 0xFF) * kByteToUnit;
    if (withAlpha)
        color.a = static_cast<Float>((argb >> 24) & 0xFF) * kByteToUnit;
}

// Hexadecimal digits; like the C library's hexadecimal reading, a "0x"
// prefix is accepted, which lets colours written as "0x" + AARRGGBB read back.
bool readHexColor(const WString& text, ULong& argb)
{
    auto in = classicStream(text);
    in >> std::hex;
    return readUnsigned(in, argb);
}

} // namespace

Bool& fromString(const WString& text, Bool& value)
{
    if (text.empty())
        return value;
    auto in = classicStream(text);
    LongLong number = 0;
    if (readNumber(in, number) && (number == 0 || number == 1))
        value = number == 1;
    return value;
}

Int& fromString(const WString& text, Int& value)
{
    readFront(text, value, false, readSigned<Int>);
    return value;
}

LongLong& fromString(const WString& text, LongLong& value)
{
    readFront(text, value, false, readSigned<LongLong>);
    return value;
}

UInt16& fromString(const WString& text, UInt16& value)
{
    readFront(text, value, false, readUnsigned<UInt16>);
    return value;
}

ULong& fromString(const WString& text, ULong& value)
{
    readFront(text, value, false, readHexOrDecimal);
    return value;
}

UInt& parseUInt(const WString& text, UInt& value)
{
    readFront(text, value, false, readUnsigned<UInt>);
    return value;
}

Float& fromString(const WString& text, Float& value) { return parseNumber(text, value); }

Float& fromString(const String& text, Float& value) { return parseNumber(text, value); }

Double& fromString(const WString& text, Double& value) { return parseNumber(text, value); }

DXColor& fromString(const WString& text, DXColor& value)
{
    if (text.empty())
        return value;
    ULong argb = 0;
    if (readHexColor(text, argb))
        setChannels(value, argb, text.size() >= 7);
    return value;
}

DXColor& parseDXColorFull(const WString& text, DXColor& value)
{
    ULong argb = 0;
    if (!text.empty() && readHexColor(text, argb))
        setChannels(value, argb, true);
    return value;
}

Vector2& fromString(const WString& text, Vector2& value)
{
    Float* const targets[] = {&value.x, &value.y};
    parseFloats(text, targets, 2);
    return value;
}

Vector3& fromString(const WString& text, Vector3& value)
{
    Float* const targets[] = {&value.x, &value.y, &value.z};
    parseFloats(text, targets, 3);
    return value;
}

cRect& fromString(const WString& text, cRect& value)
{
    Float* const targets[] = {&value.left, &value.top, &value.right, &value.bottom};
    parseFloats(text, targets, 4);
    return value;
}

String& fromString(const WString& text, String& value)
{
    if (text.empty())
        return value;
    std::istringstream in(wideToNarrow(text));
    in.imbue(std::locale::classic());
    String word;
    if (in >> word)
        value = word;
    return value;
}

namespace {

template <class T>
Bool readWholeSigned(const WString& text, T& value)
{
    return readFront(text, value, true, readSigned<T>);
}

template <class T>
Bool readWholeUnsigned(const WString& text, T& value)
{
    return readFront(text, value, true, readUnsigned<T>);
}

} // namespace

Bool readsWhole(const WString& text, Bool& value)
{
    LongLong number = 0;
    if (!readWholeSigned(text, number) || (number != 0 && number != 1))
        return false;
    value = number == 1;
    return true;
}

Bool readsWhole(const WString& text, Int& value) { return readWholeSigned(text, value); }
Bool readsWhole(const WString& text, LongLong& value) { return readWholeSigned(text, value); }
Bool readsWhole(const WString& text, UInt16& value) { return readWholeUnsigned(text, value); }
Bool readsWhole(const WString& text, Float& value) { return readWholeSigned(text, value); }
Bool readsWhole(const WString& text, Double& value) { return readWholeSigned(text, value); }
Bool readsWholeDecimal(const WString& text, UInt& value) { return readWholeUnsigned(text, value); }

Bool readsWhole(const WString& text, ULong& value) { return readFront(text, value, true, readHexOrDecimal); }

} // namespace Engine
