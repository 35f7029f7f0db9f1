/*
 * Converts wide strings, one code point per element, to and from UTF-8 and UTF-16, and escapes
 * text for XML. The UTF-16 readers share one loop that joins surrogate pairs; the appending form
 * also looks at the end of its target, so pieces must be handed over in order. For a whole file,
 * the text is encoded into a memory sink behind a byte-order mark, and the file manager, which
 * must already exist, then writes the result in one call.
 */
#include "engine/xml/TextEncoding.h"
#include "engine/files/cByteSink.h"

#include "engine/files/cFileManager.h"
#include "engine/files/iFile.h"
#include "engine/platform/system/Utf8.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"

#include <vector>

namespace Engine {

namespace {

constexpr std::uint32_t kReplacementChar = 0xFFFD;
// The largest value the four-byte form can carry.
constexpr std::uint32_t kFourByteMax = 0x1FFFFF;
constexpr std::uint32_t kUnicodeMax = 0x10FFFF;

// Subtracting these removes the length-prefix bits of every byte of a
// sequence that was summed with a 6-bit shift after each byte.
constexpr std::uint32_t kSequenceOffsets[4] = {0x0, 0x3080, 0xE2080, 0x3C82080};

} // namespace

String utf16ToUtf8(const wchar_t* data, ULong length)
{
    String out;
    if (!data)
        return out;
    out.reserve(length);
    for (ULong i = 0; i < length; ++i) {
        const auto cp = static_cast<std::uint32_t>(data[i]);
        // The escaped byte has to be tried first: `appendUtf8` would encode the same value as an
        // ordinary character. A zero element matches neither branch and is dropped.
        if (const int byte = Platform::escapedByte(cp); byte >= 0)
            out.push_back(static_cast<char>(byte));
        else if (cp != 0)
            Platform::appendUtf8(out, cp);
    }
    return out;
}

String utf16ToUtf8(const WString& text)
{
    return utf16ToUtf8(text.data(), static_cast<ULong>(text.size()));
}

WString utf8ToUtf16(const char* data, ULong length)
{
    WString out;
    if (!data)
        return out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    ULong pos = 0;
    bool bomSkipped = false;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        pos = 3;
        bomSkipped = true;
    }
    bool first = true;
    while (pos < length) {
        const unsigned lead = bytes[pos];
        if (lead >= 0xF8) {
            out.push_back(static_cast<wchar_t>(kReplacementChar));
            ++pos;
            first = false;
            continue;
        }
        const unsigned trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // `pos` is below `length` here, so the subtraction cannot wrap. E2 82 at the end needs
        // three bytes and has two: decoding stops and keeps what came before.
        if (length - pos < trailing + 1)
            break;
        std::uint32_t value = 0;
        // Sums the raw bytes, prefixes included, and takes the prefixes off at the end. For C3 A9:
        // 0xC3 shifted is 0x30C0, plus 0xA9 is 0x3169, minus 0x3080 is 0xE9.
        for (unsigned i = 0; i < trailing; ++i) {
            value += bytes[pos++];
            value <<= 6;
        }
        value += bytes[pos++];
        value -= kSequenceOffsets[trailing];
        // Malformed continuation bytes can push the sum past what the
        // sequence length can carry; keep only those bits.
        value &= trailing == 3 ? kFourByteMax : 0xFFFFu;

        // EF BB BF at the start was skipped above, so this meets other spellings of the mark, such
        // as F0 8F BB BF. After a skipped mark, a second one stays as a character.
        const bool droppedMark = first && !bomSkipped && value == 0xFEFF;
        first = false;
        if (!droppedMark)
            out.push_back(static_cast<wchar_t>(value));
    }
    return out;
}

WString utf8ToUtf16(const String& bytes)
{
    return utf8ToUtf16(bytes.data(), static_cast<ULong>(bytes.size()));
}

