// A translated text drawn in the shipped body font into a real 800×600 window
// and read back. Skipped where there is no display.

#include "unit/Ui/TextFixture.h"
#include "unit/support/WindowResourceScratch.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cTextLine.h"
#include "engine/config/cConstants.h"
#include "engine/config/cStringManager.h"

#include <cmath>

using namespace Engine;
using namespace TestSupport;

namespace {

using TextTest::shipped;

class TextPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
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
        root.reset();
        strings.reset();
        constants.reset();
        WindowResourceScratch::TearDown();
    }

    cTextLine* text(const wchar_t* _string, const wchar_t* _localized)
    {
        cTextLine* made = new cTextLine(root.get());
        UiTest::FakeXML xml({{L"Visible", L"1"},
                             {L"String", _string},
                             {L"Localized", _localized},
                             {L"Font", L"fonts/body.fnt"},
                             {L"Texture", L"fonts/body.png"},
                             {L"SpaceWidth", L"7"},
                             {L"position", L"400,300"},
                             {L"Color", L"FFFFFF"}});
        made->loadXML(&xml);
        return made;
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
            const int value = drawn[size_t(y) * 200 + x];
            const Float dx = std::fabs(Float(300 + x) + 0.5f - 400.0f);
            if (value > 128) {
                ++ink;
                EXPECT_LE(dx, width / 2.0f + 2.0f) << "ink at " << 300 + x << ", " << 280 + y;
            }
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(width, 80.0f);
    EXPECT_LT(width, 160.0f);
}
