// Text lines drawn in the shipped body font into a real 800×600 window and read
// back: a translated one and a bent one.
// Skipped where there is no display.

#include "unit/Ui/TextFixture.h"
#include "unit/support/WindowResourceScratch.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cTextLine.h"
#include "engine/config/cConstants.h"
#include "engine/config/cStringManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Engine;
using namespace TestSupport;

namespace {

using TextTest::shipped;

// Draws text lines into a real window and judges them by the pixels read back. Set-up copies the
// font files and a string table into the scratch data before the managers start, since the lines
// load from there. The helper text builds a line at (400, 300), and ink or box draws one frame and
// reads its middle. Tests compare two such frames, so the first line has to be deleted before the
// second is drawn.
class TextPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        // A skip in the base class only ends the base's own function, so this one must check for
        // it and leave before starting managers without a window.
        if (IsSkipped())
            return;
        for (const char* name : {"fonts/body.fnt", "fonts/body.png"})
            putData(name, shipped(name));
        putData("sys/strings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>\n"
                                   "<s><text>GREETING</text><translation>Hello, Мир</translation></s>\n"
                                   "</Strings>\n");
        startAll();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        strings = std::make_unique<cStringManager>();
        root->show();
    }

    void TearDown() override
    {
        // The views go first, while the string table, the constants and the base class's managers
        // still exist. With a skipped test the other two pointers are empty and resetting them
        // does nothing.
        root.reset();
        strings.reset();
        constants.reset();
        WindowResourceScratch::TearDown();
    }

    cTextLine* text(const wchar_t* _string, const wchar_t* _localized, ATTRIBUTE_MAP _more = {})
    {
        cTextLine* made = new cTextLine(root.get());
        // Inserting keeps keys that are already there, so the caller's attributes win over these.
        _more.insert({{L"Visible", L"1"},
                      {L"String", _string},
                      {L"Localized", _localized},
                      {L"Font", L"fonts/body.fnt"},
                      {L"Texture", L"fonts/body.png"},
                      {L"SpaceWidth", L"7"},
                      {L"position", L"400,300"},
                      {L"Color", L"FFFFFF"}});
        UiTest::FakeXML xml(std::move(_more));
        made->loadXML(&xml);
        return made;
    }

    // The box around the bright pixels of the frame's middle, and the top of
    // the ink in the column of the line's position.
    struct sInk {
        // The limits start inside out, so the first bright pixel sets them all. A frame without
        // ink leaves right below left, which the tests check before using the box.
        Int left = 800, right = -1, top = 600, bottom = -1;
        Int middleTop = 600;
    };
    sInk ink()
    {
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
        sInk found;
        for (Int y = 200; y < 400; ++y)
            for (Int x = 250; x < 550; ++x) {
                // Only the lowest byte of the pixel is tested; the text is white, so one channel
                // is enough. The threshold of 128 leaves out the faint edges of the glyphs.
                if ((pixel(x, y) & 0xFF) <= 128)
                    continue;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
                // An even number of glyphs puts the position between two of them, so a band of 17
                // columns, 392 to 408, is searched instead of one.
                if (std::abs(x - 400) <= 8)
                    found.middleTop = std::min(found.middleTop, y);
            }
        return found;
    }

    // The brightness of every pixel of the box around the line's centre.
    std::vector<int> box()
    {
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
        std::vector<int> values;
        for (Int y = 280; y < 320; ++y)
            for (Int x = 300; x < 500; ++x)
                values.push_back(int(pixel(x, y) & 0xFF));
        return values;
    }

    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cView> root = std::make_unique<cView>(nullptr);
};

} // namespace

TEST_F(TextPixels, ATranslatedTextShowsInTheBakedFont)
{
    cTextLine* translated = text(L"GREETING", L"1");
    const Float width = translated->getWidth();
    const std::vector<int> drawn = box();
    delete translated;
    cTextLine* plain = text(L"Hello, Мир", L"0");
    EXPECT_EQ(plain->getWidth(), width);
    EXPECT_EQ(box(), drawn) << "the key shows as its translation";

    // Ink lies within the line's width and nowhere else in the box.
    int ink = 0;
    for (Int y = 0; y < 40; ++y)
        for (Int x = 0; x < 200; ++x) {
            // The box was stored row by row, 200 values to a row, starting at pixel (300, 280).
            const int value = drawn[size_t(y) * 200 + x];
            const Float dx = std::fabs(Float(300 + x) + 0.5f - 400.0f);
            if (value > 128) {
                ++ink;
                EXPECT_LE(dx, width / 2.0f + 2.0f) << "ink at " << 300 + x << ", " << 280 + y;
            }
        }
    // Two blank frames would also be equal, so the test demands a fair amount of ink.
    EXPECT_GT(ink, 100);
    EXPECT_GT(width, 80.0f);
    EXPECT_LT(width, 160.0f);
}

TEST_F(TextPixels, ALineLoadedWithAnArcIsDrawnBentAboutItsPosition)
{
    cTextLine* flat = text(L"HHHHHHHH", L"0");
    const sInk straight = ink();
    delete flat;
    ASSERT_GT(straight.right, straight.left);
    EXPECT_NEAR((straight.left + straight.right) / 2.0, 400.0, 2.0);

    text(L"HHHHHHHH", L"0", {{L"ArcDistance", L"60"}});
    const sInk bent = ink();
    ASSERT_GT(bent.right, bent.left);
    EXPECT_NEAR((bent.left + bent.right) / 2.0, 400.0, 2.0) << "centred on the position";
    EXPECT_NEAR(bent.middleTop, straight.top, 2) << "the middle stays where the straight line stands";
    // A point 30 pixels along an arc of radius 60 drops by 60 × (1 − cos 0.5), about 7 pixels. The
    // bend also draws the ends inwards, so the ink gets narrower.
    EXPECT_GT(bent.bottom, straight.bottom + 5) << "the ends bend down";
    EXPECT_LT(bent.right - bent.left, straight.right - straight.left);
}