WString utf16UnitsToWString(const UInt16* units, std::size_t count)
{
    WString out;
    appendUtf16Units(out, units, count);
    return out;
}

void appendUtf16Units(WString& out, const UInt16* units, std::size_t count)
{
    // The join below reads `units[0]`, so an empty piece must leave first.
    if (count == 0)
        return;
    std::size_t at = out.size();
    std::size_t i = 0;
    // With 0xD83D ending `out` and 0xDE00 arriving, the last character becomes 0x1F600 and the
    // first unit counts as used.
    if (at > 0 && isHighSurrogate(out[at - 1]) && isLowSurrogate(units[0])) {
        out[at - 1] = joinSurrogates(out[at - 1], units[0]);
        i = 1;
    }
    // resize grows the capacity geometrically, so many small pieces stay linear.
    out.resize(at + count - i);
    at += utf16UnitsToWide(units + i, count - i, &out[0] + at);
    // Each pair joined in the new piece leaves one cell unused at the end; this cuts them off.
    out.resize(at);
}

std::size_t utf16UnitsToWide(const UInt16* units, std::size_t count, wchar_t* to)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const wchar_t unit = units[i];
        // A high surrogate in the last place is stored alone, which lets `appendUtf16Units`
        // complete it from the next piece.
        if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
            to[at++] = joinSurrogates(unit, units[i + 1]);
            ++i;
        } else {
            to[at++] = unit;
        }
    }
    return at;
}

WString escapeXml(const WString& text)
{
    // Characters stand at even places, their entities right after. With the ampersand first,
    // "&lt;" in the text becomes "&amp;lt;".
    static const WString kPairs[10] = {
        L"&", L"&amp;", L"'", L"&apos;", L">", L"&gt;", L"<", L"&lt;", L"\"", L"&quot;",
    };
    WString out = text;
    for (int i = 0; i < 10; i += 2)
        replaceAll(out, kPairs[i], kPairs[i + 1]);
    return out;
}

ULong writeWStringAsRaw(iFile* _file, const wchar_t* _data, const ULong _length)
{
    ENGINE_TRY
        if (!_file)
            throw "No file to write to.";
        std::vector<unsigned char> bytes;
        bytes.reserve(static_cast<std::size_t>(_length) * 2);
        const auto putUnit = [&bytes](std::uint32_t unit) {
            bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
            bytes.push_back(static_cast<unsigned char>((unit >> 8) & 0xFF));
        };
        for (ULong i = 0; _data && i < _length; ++i) {
            std::uint32_t cp = static_cast<std::uint32_t>(_data[i]);
            // Anything larger would overflow the ten bits each surrogate carries. Lone surrogate
            // values pass through unchanged.
            if (cp > kUnicodeMax)
                cp = kReplacementChar;
            if (cp >= 0x10000) {
                // 0x1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten 0x200 give
                // 0xDE00.
                cp -= 0x10000;
                putUnit(0xD800 | (cp >> 10));
                putUnit(0xDC00 | (cp & 0x3FF));
            } else {
                putUnit(cp);
            }
        }
        return _file->write(bytes.data(), static_cast<ULong>(bytes.size()));
    ENGINE_CATCH("ULong writeWStringAsRaw(iFile *_file , const wchar_t *_data, const ULong _length)")
}

namespace {


} // namespace

ULong writeWStringAsXml(const WString& _text, const String& _path)
{
    ENGINE_TRY
        cFileManager* files = cFileManager::getInstance();
        if (!files)
            throw "Files can't be written before the file manager exists.";
        cByteSink sink;
        sink.bytes = "\xFF\xFE";
        writeWStringAsRaw(&sink, _text.data(), static_cast<ULong>(_text.size()));
        files->writeWholeFile(_path, sink.bytes.data(), static_cast<ULong>(sink.bytes.size()));
        return static_cast<ULong>(sink.bytes.size());
    ENGINE_CATCH("writeWStringAsXml")
}

} // namespace Engine
