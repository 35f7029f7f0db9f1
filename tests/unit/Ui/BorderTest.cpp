// Nine-slice borders (pieces, tiling, outset, mirroring, turning) and the
// decorations that borders and screen backgrounds build from their layouts.

#include "unit/Ui/DialogFixture.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cBack.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/resources/cResourceManager.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace DialogTest;

namespace {

struct sQuad {
    Float left, top, right, bottom;
    Float u0, v0, u1, v1;
};

sQuad quadOf(const iGraphics::sSprite& _s)
{
    return {_s.corners[0].x, _s.corners[0].y, _s.corners[3].x, _s.corners[3].y, _s.u0, _s.v0, _s.u1, _s.v1};
}

void expectQuad(const iGraphics::sSprite& _s, const sQuad& _want)
{
    const sQuad have = quadOf(_s);
    EXPECT_NEAR(have.left, _want.left, 1e-4);
    EXPECT_NEAR(have.top, _want.top, 1e-4);
    EXPECT_NEAR(have.right, _want.right, 1e-4);
    EXPECT_NEAR(have.bottom, _want.bottom, 1e-4);
    EXPECT_NEAR(have.u0, _want.u0, 1e-5);
    EXPECT_NEAR(have.v0, _want.v0, 1e-5);
    EXPECT_NEAR(have.u1, _want.u1, 1e-5);
    EXPECT_NEAR(have.v1, _want.v1, 1e-5);
}

constexpr Float k = 1.0f / 31.0f; // one texel of the 32 × 32 panel

class Borders : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        putData("ui/panel.png", TestSupport::pngFile(TestSupport::solid(32, 32, 0xFFFFFFFF)));
        putData("ui/dot.png", TestSupport::pngFile(TestSupport::solid(1, 1, 0xFFFFFFFF)));
    }

    // A border under the root at (100, 100), 64 × 48 unless the attributes say otherwise.
    cBorder* border(ATTRIBUTE_MAP _attributes)
    {
        _attributes.emplace(L"position", L"100,100");
        _attributes.emplace(L"size", L"64,48");
        _attributes.emplace(L"Visible", L"1");
        cBorder* made = new cBorder(root.get());
        UiTest::FakeXML xml(std::move(_attributes));
        made->loadXML(&xml);
        return made;
    }

    // A layout document of the data folder; put before `begin`.
    void putLayout(const std::string& _path, const std::string& _body)
    {
        putData(_path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + _body);
    }
    static iXML* document(const std::string& _path) { return cResourceManager::getInstance()->getXML(_path); }
};

} // namespace

TEST_F(Borders, WithoutSlicesOnlyTheMiddleCoversTheWholeRectangle)
{
    begin();
    cBorder* b = border({{L"Picture", L"ui/panel.png"}});
    ASSERT_EQ(b->getSprites().size(), 1u);
    expectQuad(b->getSprites()[0], {68, 76, 132, 124, 0, 0, 1, 1});
    EXPECT_EQ(b->getTextureSize(), Vector2(32, 32));
}

TEST_F(Borders, NinePiecesInTheirOrderWithCornersAtTheirOwnSize)
{
    begin();
    cBorder* b = border({{L"Picture", L"ui/panel.png"}, {L"sliceTopLeft", L"8,6"}, {L"sliceBottomRight", L"4,2"}});
    const auto& s = b->getSprites();
    ASSERT_EQ(s.size(), 9u);
    // Top-left, top-right, top, bottom-left, left, bottom-right, right, bottom, middle.
    const sQuad want[9] = {
        {68, 76, 76, 82, 0, 0, 8 * k, 6 * k},
        {128, 76, 132, 82, 27 * k, 0, 1, 6 * k},
        {76, 76, 128, 82, 8 * k, 0, 27 * k, 6 * k},
        {68, 122, 76, 124, 0, 29 * k, 8 * k, 1},
        {68, 82, 76, 122, 0, 6 * k, 8 * k, 29 * k},
        {128, 122, 132, 124, 27 * k, 29 * k, 1, 1},
        {128, 82, 132, 122, 27 * k, 6 * k, 1, 29 * k},
        {76, 122, 128, 124, 8 * k, 29 * k, 27 * k, 1},
        {76, 82, 128, 122, 8 * k, 6 * k, 27 * k, 29 * k},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        expectQuad(s[i], want[i]);
    }
}

