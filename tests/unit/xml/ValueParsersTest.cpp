/*
 * Checks the parsers that turn text into booleans, integers, floats, colours, vectors, rectangles
 * and words. The targets start with a recognisable value, because text that can't be read must
 * leave them as they were, and the expected column then repeats that value. Small helpers run the
 * integer tables and compare colours by channel. The last test switches the whole process to a
 * locale with a decimal comma and restores the old one on leaving, so that later tests are not
 * affected.
 */
#include "engine/xml/ValueParsers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

using namespace Engine;

namespace {

// Runs the integer overload of T over a table, each case starting from `start`.
template <class T>
struct IntCase {
    const wchar_t* text;
    T expected;
};

// T is named by the caller and picks the overload under test, while N is deduced from the array.
// The start value should not be one that a row could produce by mistake, since it stands for "left
// alone".
template <class T, std::size_t N>
void expectIntegers(T start, const IntCase<T> (&cases)[N])
{
    for (const auto& c : cases) {
        T value = start;
        // The parser must return a reference to its own argument; the locale test relies on this
        // when it compares the result of the call directly.
        EXPECT_EQ(&fromString(c.text, value), &value);
        // c refers to the array element itself, so the pointer difference is the row's index.
        EXPECT_EQ(value, c.expected) << "case #" << (&c - cases);
    }
}

Float unitChannel(int byte) { return static_cast<Float>(byte) / 255.0f; }

// EXPECT_FLOAT_EQ allows a few units of rounding, so a parser may scale the byte in another way
// than unitChannel does.
void expectColor(const DXColor& c, Float r, Float g, Float b, Float a, const char* what)
{
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, a) << what;
}

} // namespace

TEST(ValueParsers, BoolIsTheNumberZeroOrOne)
{
    struct Case { const wchar_t* text; bool fromFalse; bool fromTrue; };
    // Two starting values are needed to tell "read" from "left alone": "1" gives true from both,
    // while "2" and "true" give back whatever was there. Reading is numeric, so "01" and "1abc"
    // both count as 1.
    const Case cases[] = {
        {L"1", true, true},       {L"0", false, false},    {L" 1", true, true},
        {L"01", true, true},      {L"1abc", true, true},   {L"true", false, true},
        {L"false", false, true},  {L"2", false, true},     {L"-1", false, true},
        {L"", false, true},       {L"99999999999999999999", false, true},
    };
    for (const Case& c : cases) {
        Bool a = false, b = true;
        fromString(c.text, a);
        fromString(c.text, b);
        EXPECT_EQ(a, c.fromFalse) << "from false, case #" << (&c - cases);
        EXPECT_EQ(b, c.fromTrue) << "from true, case #" << (&c - cases);
    }
}

TEST(ValueParsers, SignedIntegersStopAtTheFirstForeignCharacterAndRefuseOverflow)
{
    // Digits are taken up to the first character that doesn't fit, so "1.9" and "1,234" both give
    // 1, but "px12" has no number in front and keeps 7. The limits are tested from both sides:
    // -2147483648 is accepted and one less is refused, not clamped.
    const IntCase<Int> ints[] = {
        {L"12px", 12},           {L"px12", 7},           {L"  -34", -34},   {L"+5", 5},
        {L"1.9", 1},             {L"", 7},               {L"-", 7},         {L"2147483647", 2147483647},
        {L"2147483648", 7},      {L"-2147483648", INT32_MIN},               {L"-2147483649", 7},
        {L"1,234", 1},
    };
    expectIntegers<Int>(7, ints);

    const IntCase<LongLong> longs[] = {
        {L"9223372036854775807", INT64_MAX}, {L"9223372036854775808", 7}, {L"-42", -42}, {L"x", 7},
    };
    expectIntegers<LongLong>(7, longs);
}

