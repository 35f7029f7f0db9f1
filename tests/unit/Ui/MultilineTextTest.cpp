// Multi-line texts: splitting at breaks, the vertical alignment, both wrapping
// styles (and that wrapping ends in a box narrower than a character), the
// rotation of the block, translation of the whole text and deferred rebuilds.

#include "unit/Ui/TextFixture.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/resources/cResourceManager.h"

using namespace Engine;
using namespace TextTest;

namespace {

// The block's children are built from a prototype line with fixed metrics, so a row's width is ten
// times its number of characters and expected places can be worked out by hand.
class MultilineTexts : public TextFixture {
protected:
    // Every glyph and the space are 10 pixels wide; rows 40 apart from (100, 100).
    cMultilineText* text(ATTRIBUTE_MAP _attributes)
    {
        // These attributes are shared by the tests; a caller passes only what its case is about.
        _attributes.emplace(L"Texture", L"fonts/t.png");
        _attributes.emplace(L"Font", L"fonts/uniform.fnt");
        _attributes.emplace(L"SpaceWidth", L"10");
        _attributes.emplace(L"position", L"100,100");
        _attributes.emplace(L"Localized", L"0");
        _attributes.emplace(L"Visible", L"1");
        _attributes.emplace(L"Enable", L"1");
        cMultilineText* made = new cMultilineText(root.get());
        // The fake node lives until the return, so the block must have taken over all it needs by
        // the end of loadXML. The block itself belongs to the root.
        UiTest::FakeXML xml(std::move(_attributes));
        made->loadXML(&xml);
        return made;
    }

    // Returns the texts in the order of the block's own list, which runs from the first row to the
    // last.
    static std::vector<std::wstring> rows(const cMultilineText* _text)
    {
        std::vector<std::wstring> found;
        for (cTextLine* line : _text->getLines())
            found.push_back(line->getText());
        return found;
    }

    static std::vector<Vector2> places(const cMultilineText* _text)
    {
        std::vector<Vector2> found;
        for (cTextLine* line : _text->getLines())
            found.push_back(line->getPosition());
        return found;
    }
};

} // namespace

