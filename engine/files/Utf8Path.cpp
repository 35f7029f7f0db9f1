/*
 * Turns a wide string into UTF-8 one character at a time, with the sequence length chosen by the
 * size of the value.
 */
#include "engine/files/Utf8Path.h"

namespace Engine {

String toUtf8Path(const WString& path)
{
    String out;
    out.reserve(path.size());
    for (wchar_t c : path) {
        // The cast makes a negative wchar_t a huge value, which the range check below catches.
        std::uint32_t code = static_cast<std::uint32_t>(c);
        if (code > 0x10FFFF)
            code = 0xFFFD;
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C: the bytes E2 82 AC.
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
    return out;
}

} // namespace Engine