TEST(ValueParsers, UnsignedIntegersRefuseMinusAndOverflow)
{
    // The minus sign itself is refused, even in " -0" where the value would fit. The standard
    // conversions would instead wrap -1 round to a large number.
    const IntCase<UInt16> shorts[] = {
        {L"65535", 65535}, {L"65536", 7}, {L"-1", 7}, {L" -0", 7}, {L"12px", 12}, {L"", 7},
    };
    expectIntegers<UInt16>(7, shorts);

    // Only a lower-case 0x at the very first character switches to hexadecimal. "0X1F" and " 0x1F"
    // are read as decimal and stop after the 0, which gives 0 and not 7. A prefix without a valid
    // digit after it, as in "0x" or "0xg", counts as unreadable.
    const IntCase<ULong> longs[] = {
        {L"0x1F", 31},          {L"0xff", 255},          {L"0xAbC", 0xABC},     {L"0X1F", 0},
        {L"FF", 7},             {L"42", 42},             {L"42abc", 42},        {L" 0x1F", 0},
        {L"4294967295", 4294967295u},                    {L"4294967296", 7},    {L"0xFFFFFFFF", 0xFFFFFFFFu},
        {L"0x100000000", 7},    {L"-1", 7},              {L"0x-1", 7},          {L"0x", 7},
        {L"0xg", 7},            {L"", 7},
    };
    expectIntegers<ULong>(7, longs);

    // A UInt shares ULong's type but not its written form: decimal only.
    const IntCase<UInt> ints[] = {
        {L"0x10", 0},           {L"16", 16},             {L"42abc", 42},        {L" 8", 8},
        {L"4294967295", 4294967295u},                    {L"4294967296", 7},    {L"-1", 7},
        {L"FF", 7},             {L"", 7},
    };
    for (const auto& c : ints) {
        // The loop is written out because expectIntegers would call the ULong overload, which
        // reads "0x10" as 16 where parseUInt must give 0.
        UInt value = 7;
        EXPECT_EQ(&parseUInt(c.text, value), &value);
        EXPECT_EQ(value, c.expected) << "case #" << (&c - ints);
    }
}

// A stored number that must be nothing else: the parsers' reading of the
// front of the text, with only white space allowed after it.
TEST(ValueParsers, ReadsWholeTakesOnlyAWholeNumber)
{
    struct Case {
        const wchar_t* text;
        bool reads;
        Int expected;
    };
    // A refusal must not leave a half-read result behind: "100abc" starts with a good number, yet
    // the value stays 7. Text of white space alone is refused as well.
    const Case ints[] = {
        {L"100", true, 100}, {L" -42 ", true, -42}, {L"+5\n", true, 5},     {L"2b", false, 7},
        {L"100abc", false, 7}, {L"1 2", false, 7},  {L"1.5", false, 7},     {L"", false, 7},
        {L"  ", false, 7},    {L"-", false, 7},     {L"2147483648", false, 7},
    };
    for (const Case& c : ints) {
        Int value = 7;
        EXPECT_EQ(readsWhole(c.text, value), c.reads) << "case #" << (&c - ints);
        EXPECT_EQ(value, c.expected) << "case #" << (&c - ints);
    }
    // "0X1F" was readable as 0 by the plain parser; here the X left over after that 0 makes it
    // fail.
    const Case ulongs[] = {
        {L"0x1F", true, 31}, {L"42 ", true, 42},   {L"42abc", false, 7}, {L"0x1Fg", false, 7},
        {L"0X1F", false, 7}, {L"-1", false, 7},    {L"0x", false, 7},    {L"", false, 7},
    };
    for (const Case& c : ulongs) {
        ULong value = 7;
        EXPECT_EQ(readsWhole(c.text, value), c.reads) << "case #" << (&c - ulongs);
        EXPECT_EQ(value, ULong(c.expected)) << "case #" << (&c - ulongs);
    }
}

TEST(ValueParsers, FloatsReadDecimalWithPointAndExponent)
{
    struct Case { const wchar_t* text; Float expected; };
    // The expected values are exact in binary, so EXPECT_EQ is fine: -2.25e2 is -225 and the x
    // after it is ignored. A comma ends the number, so "1,5" gives 1. Overflow such as 1e999 keeps
    // the old value instead of giving infinity.
    const Case cases[] = {
        {L"1.5", 1.5f},    {L" -2.25e2x", -225.0f}, {L"3", 3.0f},   {L".5", 0.5f},  {L"5E-1", 0.5f},
        {L"1,5", 1.0f},    {L"12px", 12.0f},        {L"abc", 7.0f}, {L"", 7.0f},    {L"1e999", 7.0f},
        {L"-", 7.0f},
        // An exponent mark without digits is no part of the number.
        {L"1.5e", 1.5f},   {L"2em", 2.0f},          {L"3E+", 3.0f}, {L"4e-x", 4.0f}, {L"5.", 5.0f},
        {L"+.", 7.0f},
    };
    for (const Case& c : cases) {
        Float wide = 7.0f;
        fromString(c.text, wide);
        EXPECT_EQ(wide, c.expected) << "case #" << (&c - cases);

        Float narrow = 7.0f;
        String bytes;
        // The rows hold only ASCII, so the cast loses nothing and the narrow overload must give
        // the same result.
        for (const wchar_t* p = c.text; *p; ++p)
            bytes.push_back(static_cast<char>(*p));
        fromString(bytes, narrow);
        EXPECT_EQ(narrow, c.expected) << "narrow case #" << (&c - cases);
    }

    Double d = 7.0;
    // Reading through a Float would give a slightly different number and fail here. The two checks
    // after it depend on d still holding 0.1.
    EXPECT_EQ(fromString(L"0.1", d), 0.1) << "read in double precision";
    EXPECT_EQ(fromString(L"1e400", d), 0.1) << "out of range keeps the value";
    EXPECT_EQ(fromString(L"", d), 0.1);
}

