/*
 * Checks the conversions between wide strings and UTF-8, the XML escaping and the raw UTF-16
 * writer against bytes and code points spelled out in tables. The conversion tables run through
 * both the string form and the pointer-and-length form, so the two must agree. The writer tests
 * pass in an in-memory file and then look at the bytes it collected, the number of calls and the
 * count handed back. Code points above 0xFFFF sit in one element, which needs a 32-bit wchar_t.
 */
#include "engine/xml/TextEncoding.h"

#include "engine/files/iFile.h"
#include "engine/util/cString.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

using Bytes = std::vector<unsigned char>;

// Bytes are unsigned, so 0xC3 compares equal to the literal in a table; a signed char would hold
// it as a negative number.
Bytes bytesOf(const String& s) { return Bytes(s.begin(), s.end()); }
String stringOf(const Bytes& b) { return String(b.begin(), b.end()); }

// Keeps what is written; answers a chosen count to show that the writer
// passes the file's own result on.
class EncodedMemoryFile : public iFile {
public:
    Bytes written;
    int writeCalls = 0;
    bool shortWrite = false;

    ULong getSize() const override { return static_cast<ULong>(written.size()); }
    ULong seek(const Long, const eSeekFrom) override { return 0xFFFFFFFFu; }
    ULong read(void*, const ULong) override { return 0; }
    ULong write(const void* data, const ULong length) override
    {
        ++writeCalls;
        const auto* p = static_cast<const unsigned char*>(data);
        written.insert(written.end(), p, p + length);
        // All bytes are stored even when the answer is one short. A zero length still answers 0,
        // because ULong would wrap round at length - 1.
        return shortWrite && length > 0 ? length - 1 : length;
    }
    void close() override {}
};

} // namespace

TEST(TextEncoding, WideToUtf8EncodesEachCodePointByItsRange)
{
    struct Case { WString text; Bytes utf8; };
    // The rows sit on both sides of each change in length: 0x7F takes one byte and 0x80 two, 0x7FF
    // two and 0x800 three, 0xFFFF three and 0x10000 four. A zero element is dropped from the
    // output, so 41 0 42 gives 41 42.
    const Case cases[] = {
        {{0x41, 0xE9, 0x20AC}, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {{0x7F, 0x80}, {0x7F, 0xC2, 0x80}},
        {{0x7FF, 0x800}, {0xDF, 0xBF, 0xE0, 0xA0, 0x80}},
        {{0xFFFF, 0x10000}, {0xEF, 0xBF, 0xBF, 0xF0, 0x90, 0x80, 0x80}},
        {{0x1F600}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0x10FFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
        // A lone surrogate value is not validated away.
        {{0xD800}, {0xED, 0xA0, 0x80}},
        {{0x41, 0, 0x42}, {0x41, 0x42}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(utf16ToUtf8(c.text)), c.utf8) << "first code point " << (c.text.empty() ? 0 : c.text[0]);
        EXPECT_EQ(bytesOf(utf16ToUtf8(c.text.data(), static_cast<ULong>(c.text.size()))), c.utf8);
    }
}

TEST(TextEncoding, Utf8ToWideFollowsTheMarkTruncationAndStrayByteRules)
{
    struct Case { const char* what; Bytes utf8; WString text; };
    // At most one U+FEFF is dropped, and only as the first character. The check is on the decoded
    // value: F0 8F BB BF is an overlong form that also yields 0xFEFF, and it is dropped like EF BB
    // BF.
    const Case cases[] = {
        {"mark at start skipped", {0xEF, 0xBB, 0xBF, 0x41}, {0x41}},
        {"mark later kept", {0x41, 0xEF, 0xBB, 0xBF}, {0x41, 0xFEFF}},
        {"mark after skipped mark kept", {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}, {0xFEFF}},
        {"only a mark", {0xEF, 0xBB, 0xBF}, {}},
        {"decoded first U+FEFF dropped once", {0xF0, 0x8F, 0xBB, 0xBF, 0xF0, 0x8F, 0xBB, 0xBF}, {0xFEFF}},
        {"cut short at the end stops", {0x41, 0xC3}, {0x41}},
        {"cut short four-byte stops", {0x41, 0xF0, 0x9F, 0x98}, {0x41}},
        {"two and three bytes", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, {0xE9, 0x20AC}},
        {"four bytes keep the whole code point", {0xF0, 0x9F, 0x98, 0x80}, {0x1F600}},
        {"stray continuation byte", {0x80, 0x41, 0xBF}, {0x80, 0x41, 0xBF}},
        {"obsolete lead bytes", {0xF8, 0x41, 0xFF}, {0xFFFD, 0x41, 0xFFFD}},
        {"zero byte inside", {0x41, 0x00, 0x42}, {0x41, 0x00, 0x42}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(stringOf(c.utf8)), c.text) << c.what;
        const String s = stringOf(c.utf8);
        EXPECT_EQ(utf8ToUtf16(s.data(), static_cast<ULong>(s.size())), c.text) << c.what;
    }
}

TEST(TextEncoding, Utf8ToWideReadsOnlyTheGivenLength)
{
    // There is no terminator, and length 2 cuts the pair C3 A9 in half. A reader that looked one
    // byte too far would return the accented letter instead of stopping after A.
    const char bytes[] = {'A', static_cast<char>(0xC3), static_cast<char>(0xA9), 'B'};
    EXPECT_EQ(utf8ToUtf16(bytes, 2), WString(L"A"));
    EXPECT_EQ(utf8ToUtf16(bytes, 3), WString(L"A\u00E9"));
}

TEST(TextEncoding, PathsSurviveTheRoundTripThroughUtf8)
{
    const WString path = L"data/\u00E9t\u00E9/\u0416\u20AC/\U0001F600\U0010FFFF.xml";
    EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(path)), path);
}

