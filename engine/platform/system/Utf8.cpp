/*
 * Converts between UTF-8 bytes and text with one code point per element, in both directions. Both
 * decoders run the same loop and differ only in what replaces a byte that fits no sequence:
 * U+FFFD, or a lone surrogate carrying the byte. The encoder turns such a surrogate back into its
 * byte before it checks the code point; the other way round, the check would make it U+FFFD and
 * the path would be lost.
 */
#include "engine/platform/system/Utf8.h"

namespace Engine {
namespace Platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapedBytes = 0xDC00;

bool isEncodable(char32_t code)
{
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}
} // namespace

void appendUtf8(String& out, char32_t code)
{
    // Four bytes carry 3 + 6 + 6 + 6 = 21 bits, hence the limit. As an example, U+20AC takes the
    // three-byte branch and gives E2 82 AC.
    if (code > 0x1FFFFF)
        code = kReplacement;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

int escapedByte(char32_t code)
{
    return code >= kEscapedBytes + 0x80 && code <= kEscapedBytes + 0xFF ? int(code - kEscapedBytes) : -1;
}

String encodeUtf8(const WString& text)
{
    String out;
    out.reserve(text.size());
    for (wchar_t element : text) {
        char32_t code = static_cast<char32_t>(element);
        if (const int byte = escapedByte(code); byte >= 0) {
            out.push_back(static_cast<char>(byte));
            continue;
        }
        if (!isEncodable(code))
            code = kReplacement;
        appendUtf8(out, code);
    }
    return out;
}

namespace {

WString decode(const String& bytes, bool escape)
{
    WString out;
    out.reserve(bytes.size());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t trailing = 0;
        char32_t code = 0;
        // The smallest code point that needs this length: E0 80 80 would decode to 0, below 0x800,
        // and is refused as overlong.
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1; code = lead & 0x1F; minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2; code = lead & 0x0F; minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3; code = lead & 0x07; minimum = 0x10000;
        } else {
            out.push_back(static_cast<wchar_t>(escape ? kEscapedBytes + lead : kReplacement));
            ++i;
            continue;
        }
        // The last trailing byte must lie inside the string. This is settled before the loop reads
        // ahead, so a sequence cut off by the end is invalid.
        bool valid = i + trailing < size || trailing == 0;
        for (std::size_t k = 1; valid && k <= trailing; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!valid || code < minimum || !isEncodable(code)) {
            out.push_back(static_cast<wchar_t>(escape ? kEscapedBytes + lead : kReplacement));
            // Only the lead is consumed, so the bytes after it are judged afresh: E2 82 41 with
            // escape gives U+DCE2, U+DC82 and then 'A'.
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        i += trailing + 1;
    }
    return out;
}

} // namespace

WString decodeUtf8(const String& bytes) { return decode(bytes, false); }

WString decodePath(const String& bytes) { return decode(bytes, true); }

} // namespace Platform
} // namespace Engine