TEST(ValueParsers, ColourTextLengthDecidesWhetherAlphaIsSet)
{
    const DXColor start(0.1f, 0.2f, 0.3f, 0.4f);
    struct Case { const wchar_t* text; DXColor expected; };
    // The length of the text, not the value, decides about alpha: "FF" and "FF0000" keep 0.4,
    // while longer text takes alpha from the top byte. Missing digits count as leading zeros, so
    // "FF" is pure blue. A value of more than 32 bits, such as 1FFFFFFFF, changes no channel.
    const Case cases[] = {
        {L"FF0000", {1, 0, 0, 0.4f}},
        {L"ff00ff", {1, 0, 1, 0.4f}},
        {L"80FF0000", {1, 0, 0, unitChannel(128)}},
        {L"0x80ff8000", {1, unitChannel(128), 0, unitChannel(128)}},
        {L"FF", {0, 0, 1, 0.4f}},
        // White space counts towards the length: seven characters mean AARRGGBB.
        {L" FF0000", {1, 0, 0, 0}},
        {L"", start},
        {L"#FF0000", start},
        {L"zz", start},
        {L"-1", start},
        {L"1FFFFFFFF", start},
    };
    for (const Case& c : cases) {
        DXColor color = start;
        fromString(c.text, color);
        const std::string what = "case #" + std::to_string(&c - cases);
        expectColor(color, c.expected.r, c.expected.g, c.expected.b, c.expected.a, what.c_str());
    }
}

TEST(ValueParsers, FullColourAlwaysSetsAlphaFromTheHighestByte)
{
    DXColor color;
    parseDXColorFull(L"FF0000", color);
    expectColor(color, 1, 0, 0, 0, "six digits give alpha 0");
    // The same object is used again, so alpha has to move from 0 to 128/255 here.
    parseDXColorFull(L"80FF0000", color);
    expectColor(color, 1, 0, 0, unitChannel(128), "eight digits");

    const DXColor start(0.1f, 0.2f, 0.3f, 0.4f);
    for (const wchar_t* unreadable : {L"", L"#12", L"-5"}) {
        DXColor kept = start;
        parseDXColorFull(unreadable, kept);
        EXPECT_EQ(kept, start);
    }
}

TEST(ValueParsers, VectorComponentsNeedExactlyOneSeparator)
{
    struct Case { const wchar_t* text; Vector2 expected; };
    // One character of any kind is skipped after a number, and white space before the next number
    // is skipped as well. So "10, 20" works, but in "10 , 20" the space is the separator and the
    // comma then stops the reading, leaving y at 8. If x can't be read, y is not tried: "a,5"
    // keeps both.
    const Case cases[] = {
        {L"10,20", {10, 20}},   {L"10 20", {10, 20}},   {L"10;20", {10, 20}},  {L"10x20", {10, 20}},
        {L"10, 20", {10, 20}},  {L"  3 4 rest", {3, 4}}, {L"1.5 -2.5", {1.5f, -2.5f}},
        {L"10", {10, 8}},       {L"10 , 20", {10, 8}},  {L"10,,20", {10, 8}},  {L"10,", {10, 8}},
        {L"a,5", {7, 8}},       {L"", {7, 8}},
        // A bare exponent mark ends the number and is the separator.
        {L"2e 3", {2, 3}},      {L"2e3,4", {2000, 4}},
    };
    for (const Case& c : cases) {
        Vector2 v(7, 8);
        EXPECT_EQ(&fromString(c.text, v), &v);
        EXPECT_EQ(v, c.expected) << "case #" << (&c - cases) << " gave " << v.x << "," << v.y;
    }
}

