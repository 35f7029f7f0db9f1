/*
 * Pins how integers become text and how narrow and wide strings turn into each other: one Latin-1
 * byte per character, a question mark for what Latin-1 lacks, and an end at the first zero. The
 * integer test builds its wide expectations with narrowToWide, so a failure there may come from
 * either conversion. The last test covers replacement in place.
 */
#include "engine/util/Conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <locale>

using namespace Engine;

TEST(Conversions, IntegersFormatPlainDecimal)
{
    struct Case { Int value; const char* text; };
    const Case cases[] = {
        {0, "0"}, {-5, "-5"}, {1234567, "1234567"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toString(c.value), c.text);
        EXPECT_EQ(toWString(c.value), narrowToWide(c.text));
    }
}

TEST(Conversions, IntegersIgnoreTheUsersLocale)
{
    // Holds the global locale so that it can be put back before the check; German grouping would
    // give 1.234.567.
    std::locale saved;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    const String text = toString(1234567);
    std::locale::global(saved);
    EXPECT_EQ(text, "1234567");
}

TEST(Conversions, NarrowAndWideMapLatin1ByteForByte)
{
    EXPECT_EQ(wideToNarrow(WString(L"caf\u00E9")), "caf\xE9");
    EXPECT_EQ(narrowToWide(String("caf\xE9")), L"caf\u00E9");
    // Byte 0xFF must become U+00FF, not a sign-extended value.
    EXPECT_EQ(narrowToWide(String("\xFF\x01")), WString(L"\u00FF\u0001"));

    // Starts at 1, since a zero element would end the text.
    WString all;
    for (wchar_t c = 1; c <= 0xFF; ++c)
        all.push_back(c);
    EXPECT_EQ(narrowToWide(wideToNarrow(all)), all);
}

TEST(Conversions, CharactersBeyondLatin1BecomeQuestionMarks)
{
    EXPECT_EQ(wideToNarrow(WString(L"a\u0416b\u20AC\U0001F600")), "a?b??");
}

TEST(Conversions, TextEndsAtTheFirstZeroElement)
{
    // The explicit length puts the padding zeros inside the string itself.
    EXPECT_EQ(narrowToWide(String("name\0\0\0\0", 8)), L"name");
    EXPECT_EQ(wideToNarrow(WString(L"ab\0cd", 5)), "ab");
}

TEST(Conversions, CStringFormsMatchAndNullIsEmpty)
{
    EXPECT_EQ(wideToNarrow(L"\u00E9x"), "\xE9x");
    EXPECT_EQ(narrowToWide("\xE9x"), L"\u00E9x");
    EXPECT_EQ(wideToNarrow(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(narrowToWide(static_cast<const char*>(nullptr)), L"");
}

TEST(Conversions, LongTextsConvertWhole)
{
    const WString wide(10000, L'\u00E9');
    const String narrow = wideToNarrow(wide);
    EXPECT_EQ(narrow, String(10000, '\xE9'));
    EXPECT_EQ(narrowToWide(narrow), wide);
}

TEST(Conversions, ReplaceAllNeverRescansInsertedText)
{
    struct Case { WString text; WString search; WString replacement; WString result; };
    // "xyx" gives yx, y, yx: the x inside an inserted yx is not replaced again. An empty search
    // text leaves the text as it is.
    const Case cases[] = {
        {L"aaa", L"a", L"aa", L"aaaaaa"},
        {L"a&b&", L"&", L"&amp;", L"a&amp;b&amp;"},
        {L"abcabc", L"bc", L"", L"aa"},
        {L"xyx", L"x", L"yx", L"yxyyx"},
        {L"none", L"q", L"z", L"none"},
        {L"", L"a", L"b", L""},
        {L"same", L"", L"x", L"same"},
    };
    for (const Case& c : cases) {
        WString text = c.text;
        replaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.result) << "in \"" << wideToNarrow(c.text) << "\"";
    }
}
