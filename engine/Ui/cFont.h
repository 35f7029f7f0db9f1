#pragma once
// The contents of a ".fnt" file: which glyph of the font texture each character
// uses and how far the pen advances after it. The texture itself is a separate
// ordinary texture that the text names.
//
// The file: the bytes "tnof", a count R, R ranges of three 16-bit values
// {first, last, firstCoord}, a count G and G records of five floats {left, top,
// right, bottom, advance}, all little-endian. Horizontal values are fractions
// of the texture's width; vertical ones are fractions of its height measured
// upward from the bottom border.

#include "engine/resources/cResource.h"

#include <map>
#include <vector>

namespace Engine {

class cFont : public cResource {
public:
    struct RANGE {
        UInt16 first = 0;
        UInt16 last = 0;
        UInt16 firstCoord = 0;
    };
    struct COORD {
        Float left = 0.0f;
        Float top = 0.0f;
        Float right = 0.0f;
        Float bottom = 0.0f;
        Float advance = 0.0f;
    };

    // Reads the file of that name through the file manager.
    explicit cFont(const String& res_name);

    Int getType() const override { return RESOURCE_FONT; }

    // Null when the font has no glyph for the character.
    const COORD* getCharCoord(const wchar_t chr) const;
    Bool isCharAvail(const wchar_t chr) const;

private:
    // The index into `coords` of the character's glyph, or −1.
    Long glyphIndex(const wchar_t chr) const;

    // Keyed by each range's last character.
    std::map<UInt16, RANGE> ranges;
    std::vector<COORD> coords;
};

} // namespace Engine