TEST_F(Borders, PiecesAreLeftOutByTheirSlicesAndTilesCutAtTheEnd)
{
    begin();
    struct Case {
        const wchar_t* slices;
        const wchar_t* size;
        const wchar_t* tiles;
        size_t sprites;
    };
    const Case cases[] = {
        // No left or right column: both top and both bottom corners stay, zero wide.
        {L"0,8", L"64,48", L"", 7},
        // The top edge is 40 wide and its tile 15: three tiles instead of one sprite.
        {L"8,8", L"56,48", L"tileTop", 11},
        // A tiled middle without width gives no tile.
        {L"8,8", L"16,48", L"tileMiddle", 8},
        // Tiles of 15 × 15 over a middle of 32 × 32: nine.
        {L"8,8", L"48,48", L"tileMiddle", 17},
        // A middle of a million tiles (a damaged size) is stretched, not cut.
        {L"8,8", L"4000000,48", L"tileMiddle", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slices << " " << c.size << " " << c.tiles);
        ATTRIBUTE_MAP attributes{{L"Picture", L"ui/panel.png"}, {L"sliceTopLeft", c.slices},
                                 {L"sliceBottomRight", c.slices}, {L"size", c.size}};
        if (*c.tiles)
            attributes.emplace(c.tiles, L"1");
        EXPECT_EQ(border(attributes)->getSprites().size(), c.sprites);
    }
}

TEST_F(Borders, TilesShowExactlyTheirPieceAndALastTileOnlyItsStart)
{
    begin();
    cBorder* b = border({{L"Picture", L"ui/panel.png"}, {L"sliceTopLeft", L"8,8"}, {L"sliceBottomRight", L"8,8"},
                         {L"size", L"56,48"}, {L"tileTop", L"1"}, {L"tileMiddle", L"1"}});
    const auto& s = b->getSprites();
    ASSERT_EQ(s.size(), 19u);
    // Left edge of the rectangle at 72: the top edge runs from 80 to 120. Its
    // piece runs from texel 8 to 23: every tile ends where the piece ends, never
    // on texel 24, where the corner beside it begins.
    expectQuad(s[2], {80, 76, 95, 84, 8 * k, 0, 23 * k, 8 * k});
    expectQuad(s[3], {95, 76, 110, 84, 8 * k, 0, 23 * k, 8 * k});
    expectQuad(s[4], {110, 76, 120, 84, 8 * k, 0, 18 * k, 8 * k});
    // The middle, 40 × 32, column by column: the same in both directions.
    expectQuad(s[10], {80, 84, 95, 99, 8 * k, 8 * k, 23 * k, 23 * k});
    expectQuad(s[11], {80, 99, 95, 114, 8 * k, 8 * k, 23 * k, 23 * k});
    expectQuad(s[12], {80, 114, 95, 116, 8 * k, 8 * k, 23 * k, 10 * k});
    expectQuad(s[18], {110, 114, 120, 116, 8 * k, 8 * k, 18 * k, 10 * k});
    for (const auto& sprite : s)
        EXPECT_LE(std::max(sprite.u1, sprite.v1), 1.0f);
}

TEST_F(Borders, OutsetWidensTheFrameAndMirroringSwapsThePieces)
{
    begin();
    cBorder* wide = border({{L"Picture", L"ui/panel.png"}, {L"sliceTopLeft", L"8,8"}, {L"sliceBottomRight", L"8,8"},
                            {L"outset", L"4,3"}});
    expectQuad(wide->getSprites()[0], {64, 73, 72, 81, 0, 0, 8 * k, 8 * k});
    expectQuad(wide->getSprites()[8], {72, 81, 128, 119, 8 * k, 8 * k, 23 * k, 23 * k});

    // The texture's top-left corner is drawn mirrored into the top-right place.
    cBorder* mirrored = border({{L"Picture", L"ui/panel.png"}, {L"sliceTopLeft", L"8,8"},
                                {L"sliceBottomRight", L"4,4"}, {L"InverceX", L"1"}});
    expectQuad(mirrored->getSprites()[0], {128, 76, 132, 84, 8 * k, 0, 0, 8 * k});
    expectQuad(mirrored->getSprites()[1], {68, 76, 76, 84, 1, 0, 27 * k, 8 * k});

    cBorder* both = border({{L"Picture", L"ui/panel.png"}, {L"sliceTopLeft", L"8,8"}, {L"sliceBottomRight", L"4,4"},
                            {L"InverceX", L"1"}, {L"InverceY", L"1"}});
    expectQuad(both->getSprites()[0], {128, 120, 132, 124, 8 * k, 8 * k, 0, 0});
}

