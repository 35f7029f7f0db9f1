// Text lines: the sprite layout (widths, spacing, alignment, the arc, the
// rotation, colours), the letter layout, translation, right-to-left order and
// the TTF switch.

#include "unit/Ui/TextFixture.h"

#include "engine/Ui/cLetter.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/Conversions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace Engine;
using namespace TextTest;

namespace {

// Loads text lines from in-memory attributes and checks the quads, letters, widths and colours
// they lay out against numbers worked out by hand. A test first calls begin, which writes the
// constants and string table and starts the managers, then builds a line through abLine,
// letterLine or the fixture's line. Sprite layouts are read back through getSprites and the centre
// helpers; letter layouts are read from the line's cLetter children. The tests of the break marks
// and of rotateString call static functions and need no managers. Expected positions rest on the
// glyph sizes of the fonts written during set-up.
class TextLines : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // A and B advance 12.8 pixels (0.05 of the width); B is half as tall.
        putData("fonts/ab.fnt", fntFile({{0x41, 0x42, 0}}, {glyph(12.8f, 32, 12.8f), glyph(12.8f, 16, 12.8f)}));
    }

    // Since emplace leaves an existing key alone, whatever the caller passes wins over these
    // defaults. Localized is 0 so that strings such as "AB" are laid out as written, without a
    // look-up in the string table.
    cTextLine* abLine(ATTRIBUTE_MAP _attributes)
    {
        _attributes.emplace(L"Font", L"fonts/ab.fnt");
        _attributes.emplace(L"SpaceWidth", L"10");
        _attributes.emplace(L"LetterDistance", L"2");
        _attributes.emplace(L"position", L"100,50");
        _attributes.emplace(L"Localized", L"0");
        return line(std::move(_attributes));
    }

    // A line built from XML and then switched to letters, as a line made in code draws.
    cTextLine* letterLine(ATTRIBUTE_MAP _attributes)
    {
        // The line is loaded while still in sprite mode, so the tests pass an empty String here
        // and set the real text afterwards. That way the text is laid out by the letter path.
        cTextLine* made = line(std::move(_attributes));
        made->setMultiSprites(false);
        return made;
    }

    // Children come back in child order, which need not be the order of the text. A test that
    // needs left to right must sort by position, as the letter layout test does with a map keyed
    // on x.
    static std::vector<cLetter*> lettersOf(cTextLine* _line)
    {
        std::vector<cLetter*> found;
        for (cView* child : _line->getChildren())
            if (cLetter* letter = dynamic_cast<cLetter*>(child))
                found.push_back(letter);
        return found;
    }
};

// Corners run top left, top right, bottom left, bottom right, so 0 and 3 are the ends of a
// diagonal. Their midpoint stays the centre when the quad is turned, which the arc and rotation
// tests depend on.
Vector2 centreOf(const iGraphics::sSprite& _quad)
{
    return Vector2((_quad.corners[0].x + _quad.corners[3].x) / 2.0f, (_quad.corners[0].y + _quad.corners[3].y) / 2.0f);
}

std::vector<Float> centresX(cTextLine* _line)
{
    std::vector<Float> xs;
    for (const iGraphics::sSprite& quad : _line->getSprites())
        xs.push_back(centreOf(quad).x);
    return xs;
}

} // namespace