TEST(ValueParsers, ThreeAndFourComponentFormsStopAtTheFirstUnreadableOne)
{
    struct Case3 { const wchar_t* text; Vector3 expected; };
    // After an unreadable component the rest is not tried: "1,x,3" keeps z at 9 although a 3
    // follows.
    const Case3 cases3[] = {
        {L"1,2,3", {1, 2, 3}}, {L"1 2 3 rest", {1, 2, 3}}, {L"1,2", {1, 2, 9}},
        {L"1,x,3", {1, 8, 9}}, {L"", {7, 8, 9}},
    };
    for (const Case3& c : cases3) {
        Vector3 v(7, 8, 9);
        fromString(c.text, v);
        EXPECT_EQ(v, c.expected) << "case #" << (&c - cases3);
    }

    struct Case4 { const wchar_t* text; cRect expected; };
    // "1 2  3 4" passes because the first space separates and the second is skipped as leading
    // white space; a doubled comma has no such excuse and stops the reading.
    const Case4 cases4[] = {
        {L"10 20 41 35", {10, 20, 41, 35}}, {L"1,2,3,4", {1, 2, 3, 4}},
        {L"1,2,3", {1, 2, 3, -4}},          {L"1,2,,3,4", {1, 2, -3, -4}},
        {L"1 2  3 4", {1, 2, 3, 4}},
        {L"", {-1, -2, -3, -4}},
    };
    for (const Case4& c : cases4) {
        cRect r(-1, -2, -3, -4);
        EXPECT_EQ(&fromString(c.text, r), &r);
        EXPECT_EQ(r, c.expected) << "case #" << (&c - cases4);
    }
}

TEST(ValueParsers, StringIsTheFirstNarrowedWord)
{
    struct Case { const wchar_t* text; const char* expected; };
    // Characters up to 255 become one byte, so U+00E9 turns into E9, while U+0416 becomes a
    // question mark. Text without a word leaves the target unchanged instead of emptying it.
    const Case cases[] = {
        {L"  left top", "left"},  {L"\tpath/a.png\n", "path/a.png"}, {L"one", "one"},
        {L"caf\u00E9 x", "caf\xE9"}, {L"a\u0416b c", "a?b"},
        {L"", "kept"},            {L"   ", "kept"},
    };
    for (const Case& c : cases) {
        String s = "kept";
        EXPECT_EQ(&fromString(WString(c.text), s), &s);
        EXPECT_EQ(s, c.expected) << "case #" << (&c - cases);
    }
}

TEST(ValueParsers, NumbersIgnoreTheUsersLocale)
{
    // A default-constructed locale is a copy of the current global one, so it must be taken before
    // the switch.
    const std::locale savedGlobal;
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the text setlocale points to may be overwritten by the next call.
    const String savedC = current ? current : "C";
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // The C++ locale has already changed here and the guard below doesn't exist yet, so the
        // skip must undo it by hand.
        std::locale::global(savedGlobal);
        GTEST_SKIP() << "de_DE.UTF-8 is not available to the C library";
    }
    // Restores on every way out, including the early return of the ASSERT below. The members are
    // references, so savedGlobal and savedC must be declared before the guard and outlive it. The
    // C locale is set last because std::locale::global may set it too.
    struct Restore {
        const std::locale& global;
        const String& c;
        ~Restore()
        {
            std::locale::global(global);
            std::setlocale(LC_ALL, c.c_str());
        }
    } restore{savedGlobal, savedC};

    // The locale really is in force: a plain stream now takes a comma.
    std::wistringstream plain(L"1,5");
    Float probe = 0;
    plain >> probe;
    ASSERT_EQ(probe, 1.5f);

    Float f = 0;
    EXPECT_EQ(fromString(L"1.5", f), 1.5f);
    EXPECT_EQ(fromString(String("2.5"), f), 2.5f);
    Double d = 0;
    EXPECT_EQ(fromString(L"0.25", d), 0.25);
    Int i = 0;
    // In German a point groups thousands, so a parser that followed the locale could read 1234
    // here.
    EXPECT_EQ(fromString(L"1.234", i), 1) << "no digit grouping";
    Vector2 v;
    EXPECT_EQ(fromString(L"1.5,2.5", v), Vector2(1.5f, 2.5f));
}