TEST(TextEncoding, EscapeXmlEscapesEveryAmpersandExactlyOnce)
{
    struct Case { WString in; WString out; };
    // The input counts as plain text, so an existing &amp; is escaped again. Replacing ampersands
    // after the other characters would turn < into &amp;lt;, which the row <&> would show.
    const Case cases[] = {
        {L"a<b & \"c\"", L"a&lt;b &amp; &quot;c&quot;"},
        {L"&amp;", L"&amp;amp;"},
        {L"<&>", L"&lt;&amp;&gt;"},
        {L"it's", L"it&apos;s"},
        {L"\"\"''", L"&quot;&quot;&apos;&apos;"},
        {L"plain \u00E9", L"plain \u00E9"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeXml(c.in), c.out);
}

TEST(TextEncoding, RawWriterWritesLittleEndianUnitsWithSurrogatePairs)
{
    EncodedMemoryFile file;
    const WString text = L"A\u00E9\u20AC\U0001F600";
    // Three characters take two bytes each and U+1F600 takes four, hence 10. Its pair comes from
    // 0x1F600 - 0x10000 = 0xF600: the high unit is 0xD800 + 0x3D, the low one 0xDC00 + 0x200,
    // stored as 3D D8 00 DE.
    EXPECT_EQ(writeWStringAsRaw(&file, text.data(), static_cast<ULong>(text.size())), 10u);
    EXPECT_EQ(file.written, (Bytes{0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(file.writeCalls, 1) << "one write, so a short write is seen by the caller";
}

TEST(TextEncoding, RawWriterHonoursLengthAndReplacesWhatUtf16CannotHold)
{
    EncodedMemoryFile file;
    const wchar_t text[] = {L'A', L'B', L'C'};
    EXPECT_EQ(writeWStringAsRaw(&file, text, 2), 4u);
    EXPECT_EQ(file.written, (Bytes{0x41, 0x00, 0x42, 0x00}));

    EncodedMemoryFile beyond;
    // One past the highest code point, so no surrogate pair can express it; U+FFFD is written in
    // its place.
    const wchar_t big[] = {static_cast<wchar_t>(0x110000)};
    writeWStringAsRaw(&beyond, big, 1);
    EXPECT_EQ(beyond.written, (Bytes{0xFD, 0xFF}));

    EncodedMemoryFile empty;
    EXPECT_EQ(writeWStringAsRaw(&empty, L"", 0), 0u);
    EXPECT_TRUE(empty.written.empty());
}

TEST(TextEncoding, RawWriterReturnsWhatTheFileWrote)
{
    EncodedMemoryFile file;
    file.shortWrite = true;
    EXPECT_EQ(writeWStringAsRaw(&file, L"AB", 2), 3u);
}

TEST(TextEncoding, RawWriterWithoutFileFailsWithItsSignature)
{
    try {
        writeWStringAsRaw(nullptr, L"A", 1);
        FAIL() << "no failure";
    } catch (const cString& e) {
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the message begins with the signature.
        EXPECT_EQ(e.rfind("ULong writeWStringAsRaw(iFile *_file , const wchar_t *_data, const ULong _length)\n", 0), 0u) << e;
    }
}
