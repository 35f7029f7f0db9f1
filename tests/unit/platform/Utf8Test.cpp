/*
 * Runs tables of strings through the UTF-8 conversions: decodeUtf8 trades a bad byte for U+FFFD,
 * while decodePath keeps it as a lone surrogate that encodeUtf8 turns back into the same byte.
 */
#include "engine/platform/system/Utf8.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Platform;

namespace {

TEST(Utf8, EncodesEveryLengthAndReplacesWhatUtf8CannotCarry)
{
    const std::pair<std::wstring, std::string> cases[] = {
        {L"A", "A"},
        {L"\u00e9", "\xC3\xA9"},
        {L"\u20ac", "\xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), "\xEF\xBF\xBD"},
    };
    for (const auto& [wide, bytes] : cases) {
        EXPECT_EQ(encodeUtf8(wide), bytes);
        // A replaced value is lost: EF BF BD decodes to U+FFFD, not to 0xD800, so those rows have
        // no round trip.
        if (bytes != "\xEF\xBF\xBD") {
            EXPECT_EQ(decodeUtf8(bytes), wide) << "round trip";
        }
    }
}

TEST(Utf8, DecodingReplacesEachBadByte)
{
    const std::pair<std::string, std::wstring> cases[] = {
        {"a\xC3", L"a\uFFFD"},                 // cut short at the end
        {"\xC3(", L"\uFFFD("},                 // missing continuation
        {"\xC0\xAF", L"\uFFFD\uFFFD"},         // overlong form
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xFF", L"\uFFFD"},
    };
    for (const auto& [bytes, wide] : cases)
        EXPECT_EQ(decodeUtf8(bytes), wide);
}

TEST(Utf8, SystemNamesThatAreNoUtf8ComeBackByteForByte)
{
    // A byte that is no UTF-8 becomes 0xDC00 plus its value, so E9 gives DCE9; the valid pair C3
    // A9 still gives one character.
    const std::pair<std::string, std::wstring> cases[] = {
        {"caf\xC3\xA9", L"caf\u00e9"},                   // valid: decoded as text
        {"caf\xE9", L"caf\xDCE9"},                        // Latin-1
        {"\xFF\xFE", L"\xDCFF\xDCFE"},
        {"\xC3(", L"\xDCC3("},
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},      // encoded surrogate
    };
    for (const auto& [bytes, wide] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(decodePath(bytes), wide);
        EXPECT_EQ(encodeUtf8(decodePath(bytes)), bytes);
    }
    EXPECT_EQ(decodeUtf8("caf\xE9"), L"caf\uFFFD") << "text keeps its replacement";
}

} // namespace