TEST_F(Borders, NoPictureStretchesEveryPieceWithoutTextureCoordinates)
{
    begin();
    // Tiling without a picture would cut the middle into one sprite per pixel.
    cBorder* bare = border({{L"sliceTopLeft", L"8,8"}, {L"sliceBottomRight", L"8,8"}, {L"tileMiddle", L"1"},
                            {L"tileTop", L"1"}});
    ASSERT_EQ(bare->getSprites().size(), 9u);
    for (const auto& sprite : bare->getSprites()) {
        EXPECT_EQ(sprite.u0, 0.0f);
        EXPECT_EQ(sprite.v1, 0.0f);
    }
    EXPECT_EQ(bare->getTextureSize(), Vector2(0, 0));

    // Slices past a one-texel picture leave tiles without size: stretched, finite.
    cBorder* dot = border({{L"Picture", L"ui/dot.png"}, {L"sliceTopLeft", L"8,8"}, {L"sliceBottomRight", L"8,8"},
                           {L"tileMiddle", L"1"}, {L"tileLeft", L"1"}});
    ASSERT_EQ(dot->getSprites().size(), 9u);
    for (const auto& sprite : dot->getSprites())
        for (Float v : {sprite.u0, sprite.v0, sprite.u1, sprite.v1})
            EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Borders, ATurnedBorderTurnsAboutItsPosition)
{
    begin();
    cBorder* b = border({{L"Picture", L"ui/panel.png"}, {L"angle", L"90"}, {L"alpha", L"0.5"}});
    const auto& quad = b->getSprites().at(0);
    // The top-left corner (−32, −24) from the centre turns to (−24, 32).
    EXPECT_NEAR(quad.corners[0].x, 76.0f, 1e-3);
    EXPECT_NEAR(quad.corners[0].y, 132.0f, 1e-3);
    EXPECT_EQ(quad.corners[0].color >> 24, 0x80u);
}

TEST_F(Borders, BackgroundChildrenBecomePicturesOrBordersByGridAndSlices)
{
    putLayout("ui/back.xml", R"(<Screen Visible="1" Enable="1">
  <Background>
    <A Picture="ui/panel.png" anim_columns="4" anim_rows="2" sliceTopLeft="8,8"/>
    <B Picture="ui/panel.png" sliceTopLeft="8,8"/>
    <C Picture="ui/panel.png" sliceTopLeft="0.5,0.5"/>
    <D Picture="ui/panel.png" anim_columns="4" sliceBottomRight="0,3"/>
  </Background>
  <BackText><T Texture="fonts/t.png" Font="fonts/box.fnt" String="AB"/></BackText>
  <BackMultitext><M Texture="fonts/t.png" Font="fonts/box.fnt" String="A/nB"/></BackMultitext>
  <BackPyro><P LiveTime="2"/></BackPyro>
</Screen>)");
    putLayout("ui/empty.xml", "<Screen/>");
    begin();
    iXML* layout = document("ui/back.xml");
    cBack* back = new cBack(root.get());
    back->loadXML(layout);

    std::map<Float, cView*> byColumns;
    int borders = 0, pictures = 0, lines = 0, texts = 0;
    cPyroEffect* effect = nullptr;
    for (cView* child : back->getChildren()) {
        if (dynamic_cast<cBorder*>(child))
            ++borders;
        else if (dynamic_cast<cPyroEffect*>(child))
            effect = static_cast<cPyroEffect*>(child);
        else if (dynamic_cast<cTextLine*>(child))
            ++lines;
        else if (dynamic_cast<cMultilineText*>(child))
            ++texts;
        else if (dynamic_cast<cPicture*>(child))
            ++pictures;
    }
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(borders, 2);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(texts, 1);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isStarted());
    EXPECT_EQ(effect->getLiveTime(), 2.0f);

    // A node without decorations creates nothing; loading again adds a second set.
    cBack* empty = new cBack(root.get());
    empty->loadXML(document("ui/empty.xml"));
    EXPECT_TRUE(empty->getChildren().empty());
    back->loadXML(layout);
    EXPECT_EQ(back->getChildren().size(), 14u);
}

TEST_F(Borders, ABorderBuildsTheSameDecorationsAsItsChildren)
{
    putLayout("ui/panel.xml", R"(<Panel Picture="ui/panel.png" sliceTopLeft="8,8">
  <Background><Inner Picture="ui/panel.png" sliceBottomRight="2,2"/></Background>
  <BackText><T Texture="fonts/t.png" Font="fonts/box.fnt" String="AB"/></BackText>
</Panel>)");
    begin();
    cBorder* panel = new cBorder(root.get());
    panel->loadXML(document("ui/panel.xml"));
    ASSERT_EQ(panel->getChildren().size(), 2u);
    int borders = 0;
    for (cView* child : panel->getChildren())
        borders += dynamic_cast<cBorder*>(child) != nullptr;
    EXPECT_EQ(borders, 1);
    EXPECT_EQ(panel->getSliceTopLeft(), Vector2(8, 8));
}
