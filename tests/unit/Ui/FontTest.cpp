// Font files: the range lookup with its gaps and overlaps, files that are not
// fonts or whose tables run past their end; and the letter's quad.

#include "unit/Ui/TextFixture.h"

#include "engine/Ui/cLetter.h"
#include "engine/resources/cResourceManager.h"

#include <cmath>

using namespace Engine;
using namespace TextTest;

namespace {

// Each test writes its font bytes to the same path and reads them back through the resource
// manager, so path handling and caching are exercised along with the parsing.
class Fonts : public TextFixture {
protected:
    // The font of that file, loaded through the resource manager.
    cFont* load(const std::string& _bytes)
    {
        putData("fonts/f.fnt", _bytes);
        // Starts once, after the first file is in place; later calls in the same test only replace
        // the file's bytes.
        if (!files)
            startAll();
        // The request is spelled with capitals while the file was written in lower case, so the
        // load also shows that the case of a path does not matter. A resource that is not a font
        // gives null.
        return dynamic_cast<cFont*>(resources->getFont("Fonts/F.fnt"));
    }
};

// Each record carries its own index as its advance, so a test can read from a returned record
// which one it was.
COORDS numbered(size_t _count)
{
    COORDS coords(_count);
    for (size_t i = 0; i < _count; ++i)
        coords[i].advance = Float(i);
    return coords;
}

// The record index the font gives the character, −1 for none.
int indexOf(const cFont& _font, wchar_t _chr)
{
    // Every lookup also checks that the two questions put to the font agree: a record exists
    // exactly when the character counts as available.
    const cFont::COORD* coord = _font.getCharCoord(_chr);
    EXPECT_EQ(coord != nullptr, _font.isCharAvail(_chr)) << "character " << int(_chr);
    return coord ? int(coord->advance) : -1;
}

} // namespace