TEST_F(TextLines, LaysGlyphsOutByAdvanceSpaceAndLetterDistanceAndAligns)
{
    begin();
    struct Case {
        const wchar_t* align;
        Float first, second;
    };
    // Width 12.8 + 10 + 12.8 + (2 − 1) × 2 = 37.6; the pen stands at 6.4 and 31.2,
    // and each glyph's left edge moves to the nearest whole pixel: centred, the
    // edges 81.2 and 106 become 81 and 106; at the left 100 and 124.8 become 100
    // and 125; at the right 62.4 and 87.2 become 62 and 87.
    const Case cases[] = {{L"0", 87.4f, 112.4f}, {L"1", 106.4f, 131.4f}, {L"2", 68.4f, 93.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Align " << c.align);
        cTextLine* text = abLine({{L"String", L"A B"}, {L"Align", c.align}});
        EXPECT_NEAR(text->getWidth(), 37.6f, 1e-4);
        ASSERT_EQ(text->getSprites().size(), 2u);
        const std::vector<Float> xs = centresX(text);
        EXPECT_NEAR(xs[0], c.first, 1e-4);
        EXPECT_NEAR(xs[1], c.second, 1e-4);
        const iGraphics::sSprite& a = text->getSprites()[0];
        EXPECT_NEAR(a.corners[1].x - a.corners[0].x, 12.8f, 1e-4);
        // The line's y is its vertical middle: A is 32 tall, so it spans 50 − 16 = 34 to 50 + 16 =
        // 66.
        EXPECT_EQ(a.corners[0].y, 34.0f);
        EXPECT_EQ(a.corners[2].y, 66.0f);
        // The glyph covers 12.8 of 256 texels across, 0.05, and 32 of 64 down, 0.5. The font
        // stores 1.0 for its top and 0.5 for its bottom, so the sprite's v runs the other way,
        // from 0 to 0.5.
        EXPECT_FLOAT_EQ(a.u1 - a.u0, 0.05f);
        EXPECT_EQ(a.v0, 0.0f);
        EXPECT_EQ(a.v1, 0.5f);
    }
    // Loading again without "Align" centres the text.
    cTextLine* text = abLine({{L"String", L"A B"}, {L"Align", L"2"}});
    UiTest::FakeXML again({{L"String", L"A B"}, {L"Texture", L"fonts/t.png"}, {L"Font", L"fonts/ab.fnt"},
                           {L"position", L"100,50"}, {L"Localized", L"0"}, {L"LetterDistance", L"2"}});
    text->loadXML(&again);
    EXPECT_EQ(text->getAlign(), 0u);
}

TEST_F(TextLines, EachGlyphOfAStraightLineStandsOnWholePixelsWhereverTheLineIs)
{
    begin();
    // The font's texture is drawn texel for pixel: a glyph between pixels would
    // lose or double a column of its strokes.
    for (const wchar_t* position : {L"100,50", L"100.5,50.5", L"99.3,49.8", L"100.7,50.2"})
        for (const wchar_t* align : {L"0", L"1", L"2"}) {
            SCOPED_TRACE(testing::Message() << "at " << Engine::wideToNarrow(position) << ", Align "
                                            << Engine::wideToNarrow(align));
            cTextLine* text = abLine({{L"String", L"AB A"}, {L"Align", align}, {L"position", position}});
            const Float width = text->getWidth();
            ASSERT_EQ(text->getSprites().size(), 3u);
            // The pen marks glyph centres, so it starts at half of 12.8. A to B is 12.8 + 2 =
            // 14.8; B to the second A also crosses the space, 12.8 + 10 + 2 = 24.8. The space adds
            // its width but no letter distance of its own.
            Float pen = 6.4f;
            const Float step[] = {14.8f, 24.8f};
            for (size_t i = 0; i < 3; ++i) {
                const iGraphics::sSprite& quad = text->getSprites()[i];
                // The comparison is exact on purpose: a whole number is held exactly in a float,
                // so even a small remainder means the corner was not snapped.
                EXPECT_EQ(quad.corners[0].x, std::floor(quad.corners[0].x)) << "glyph " << i;
                EXPECT_EQ(quad.corners[0].y, std::floor(quad.corners[0].y)) << "glyph " << i;
                EXPECT_NEAR(quad.corners[1].x - quad.corners[0].x, 12.8f, 1e-4) << "its size kept";
                // Within half a pixel of where the pen put it.
                const Float shift = align[0] == L'0' ? -width / 2.0f : align[0] == L'2' ? -width : 0.0f;
                // Rounding to the nearest pixel moves a glyph by half a pixel at most. Measuring
                // from the unrounded pen position also shows that the rounding errors do not add
                // up along the line.
                EXPECT_NEAR(centreOf(quad).x, text->getPosition().x + shift + pen, 0.5f + 1e-4) << "glyph " << i;
                if (i < 2)
                    pen += step[i];
            }
        }
}

TEST_F(TextLines, MissingGlyphsTabsAndScaling)
{
    begin();
    struct Case {
        const wchar_t* text;
        const wchar_t* multiplier;
        size_t sprites;
        Float width;
    };
    // A character without a glyph draws nothing but still counts for the letter distance: "xyz"
    // has two gaps of 2, hence 4. A line feed does not count, so "A\nB" has just one gap. The
    // empty text must give 0 and not a negative gap.
    const Case cases[] = {
        {L"xyz", L"1", 0, 4.0f},                // only the letter distances
        {L"xyz", L"2", 0, 8.0f},                // scaled
        {L"A\tB", L"1", 2, 37.6f},              // a tab is a space
        {L"A\x00A0" L"B", L"1", 2, 37.6f},      // so is a no-break space
        {L"A\nB", L"1", 2, 12.8f * 2 + 2.0f},   // a line feed takes no room
        {L"AB", L"2", 2, (12.8f * 2 + 2.0f) * 2}, // glyphs and distance scale, the pen in font pixels
        {L"", L"1", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text of " << wcslen(c.text) << " characters, multiplier " << c.multiplier);
        cTextLine* text = abLine({{L"String", c.text}, {L"Multiplier", c.multiplier}});
        EXPECT_EQ(text->getSprites().size(), c.sprites);
        EXPECT_NEAR(text->getWidth(), c.width, 1e-4);
    }
}

// B is 16 pixels tall and A is 32, so going from A back to B would show a shrinking height. The
// width does follow the text down to 0; only the height keeps its largest value.
TEST_F(TextLines, HeightOnlyGrows)
{
    begin();
    cTextLine* text = abLine({{L"String", L"B"}});
    EXPECT_EQ(text->getHeight(), 16.0f);
    text->setText(L"A");
    EXPECT_EQ(text->getHeight(), 32.0f);
    text->setText(L"B");
    EXPECT_EQ(text->getHeight(), 32.0f);
    text->setText(L"");
    EXPECT_EQ(text->getWidth(), 0.0f);
    EXPECT_EQ(text->getHeight(), 32.0f);
}

TEST_F(TextLines, TranslatesTheKeyAndIgnoresTextsThatTranslateToTheSame)
{
    begin("", {{"GREETING", "AB"}});
    // The line is made visible and enabled because its rebuild happens while a frame processes it.
    // The frame run below clears the changed flag, so that the following checks see only what
    // setText does.
    cTextLine* text = line({{L"String", L"GREETING"}, {L"Visible", L"1"}, {L"Enable", L"1"}});
    EXPECT_EQ(text->getText(), L"AB");
    EXPECT_EQ(text->getSprites().size(), 2u);
    UiTest::runFrame(timer, 0.02f);
    ASSERT_FALSE(text->isChanged());
    // The comparison is made on the translated text: GREETING becomes AB, which the line already
    // shows. AB has no entry of its own in the table and stays AB, so that call changes nothing
    // either.
    text->setText(L"GREETING");
    EXPECT_FALSE(text->isChanged());
    text->setText(L"AB");
    EXPECT_FALSE(text->isChanged());
    text->setText(L"BA");
    EXPECT_TRUE(text->isChanged());
    UiTest::runFrame(timer, 0.02f);
    EXPECT_FALSE(text->isChanged()) << "an enabled line rebuilds in its process";
}

// The glyphs of a line bent about its position (200, 100) with the radius.
void expectBentAboutTheMiddle(const cControl::SPRITES& _bent, Float _radius)
{
    // An odd count gives one glyph exactly in the middle, the fixed point for the checks below.
    // With an even count the position would fall between two glyphs.
    ASSERT_EQ(_bent.size() % 2, 1u);
    const size_t half = _bent.size() / 2;
    const Vector2 middle = centreOf(_bent[half]);
    EXPECT_NEAR(middle.x, 200.0f, 1e-3) << "the middle glyph stands at the position";
    EXPECT_NEAR(middle.y, 100.0f, 1e-3);
    for (size_t i = 0; i < _bent.size(); ++i) {
        if (i == half)
            continue;
        const Vector2 c = centreOf(_bent[i]);
        // The circle's centre lies one radius below the position, at (200, 100 + radius), because
        // y grows downwards. The middle glyph is thus the highest point, and the others must have
        // a larger y.
        EXPECT_NEAR(std::hypot(c.x - 200.0f, c.y - 100.0f - _radius), _radius, 1e-3) << "glyph " << i << " lies on the circle";
        EXPECT_GT(c.y, middle.y) << "glyph " << i;
        EXPECT_EQ(c.x < 200.0f, i < half) << "glyph " << i;
        // Glyphs as far from the middle on either side mirror each other.
        const Vector2 mirror = centreOf(_bent[_bent.size() - 1 - i]);
        EXPECT_NEAR(c.x - 200.0f, 200.0f - mirror.x, 1e-3) << "glyph " << i;
    }
}

TEST_F(TextLines, ALineLoadedWithAnArcIsBentAboutItsMiddleAtOnce)
{
    begin();
    // Glyphs advance 10, so the outer two of five are 20 pixels along the arc from the middle.
    // With radius 100 that is an angle of 20 / 100 = 0.2 radians to either side.
    cTextLine* text = line({{L"String", L"AAAAA"}, {L"ArcDistance", L"100"}, {L"position", L"200,100"}});
    EXPECT_FALSE(text->isChanged());
    const cControl::SPRITES& bent = text->getSprites();
    expectBentAboutTheMiddle(bent, 100.0f);
    // The glyphs turn with the circle: on the left, the top edge rises to the right.
    EXPECT_LT(bent[0].corners[1].y, bent[0].corners[0].y);
    EXPECT_GT(bent[4].corners[1].y, bent[4].corners[0].y);

    // A new text bends about its own middle, not about the old text's.
    text->setText(L"AAA");
    text->getWidth();
    expectBentAboutTheMiddle(text->getSprites(), 100.0f);
}

TEST_F(TextLines, SetAngleBendsTheLineAgain)
{
    begin();
    cTextLine* text = line({{L"String", L"AAA"}, {L"position", L"200,100"}});
    text->setAngle(50.0f);
    EXPECT_FALSE(text->isChanged()) << "laid out at once";
    // The call is qualified because the line's own setAngle sets the radius of the arc, while the
    // base class keeps the rotation of the control. Mixing the two would turn the line as well as
    // bend it.
    EXPECT_EQ(text->cControl::getAngle(), 0.0f) << "the control's rotation is not the arc";
    expectBentAboutTheMiddle(text->getSprites(), 50.0f);
    // The neighbour is 10 pixels along the arc, an angle of 10 / 50 = 0.2 radians, so it drops by
    // 50 × (1 − cos 0.2), about 1 pixel.
    EXPECT_NEAR(centreOf(text->getSprites()[0]).y, 100.0f + 50.0f * (1 - std::cos(10.0f / 50.0f)), 1e-3);

    text->setAngle(0.0f);
    const std::vector<Float> straight = centresX(text);
    // Three glyphs of 10 make a width of 30; centred on 200 the line starts at 185 and its first
    // glyph has its centre at 190. A radius of 0 means no arc.
    EXPECT_NEAR(straight[0], 190.0f, 1e-4) << "straight again, and centred";
    EXPECT_NEAR(centreOf(text->getSprites()[0]).y, 100.0f, 1e-4);
}

TEST_F(TextLines, TheControlsAngleTurnsTheWholeLineAboutItsPosition)
{
    begin();
    cTextLine* text = line({{L"String", L"AB"}, {L"position", L"100,50"}, {L"angle", L"90"}});
    const cControl::SPRITES& quads = text->getSprites();
    ASSERT_EQ(quads.size(), 2u);
    // Unturned, the centres are at x 95 and 105. The turn by 90 degrees takes the offset (−5, 0)
    // to (0, 5) and (5, 0) to (0, −5), so the line reads from bottom to top.
    EXPECT_NEAR(centreOf(quads[0]).x, 100.0f, 1e-4);
    EXPECT_NEAR(centreOf(quads[0]).y, 55.0f, 1e-4);
    EXPECT_NEAR(centreOf(quads[1]).x, 100.0f, 1e-4);
    EXPECT_NEAR(centreOf(quads[1]).y, 45.0f, 1e-4);
}

TEST_F(TextLines, ColoursFromBothAttributesAndTheAlphaSquaredOfARebuildInProcess)
{
    begin();
    struct Case {
        const wchar_t* attribute;
        const wchar_t* value;
        ULong afterLoad, afterRedraw;
    };
    // Alpha 0x80 is about 0.502; squared it is about 0.252, which packs to 0x40. Six digits carry
    // no alpha and count as opaque, where squaring changes nothing. Both spellings of the
    // attribute name are accepted.
    const Case cases[] = {
        // makeLetters passes the alpha as the factor: 0.5 × 0.5.
        {L"color", L"80FF0000", 0x40FF0000, 0x80FF0000},
        {L"Color", L"8000FF00", 0x4000FF00, 0x8000FF00},
        {L"Color", L"0000FF", 0xFF0000FF, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        cTextLine* text = line({{L"String", L"A"}, {c.attribute, c.value}});
        ASSERT_EQ(text->getSprites().size(), 1u);
        EXPECT_EQ(text->getSprites()[0].corners[0].color, c.afterLoad);
        text->setChanged();
        EXPECT_EQ(text->getSprites()[0].corners[0].color, c.afterRedraw) << "the draw pass's rebuild";
    }
    cTextLine* text = line({{L"String", L"A"}, {L"Color", L"FF0000"}});
    DXColor nearly = text->getColor();
    // A packed channel has 255 steps, and 0.0001 is about 0.03 of one, so the packed red remains
    // 255 and no rebuild is due. Half red packs to a different value and must mark the line.
    nearly.r -= 0.0001f;
    text->setColor(nearly);
    EXPECT_FALSE(text->isChanged()) << "a change that packing does not show";
    nearly.r = 0.5f;
    text->setColor(nearly);
    EXPECT_TRUE(text->isChanged());
}

TEST_F(TextLines, LettersAreLaidOutSideBySideAndReused)
{
    begin();
    cTextLine* text = letterLine({{L"String", L""}, {L"position", L"100,50"}, {L"deep", L"1"}});
    text->setText(L"AB A");
    ASSERT_EQ(lettersOf(text).size(), 3u);
    EXPECT_EQ(text->getWidth(), 40.0f);
    std::map<Float, cLetter*> byX;
    for (cLetter* letter : lettersOf(text))
        byX[letter->getPosition().x] = letter;
    // Four places of 10, the space among them, make a width of 40 centred on 100, so the line
    // starts at 80. The letters stand at 85 and 95, and the last at 115 after the space.
    const Float xs[3] = {85, 95, 115};
    // The depth rises by 0.01 per character of the text, not per letter made: the space uses up
    // index 2, so the last letter gets 1 + 3 × 0.01.
    const Float deeps[3] = {1.0f, 1.01f, 1.03f};
    auto it = byX.begin();
    for (int i = 0; i < 3; ++i, ++it) {
        ASSERT_NE(it, byX.end());
        EXPECT_EQ(it->first, xs[i]) << "letter " << i;
        cLetter* letter = it->second;
        EXPECT_EQ(letter->getPosition().y, 50.0f);
        EXPECT_NEAR(letter->getDeep(), deeps[i], 1e-6) << "letter " << i;
        EXPECT_EQ(letter->getSize(), Vector2(10, 32));
        EXPECT_EQ(letter->getTexRect()[2], 10.0f / 256.0f);
        EXPECT_EQ(letter->getTexRect()[3], 0.5f);
        EXPECT_NE(letter->getPicture(), nullptr);
    }
    const std::vector<cLetter*> before = lettersOf(text);
    text->setText(L"A");
    const std::vector<cLetter*> after = lettersOf(text);
    ASSERT_EQ(after.size(), 1u);
    // Old letters are compared by address only; those no longer needed are not looked into.
    EXPECT_NE(std::find(before.begin(), before.end(), after[0]), before.end()) << "a letter is reused";
    EXPECT_EQ(text->getWidth(), 10.0f);
}

// A damaged layout's caption of millions of letters once made a letter or a
// sprite for each, built and drawn every frame, and the game stopped
// answering: a line lays out its first glyphs only, as many as a line ever
// needs, and a text of just that many is laid out whole.
TEST_F(TextLines, AHugeTextLaysOutOnlyItsFirstGlyphs)
{
    begin();
    const size_t most = cTextLine::kMostGlyphs;
    for (const bool letters : {true, false}) {
        SCOPED_TRACE(letters ? "a line of letters" : "a line of sprites");
        cTextLine* text = letters ? letterLine({{L"String", L""}}) : abLine({{L"String", L""}});
        // The count is read afresh after each text, from the children in one mode and from the
        // sprites in the other, so both modes run the same checks.
        const auto laidOut = [&] { return letters ? lettersOf(text).size() : text->getSprites().size(); };
        text->setText(WString(most, L'A'));
        text->process();
        EXPECT_EQ(laidOut(), most);
        const Float whole = text->getWidth();
        // The text goes past the limit, so neither the rest of the A's nor the final space and B
        // may show in the count or in the width.
        text->setText(WString(100000, L'A') + L" B");
        text->process();
        EXPECT_EQ(laidOut(), most);
        EXPECT_EQ(text->getWidth(), whole);
        // A short text afterwards shows that the cut leaves nothing behind: the line drops back to
        // two glyphs.
        text->setText(L"AB");
        text->process();
        EXPECT_EQ(laidOut(), 2u);
    }
}

// A damaged layout's text of a million line-break marks hung the game: each
// mark moved the rest of the text. All of them become line feeds in one pass.
TEST_F(TextLines, AMillionBreakMarksBecomeLineFeeds)
{
    // In "//nn" the first slash is followed by another slash and stays, the second pairs with the
    // first n, and the last n is left over. A mark needs the slash directly before the n, so "n/"
    // and "/ n" are untouched.
    const struct {
        const wchar_t* text;
        const wchar_t* broken;
    } cases[] = {
        {L"", L""},           {L"ab", L"ab"},     {L"/n", L"\n"},      {L"a/nb/n", L"a\nb\n"},
        {L"//nn", L"/\nn"},  {L"/n/n", L"\n\n"}, {L"n/", L"n/"},      {L"/ n", L"/ n"},
    };
    for (const auto& c : cases) {
        WString text = c.text;
        cTextLine::replaceBreakMarks(text);
        EXPECT_EQ(text, c.broken) << wideToNarrow(c.text);
    }
    const size_t marks = 1000000;
    WString text;
    for (size_t i = 0; i < marks; ++i)
        text += L"a/n";
    cTextLine::replaceBreakMarks(text);
    // Three characters "a/n" shrink to two, a letter and a line feed, so a million of them leave
    // two million characters.
    ASSERT_EQ(text.size(), 2 * marks);
    EXPECT_EQ(size_t(std::count(text.begin(), text.end(), L'\n')), marks);
    EXPECT_EQ(text.substr(text.size() - 4), L"a\na\n");
}

TEST_F(TextLines, EachLetterOfALineOfLettersStandsOnWholePixelsWhereverTheLineIs)
{
    begin();
    // A letter is drawn texel for pixel as a sprite is: its top-left corner on a
    // whole pixel, within half a pixel of where the pen put it. Scaled by 1.3 the
    // letters are 41.6 and 20.8 tall, so a whole line position alone leaves
    // their tops between pixels too.
    for (const wchar_t* position : {L"100,50", L"100.5,50.5", L"99.3,49.8", L"100.7,50.2"})
        for (const wchar_t* multiplier : {L"1", L"1.3"}) {
            SCOPED_TRACE(testing::Message() << "at " << Engine::wideToNarrow(position) << ", multiplier "
                                            << Engine::wideToNarrow(multiplier));
            cTextLine* text = letterLine({{L"String", L""}, {L"Font", L"fonts/ab.fnt"}, {L"SpaceWidth", L"10"},
                                          {L"LetterDistance", L"2"}, {L"Localized", L"0"},
                                          {L"position", position}, {L"Multiplier", multiplier}});
            text->setText(L"AB A");
            text->getWidth();
            const std::vector<cLetter*> letters = lettersOf(text);
            ASSERT_EQ(letters.size(), 3u);
            for (size_t i = 0; i < letters.size(); ++i) {
                // A letter's position is its centre, so half its size is taken off to reach the
                // corner that must fall on a whole pixel.
                const Vector2 corner = letters[i]->getPosition() - letters[i]->getSize() / 2.0f;
                EXPECT_NEAR(corner.x, std::round(corner.x), 1e-3) << "letter " << i;
                EXPECT_NEAR(corner.y, std::round(corner.y), 1e-3) << "letter " << i;
                EXPECT_NEAR(letters[i]->getPosition().y, text->getPosition().y, 0.5f + 1e-3) << "letter " << i;
            }
            discard(text);
        }
}

TEST_F(TextLines, LetterModeLooksTabsUpAndTranslatesOnce)
{
    // A translation of the translation must not take more letters than the line has.
    begin("", {{"KEY", "AB"}, {"AB", "ABABAB"}});
    cTextLine* text = letterLine({{L"String", L""}, {L"Localized", L"1"}, {L"LetterDistance", L"2"}});
    text->setText(L"KEY");
    EXPECT_EQ(text->getText(), L"AB");
    EXPECT_EQ(lettersOf(text).size(), 2u);
    // Two letters of 10 and one distance of 2. Had AB been looked up again, six letters would have
    // been laid out.
    EXPECT_EQ(text->getWidth(), 22.0f);
    text->setLocalized(false);
    text->setText(L"A\tB");
    EXPECT_EQ(text->getWidth(), 10.0f + 10.0f + 2 * 2.0f) << "the tab has no glyph and takes only the distance";
}

TEST_F(TextLines, RotateStringKeepsLatinRunsAndDigitsInOrder)
{
    // The string is turned round while runs of Latin letters and digits keep their inner order;
    // Hebrew letters are reversed one by one. Brackets swap places without being mirrored, so
    // "(a1)" becomes ")a1(".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"abc 123", L"123 abc"},
        {L"\x05E9\x05DC\x05D5\x05DD 2024", L"2024 \x05DD\x05D5\x05DC\x05E9"},
        {L"Hi!", L"!Hi"},
        {L"(a1)", L")a1("},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cTextLine::rotateString(c.first), c.second);
}

TEST_F(TextLines, RightToLeftReordersUnlessTheLineIgnoresIt)
{
    // The third number of a range is the index of its first glyph: ten digits take 0 to 9, the 27
    // Hebrew letters start at 10, 37 in total.
    putData("fonts/digits.fnt", fntFile({{0x30, 0x39, 0}, {0x5D0, 0x5EA, 10}}, COORDS(37, glyph(10, 32, 10))));
    begin("RightToLeftEnable=\"1\"");
    for (const wchar_t* ignore : {L"0", L"1"}) {
        cTextLine* text = line({{L"String", L"\x05D0 1"}, {L"Font", L"fonts/digits.fnt"}, {L"Localized", L"0"},
                                {L"Align", L"1"}, {L"IgnoreRightToLeft", ignore}});
        const std::vector<Float> xs = centresX(text);
        ASSERT_EQ(xs.size(), 2u);
        // Reordered, the digit comes first.
        const Float digit = ignore[0] == L'0' ? xs[0] : xs[1];
        // The line starts at x 0 and is left aligned. A digit in front has its centre at 5; behind
        // a letter and a space of 10 each it is at 25.
        EXPECT_EQ(digit, ignore[0] == L'0' ? 5.0f : 25.0f) << "IgnoreRightToLeft " << ignore;
    }
}

TEST_F(TextLines, TtfModeLoadsNothingAndTakesEveryCharacter)
{
    begin("TTFUsage=\"1\"");
    // Neither file exists, yet the load must succeed: in this mode the font and texture names are
    // not used. Without the switch, a missing font makes loadXML throw.
    cTextLine* text = line({{L"String", L"AB"}, {L"Font", L"fonts/none.fnt"}, {L"Texture", L"fonts/none.png"}});
    EXPECT_TRUE(text->isCharAvail(L'Z'));
    EXPECT_TRUE(text->isCharAvail(0x4E00));
    EXPECT_FALSE(resources->isResourceLoaded("fonts/none.fnt"));
    EXPECT_EQ(text->getText(), L"AB");
}

TEST_F(TextLines, CharacterAvailabilityFollowsTheFont)
{
    begin();
    cTextLine bare(nullptr);
    EXPECT_FALSE(bare.isCharAvail(L'A')) << "no font, no glyphs";
    cTextLine* text = line({{L"String", L""}});
    EXPECT_TRUE(text->isCharAvail(L'q'));
    // The underscore is 0x5F, in the gap between the font's two ranges, which end at 0x5A and
    // resume at 0x61.
    EXPECT_FALSE(text->isCharAvail(L'_'));
}

TEST_F(TextLines, AMissingFontFailsTheLoad)
{
    begin();
    try {
        line({{L"String", L"A"}, {L"Font", L"fonts/none.fnt"}});
        // Without this a load that throws nothing would pass unnoticed.
        FAIL() << "loaded";
    } catch (const cString&) {
        EXPECT_NE(getErrorCallStack().find("void cTextLine::loadXML(iXML* xml_doc)"), String::npos);
    }
}

TEST_F(TextLines, ACopyHoldsItsOwnFontAndTexture)
{
    begin();
    cTextLine* prototype = line({{L"String", L"AB"}, {L"position", L"10,10"}});
    cTextLine* copy = new cTextLine(*prototype);
    delete prototype;
    // With the prototype gone and the manager cleared, the copy depends on what it holds itself.
    // Marking it changed then forces a new layout, which has to read the glyph sizes again.
    resources->clearResources();
    EXPECT_EQ(copy->getText(), L"AB");
    copy->setChanged();
    EXPECT_EQ(copy->getSprites().size(), 2u);
    EXPECT_EQ(copy->getWidth(), 20.0f);
}

TEST_F(TextLines, TtfSpriteCoversTheControlPlacedByTheAlignment)
{
    begin("TTFUsage=\"1\"");
    // The left edge is the position less half, none or all of the width of 40, with the fraction
    // dropped: 80.6 becomes 80, 100.6 becomes 100 and 60.6 becomes 60. Vertically the control is
    // centred for each alignment: 50.6 − 10 = 40.6 becomes 40.
    const std::pair<const wchar_t*, Float> cases[] = {{L"0", 80.0f}, {L"1", 100.0f}, {L"2", 60.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Align " << c.first);
        cTextLine* text = line({{L"String", L"AB"}, {L"Align", c.first}, {L"size", L"40,20"},
                                {L"position", L"100.6,50.6"}, {L"Visible", L"1"}, {L"Color", L"FF0000"}});
        const iGraphics::sSprite& quad = text->getSprite();
        EXPECT_EQ(quad.corners[0].x, c.second);
        EXPECT_EQ(quad.corners[0].y, 40.0f);
        EXPECT_EQ(quad.corners[3].x, c.second + 40.0f);
        EXPECT_EQ(quad.corners[3].y, 60.0f);
        EXPECT_EQ(quad.u0, 0.0f);
        EXPECT_EQ(quad.v1, 1.0f);
        EXPECT_EQ(quad.corners[2].color, 0xFFFF0000u);
    }
}

TEST_F(TextLines, ALineOfLettersIsNotDrawnItselfButItsLettersAre)
{
    begin();
    cTextLine* text = letterLine({{L"String", L""}});
    text->setText(L"AB");
    text->show();
    // In letter mode the glyphs are drawn by the child letters, so the line itself stays off the
    // draw list while show and hide must still reach the children.
    EXPECT_FALSE(text->getInDrawList());
    ASSERT_EQ(lettersOf(text).size(), 2u);
    for (cLetter* letter : lettersOf(text))
        EXPECT_TRUE(letter->getInDrawList());
    text->hide();
    for (cLetter* letter : lettersOf(text))
        EXPECT_FALSE(letter->getInDrawList());
}