TEST_F(MultilineTexts, SplitsAtBreaksAndAlignsTheBlockVertically)
{
    begin();
    struct Case {
        const wchar_t* string;
        const wchar_t* verticalAlign;
        std::vector<std::wstring> rows;
        std::vector<Float> ys;
    };
    // The box is 100 high around y 100, so it spans 50 to 150. Centred, two rows 40 apart lie at
    // 80 and 120. At the top the first is at 50 + 20 = 70, at the bottom the last at 150 - 20 =
    // 130. Alignments 3 and 7 start at the position itself and grow down. The two characters "/n"
    // break a row just as a real line feed does.
    const Case cases[] = {
        {L"", L"3", {}, {}},
        {L"ab/ncd", L"3", {L"ab", L"cd"}, {100, 140}},
        {L"ab\ncd", L"0", {L"ab", L"cd"}, {80, 120}},
        {L"ab/ncd", L"1", {L"ab", L"cd"}, {70, 110}},  // the first row half a row below the top
        {L"ab/ncd", L"2", {L"ab", L"cd"}, {90, 130}},  // the last row half a row above the bottom
        {L"ab/ncd", L"7", {L"ab", L"cd"}, {100, 140}},
        {L"ab/n", L"3", {L"ab"}, {100}},                // no empty last row
        {L"ab/n/ncd", L"3", {L"ab", L"", L"cd"}, {100, 140, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "VerticalAlign " << c.verticalAlign << ", " << c.rows.size() << " rows");
        cMultilineText* block = text({{L"String", c.string}, {L"VerticalAlign", c.verticalAlign}, {L"size", L"200,100"}});
        EXPECT_EQ(rows(block), c.rows);
        std::vector<Float> ys;
        for (const Vector2& p : places(block)) {
            ys.push_back(p.y);
            EXPECT_EQ(p.x, 100.0f);
        }
        EXPECT_EQ(ys, c.ys);
    }
}

TEST_F(MultilineTexts, WrapsAtSpacesOrAnywhere)
{
    begin();
    struct Case {
        // Style 0 breaks at spaces, style 1 between any two characters.
        const wchar_t* style;
        const wchar_t* width;
        const wchar_t* string;
        std::vector<std::wstring> rows;
    };
    // At 10 pixels a character, a width of 50 takes "ab cd" exactly. With style 1 and width 30,
    // "ab    cd" first gives "ab " and the rest loses its leading spaces, leaving "cd". A row
    // takes at least one character even when the width is 5 or negative, and that is what makes
    // the loop end.
    const Case cases[] = {
        {L"0", L"30", L"abcdefgh", {L"abcdefgh"}},          // a long word keeps its row
        {L"1", L"30", L"abcdefgh", {L"abc", L"def", L"gh"}}, // or is broken by halving
        {L"0", L"50", L"ab cd ef", {L"ab cd", L"ef"}},
        {L"1", L"50", L"ab cd ef", {L"ab cd", L"ef"}},
        {L"0", L"50", L"ab cd ef gh", {L"ab cd", L"ef gh"}},
        {L"0", L"30", L" abcdef", {L" abcdef", L""}},     // a leading space: the rest gets a row, then stop
        {L"1", L"30", L"ab    cd", {L"ab ", L"cd"}},       // continuation rows are trimmed
        {L"1", L"5", L"abc", {L"a", L"b", L"c"}},          // narrower than a glyph: one per row
        {L"1", L"5", L"a   ", {L"a", L" ", L" ", L" "}},  // a rest of spaces is not trimmed away
        {L"1", L"-10", L"ab", {L"a", L"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", width " << c.width << ", "
                                        << std::string(c.string, c.string + wcslen(c.string)));
        std::wstring size = std::wstring(c.width) + L",100";
        cMultilineText* block = text({{L"String", c.string}, {L"WrapText", L"1"}, {L"WrapStyle", c.style},
                                      {L"size", size.c_str()}});
        EXPECT_EQ(rows(block), c.rows);
        // No vertical alignment is given, so the first row sits at the position and the others
        // follow 40 apart.
        Float y = 100.0f;
        for (const Vector2& p : places(block)) {
            EXPECT_EQ(p.y, y);
            y += 40.0f;
        }
    }
    // Without WrapText the width has no say: 80 pixels of text stay one row in a box of 10.
    cMultilineText* unwrapped = text({{L"String", L"ab cd ef"}, {L"size", L"10,100"}});
    EXPECT_EQ(rows(unwrapped), std::vector<std::wstring>{L"ab cd ef"});
}

// A damaged layout's text of a million line-break marks or wrapped words made
// a row for each, and the game never came back: a box makes at most the rows
// it can show, of the text's first characters.
TEST_F(MultilineTexts, AHugeTextMakesNoMoreRowsThanABoxShows)
{
    begin();
    // The bound is taken from the class, so the expected counts follow if it is changed.
    const size_t most = cMultilineText::kMostRows;
    const auto repeated = [](const wchar_t* _unit, size_t _times) {
        WString made;
        for (size_t i = 0; i < _times; ++i)
            made += _unit;
        return made;
    };
    // Five characters fit the width of 50. In the last case the letters fall into rows "ababa" and
    // "babab" by turns, so the row compared near the end is "ababa" only while the bound is even.
    // The first case ends in a break, which adds no empty row, so one mark less than the bound
    // gives one row less.
    const struct {
        WString string;
        const wchar_t* style;
        size_t rows;
        const wchar_t* row;
        const char* what;
    } cases[] = {
        {repeated(L"ab/n", most - 1), L"", most - 1, L"ab", "a text of fewer marks than the bound"},
        {repeated(L"ab/n", most + 44), L"", most, L"ab", "some marks more than the bound"},
        {repeated(L"ab/n", 1000000), L"", most, L"ab", "a million marks"},
        {repeated(L"ab\n", 1000000), L"", most, L"ab", "a million line feeds"},
        {repeated(L"ab ", 1000000), L"0", most, L"ab ab", "a million words wrapped at spaces"},
        {repeated(L"ab ", 1000000), L"1", most, L"ab ab", "a million words wrapped anywhere"},
        {repeated(L"ab", 1000000), L"1", most, L"ababa", "a million letters wrapped anywhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATTRIBUTE_MAP attributes{{L"String", c.string}, {L"size", L"50,100"}};
        // An empty style stands for a text without wrapping, whose rows come from its breaks
        // alone.
        if (*c.style) {
            attributes.emplace(L"WrapText", L"1");
            attributes.emplace(L"WrapStyle", c.style);
        }
        const std::vector<std::wstring> made = rows(text(std::move(attributes)));
        // Stops the case on a wrong count, because the row before the last is taken by index
        // below.
        ASSERT_EQ(made.size(), c.rows);
        EXPECT_EQ(made.front(), c.row);
        // The last row is left out of the comparison, as it may hold what remained of the text
        // when the bound was reached.
        EXPECT_EQ(made[c.rows - 2], c.row);
        EXPECT_LE(made.back().size(), cMultilineText::kMostCharacters) << "the last row holds the text's rest";
    }
}

TEST_F(MultilineTexts, ARotatedPrototypeTurnsTheBlockAboutThePosition)
{
    begin();
    // Unrotated, the rows would lie at (100, 100) and (100, 140). The first is the centre of the
    // turn and stays; the second's offset of (0, 40) becomes (40, 0). The tolerance takes up the
    // rounding of sine and cosine.
    cMultilineText* block = text({{L"String", L"ab/ncd"}, {L"angle", L"90"}});
    const std::vector<Vector2> at = places(block);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x, 100.0f, 1e-4);
    EXPECT_NEAR(at[0].y, 100.0f, 1e-4);
    EXPECT_NEAR(at[1].x, 140.0f, 1e-4);
    EXPECT_NEAR(at[1].y, 100.0f, 1e-4);
    for (cTextLine* line : block->getLines())
        EXPECT_EQ(line->cControl::getAngle(), 90.0f);
}

TEST_F(MultilineTexts, AlphaReachesEveryRowAndColourComesFromThePrototype)
{
    begin();
    // The colour's alpha byte, 0x80, does not reach the rows: they show FF from the block, whose
    // own alpha is 1.
    cMultilineText* block = text({{L"String", L"ab/ncd"}, {L"Color", L"8000FF00"}});
    for (cTextLine* line : block->getLines())
        EXPECT_EQ(line->getColor().toARGB(), 0xFF00FF00u) << "the rows take the block's alpha";
    // One row is moved away from the others, then the block is given the value it already has. A
    // setter that returned early on an equal value would leave this row at 0.25.
    block->getLines().front()->setAlpha(0.25f);
    block->setAlpha(1.0f);
    for (cTextLine* line : block->getLines())
        EXPECT_EQ(line->getAlpha(), 1.0f) << "also when the block's alpha does not change";
    block->setAlpha(0.5f);
    for (cTextLine* line : block->getLines())
        EXPECT_EQ(line->getAlpha(), 0.5f);
}

TEST_F(MultilineTexts, RebuildsOnlyForANewTextAndDefersWhenAsked)
{
    begin();
    cMultilineText* block = text({{L"String", L"ab/ncd"}});
    // This copies pointers, so the comparisons below ask whether the very same row objects are
    // still there, not whether the texts match.
    const std::list<cTextLine*> before = block->getLines();
    block->setText(block->getText(), true);
    EXPECT_EQ(block->getLines(), before) << "the same text keeps its rows";
    // The second argument chooses when the rows are rebuilt: true does it within the call, false
    // leaves it to the next process.
    block->setText(L"xy", false);
    EXPECT_EQ(block->getLines(), before) << "not before the next process";
    // Building at once also replaces the text still waiting from the call above. The old rows are
    // out of the draw list now but not yet deleted, so they may be read here and not after a frame
    // has run.
    block->setText(L"xy/nzz", true);
    for (cTextLine* old : before)
        EXPECT_FALSE(old->getInDrawList()) << "a replaced row is not drawn beside the new ones";
    block->setText(L"xy", false);
    UiTest::runFrame(timer, 0.02f);
    EXPECT_EQ(rows(block), std::vector<std::wstring>{L"xy"});
    // The old rows are gone after the frame: the prototype and one row are left.
    EXPECT_EQ(block->getChildren().size(), 2u);
    EXPECT_FALSE(block->getInDrawList()) << "the block itself is never drawn";
}

TEST_F(MultilineTexts, TranslatesTheWholeTextOnceFromTheTextChild)
{
    putData("ui/screen.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Screen>\n"
            "  <Block Texture=\"fonts/t.png\" Font=\"fonts/uniform.fnt\" position=\"100,100\" String=\"unused\">"
            "<Text>STORY</Text></Block>\n</Screen>\n");
    // The second entry catches a second translation: if each row were looked up again, "ab" would
    // turn into "zz". The Text child wins over the String attribute, which is why "unused" does
    // not appear.
    begin("", {{"STORY", "ab/ncd"}, {"ab", "zz"}});
    iXML* document = resources->getXML("ui/screen.xml");
    iXML* node = nullptr;
    ASSERT_TRUE(document->get("Block", node));
    cMultilineText* block = new cMultilineText(root.get());
    block->loadXML(node);
    EXPECT_EQ(rows(block), (std::vector<std::wstring>{L"ab", L"cd"}));
    EXPECT_EQ(block->getText(), L"ab\ncd") << "the translation replaces the text";

    // The copy builds rows of its own from text that is already translated, and must not send it
    // through the translation again.
    cMultilineText copy(*block);
    EXPECT_EQ(rows(&copy), (std::vector<std::wstring>{L"ab", L"cd"}));
}