TEST_F(Fonts, LooksCharactersUpByTheFirstRangeEndingAtOrAfterThem)
{
    struct Case {
        const char* what;
        // A range is its first character, its last character and the index of its first record.
        RANGES ranges;
        size_t records;
        std::vector<std::pair<wchar_t, int>> lookups;
    };
    // A character's record is the range's index plus its distance from the range's first
    // character: 0x41 in a range from 0x20 gives 0x21. In the overlap case 0x25 is missing
    // although the wider range holds it, since the range ending at 0x39 is picked first and begins
    // above it. With equal ends 0x41 takes the later range: 5 + 0x11 = 22. In the last row,
    // 0x10001 cut to 16 bits would wrongly find record 1.
    const Case cases[] = {
        {"printable ASCII", {{0x20, 0x7E, 0}}, 95, {{0x20, 0}, {0x41, 0x21}, {0x7E, 94}, {0x1F, -1}, {0x7F, -1}}},
        {"a gap between ranges", {{0x41, 0x5A, 0}, {0x61, 0x7A, 26}}, 52, {{0x60, -1}, {0x61, 26}, {0x5A, 25}}},
        {"the later of two equal ends counts", {{0x41, 0x5A, 0}, {0x30, 0x5A, 5}}, 50, {{0x30, 5}, {0x41, 22}}},
        {"overlaps: the smallest end wins", {{0x30, 0x39, 0}, {0x20, 0x7A, 10}}, 100, {{0x35, 5}, {0x25, -1}, {0x40, 42}}},
        {"no ranges", {}, 3, {{0x20, -1}, {0x41, -1}, {0, -1}}},
        {"indices past the table are missing", {{0x41, 0x5A, 20}}, 24, {{0x41, 20}, {0x44, 23}, {0x45, -1}}},
        {"code points past 16 bits are missing", {{0, 0xFFFF, 0}}, 3, {{0x1, 1}, {wchar_t(0x10001), -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cFont* font = load(fntFile(c.ranges, numbered(c.records)));
        ASSERT_NE(font, nullptr);
        for (const auto& lookup : c.lookups)
            EXPECT_EQ(indexOf(*font, lookup.first), lookup.second) << "character " << int(lookup.first);
        // All cases share one path. Without dropping the font here, the next load could be
        // answered with the previous one.
        font->release();
        resources->clearResources();
    }
}

TEST_F(Fonts, ReadsTheGlyphRecordsAndSharesTheFontByPath)
{
    // Five different values, so that two swapped fields would show, and each an exact binary
    // fraction, so that they can be compared without a tolerance.
    const cFont::COORD record{0.25f, 0.75f, 0.5f, 0.125f, 0.0625f};
    cFont* font = load(fntFile({{0x41, 0x41, 0}}, {record}));
    const cFont::COORD* read = font->getCharCoord(L'A');
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->left, 0.25f);
    EXPECT_EQ(read->top, 0.75f);
    EXPECT_EQ(read->right, 0.5f);
    EXPECT_EQ(read->bottom, 0.125f);
    EXPECT_EQ(read->advance, 0.0625f);
    EXPECT_EQ(font->getType(), RESOURCE_FONT);
    // The second request returns the same object and counts as another user of it, hence the two
    // releases.
    EXPECT_EQ(resources->getFont("fonts/f.fnt"), font);
    font->release();
    font->release();
}

TEST_F(Fonts, RefusesFilesThatAreNotFontsOrEndEarly)
{
    // One range over two characters and two records make a sound file; the rows below each spoil
    // one thing about it.
    const RANGES ranges{{0x41, 0x42, 0}};
    const COORDS coords(2);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The numbers passed after the tables are the counts written to the file, whatever the tables
    // really hold: 1000 ranges are claimed where one follows, or 3 records where there are 2. The
    // largest 32-bit count, multiplied by a record's size, no longer fits in 32 bits. Keeping 14
    // bytes ends the file before the glyph count.
    const Case cases[] = {
        {"magic in the other byte order", fntFile(ranges, coords, 1, 2, "font")},
        {"shorter than the magic", "tno"},
        {"no range count", "tnof"},
        {"more ranges than bytes", fntFile(ranges, coords, 1000, 2)},
        {"no glyph count", fntFile(ranges, {}, 1, 0).substr(0, 14)},
        {"more glyphs than bytes", fntFile(ranges, coords, 1, 3)},
        {"a count that overflows", fntFile(ranges, coords, 1, 0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            load(c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const cString&) {
            // The thrown object is not looked at; the reason is read from the error call stack,
            // where the path appears in lower case.
            EXPECT_NE(getErrorCallStack().find("Specified resourse (fonts/f.fnt) is not font."), String::npos)
                << getErrorCallStack();
        }
        // A failed load must leave no entry behind, or a later request could be handed a broken
        // font.
        EXPECT_FALSE(resources->isResourceLoaded("fonts/f.fnt"));
    }
}

TEST_F(Fonts, AMissingFontFileFails)
{
    startAll();
    EXPECT_THROW(resources->getFont("fonts/none.fnt"), cString);
}

TEST_F(Fonts, LetterDrawsItsTextureRectangleAtTheControlsAlpha)
{
    startAll();
    cLetter letter(nullptr);
    letter.show();
    letter.setPosition(Vector2(100, 50));
    letter.setSize(Vector2(20, 10));
    letter.setAngle(90.0f);
    letter.setInverceX(true);
    letter.setTexRect(0.25f, 0.5f, 0.75f, 1.0f);
    // The alpha byte of the packed colour is ignored.
    letter.setPackedColor(0x00FF8000);
    letter.setAlpha(0.5f);
    // The corners are the position plus and minus half the size: 100 ± 10 and 50 ± 5. The angle
    // and the mirroring set above leave both the corners and the texture rectangle as they are. An
    // alpha of 0.5 is half of 255, rounded up to 0x80.
    const iGraphics::sSprite& quad = letter.getSprite();
    EXPECT_EQ(quad.u0, 0.25f);
    EXPECT_EQ(quad.v0, 0.5f);
    EXPECT_EQ(quad.u1, 0.75f);
    EXPECT_EQ(quad.v1, 1.0f);
    const Float xs[4] = {90, 110, 90, 110};
    const Float ys[4] = {45, 45, 55, 55};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.corners[i].x, xs[i]) << "corner " << i;
        EXPECT_EQ(quad.corners[i].y, ys[i]) << "corner " << i;
        EXPECT_EQ(quad.corners[i].color, 0x80FF8000u) << "corner " << i;
    }
    // Asking for the sprite brought the quad up to date, which clears the mark of a change.
    EXPECT_FALSE(letter.isChanged());
    letter.setTexRect(0.25f, 0.5f, 0.75f, 1.0f);
    letter.setPackedColor(0x00FF8000);
    EXPECT_FALSE(letter.isChanged()) << "the same values change nothing";
    letter.setTexRect(0.25f, 0.5f, 0.75f, 0.875f);
    EXPECT_TRUE(letter.isChanged());
    EXPECT_EQ(letter.getType(), 2u);
}

TEST_F(Fonts, ShippedFontsHoldTheNeededCharactersInCellsOfOneHeight)
{
    const char* const names[] = {"body", "title"};
    // The shipped files are copied in before the start, so that the manager finds them under the
    // paths a game uses.
    for (const std::string name : names)
        putData("fonts/" + name + ".fnt", shipped("fonts/" + name + ".fnt"));
    startAll();
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        const std::string png = shipped("fonts/" + name + ".png");
        // A PNG's header chunk holds the width at byte 16 and the height at byte 20, four bytes
        // each with the highest first, so the file has to reach past byte 24.
        ASSERT_GT(png.size(), 24u);
        const auto bigEndian = [&](size_t _at) {
            // Each char goes through Byte first: a negative one would otherwise fill the higher
            // bits with ones.
            return Float((Byte(png[_at]) << 24) | (Byte(png[_at + 1]) << 16) | (Byte(png[_at + 2]) << 8) | Byte(png[_at + 3]));
        };
        const Float w = bigEndian(16);
        const Float h = bigEndian(20);
        cFont* font = dynamic_cast<cFont*>(resources->getFont("fonts/" + name + ".fnt"));
        ASSERT_NE(font, nullptr);
        Float cellHeight = -1.0f;
        // ASCII samples, Cyrillic including the two forms of yo, then accented and typographic
        // characters with the euro sign.
        for (const wchar_t* set : {L"AZaz09 -_.,:;!?'\"()", L"\x0416\x044F\x0401\x0451", L"\x00E9\x00DF\x2014\x2026\x20AC"}) {
            for (const wchar_t* c = set; *c; ++c) {
                const cFont::COORD* g = font->getCharCoord(*c);
                ASSERT_NE(g, nullptr) << "U+" << std::hex << int(*c);
                // The cell is the advance with 2 pixels on either side.
                EXPECT_NEAR((g->right - g->left - g->advance) * w, 4.0f, 1e-3) << "U+" << std::hex << int(*c);
                EXPECT_GE(g->left, 0.0f);
                EXPECT_LE(g->right, 1.0f);
                EXPECT_GT(g->bottom, 0.0f);
                EXPECT_LE(g->top, 1.0f);
                // The top coordinate is the greater one, so the height is top minus bottom.
                // Rounding removes the error of a fraction multiplied back into pixels.
                const Float height = std::round((g->top - g->bottom) * h);
                // The first character sets the height the others must match; -1 means none was
                // measured yet.
                if (cellHeight < 0.0f)
                    cellHeight = height;
                EXPECT_EQ(height, cellHeight) << "U+" << std::hex << int(*c);
            }
        }
        // A letter's quad reaches half its height to either side of its position, so an odd height
        // such as 31 would put its edges at 15.5.
        EXPECT_EQ(int(cellHeight) % 2, 0) << "an even height keeps the glyphs on whole pixels";
        font->release();
    }
}
