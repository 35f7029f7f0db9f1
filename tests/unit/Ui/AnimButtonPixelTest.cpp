// The shipped button picture drawn into a real window over a white backdrop and
// read back: at the drawn size and stretched, the rounded top-left corner fades
// from the backdrop into the outline, and no row or column of the corner repeats
// its neighbour (a picture stretched point by point copies its texels into
// steps). Skipped where there is no display.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/WindowResourceScratch.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace Engine;
using namespace TestSupport;

namespace {

// The outline round every button, which the corner's edge blends into.
constexpr int kOutline[3] = {0x24, 0x16, 0x2E};

int pixelChannel(ULong argb, int n) { return int((argb >> (16 - 8 * n)) & 0xFF); }

// A pixel part way between the white backdrop and the outline, as a smooth edge
// leaves where the outline covers only part of the pixel.
bool blendOfBackdropAndOutline(ULong argb)
{
    const double t = double(255 - pixelChannel(argb, 1)) / double(255 - kOutline[1]);
    if (t < 0.15 || t > 0.85)
        return false;
    for (int n = 0; n < 3; ++n)
        if (std::abs(pixelChannel(argb, n) - int(255 - t * (255 - kOutline[n]) + 0.5)) > 14)
            return false;
    return true;
}

class AnimButtonPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        if (IsSkipped())
            return;
        std::ifstream shipped(std::string(SHIPPED_DATA_DIR) + "/ui/button.png", std::ios::binary);
        std::ostringstream bytes;
        bytes << shipped.rdbuf();
        ASSERT_FALSE(bytes.str().empty());
        putData("ui/button.png", bytes.str());
        putData("ui/white.png", pngFile(solid(4, 4, 0xFFFFFFFF)));
        startAll();
    }

    void TearDown() override
    {
        if (root)
            discard(root);
        cScavenger::freeAll();
        EXPECT_TRUE(UI::getDrawList().empty());
        EXPECT_TRUE(cButtonPrototype::getButtonList().empty());
        WindowResourceScratch::TearDown();
    }

    // A white backdrop and over it the button at the size, freshly made.
    void drawButton(int width, int height)
    {
        if (root)
            discard(root);
        cScavenger::freeAll();
        root = new cView(nullptr);
        root->show();
        root->enable();
        UiTest::FakeXML back({{L"Visible", L"1"}, {L"Picture", L"ui/white.png"}, {L"position", L"400,300"},
                              {L"size", L"800,600"}, {L"deep", L"1"}});
        (new cPicture(root))->loadXML(&back);
        const std::wstring size = std::to_wstring(width) + L"," + std::to_wstring(height);
        UiTest::FakeXML button({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"Picture", L"ui/button.png"},
                                {L"anim_columns", L"4"}, {L"anim_rows", L"1"}, {L"frames_count", L"4"},
                                {L"frame_normal", L"0"}, {L"frame_hover", L"1"}, {L"frame_pressed", L"2"},
                                {L"frame_disabled", L"3"}, {L"position", L"400,300"}, {L"size", size},
                                {L"deep", L"5"}});
        (new cAnimButton(root))->loadXML(&button);
        UiTest::runFrame(timer, 0.02f);
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
    }

    UiTest::StepTimer timer;
    cView* root = nullptr;
};

} // namespace

TEST_F(AnimButtonPixels, TheRoundedCornerIsSmoothAtEverySize)
{
    // The size the picture is drawn at, and sizes the layouts stretch it to.
    for (auto [width, height] : {std::pair{140, 44}, std::pair{220, 48}, std::pair{280, 88}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        drawButton(width, height);
        const int left = 400 - width / 2;
        const int top = 300 - height / 2;
        const int box = 12;

        EXPECT_TRUE(nearRgb(pixel(left, top), 0xFFFFFF, 8)) << "the corner is cut off: " << std::hex << pixel(left, top);
        int blends = 0;
        for (int y = top; y < top + box; ++y)
            for (int x = left; x < left + box; ++x)
                blends += blendOfBackdropAndOutline(pixel(x, y)) ? 1 : 0;
        EXPECT_GE(blends, 4) << "the corner's edge has no pixels between the backdrop and the outline";

        int repeatedRows = 0;
        int repeatedColumns = 0;
        // Lines of (almost) backdrop alone beyond the corner's curve are alike at any sampling.
        auto showsButton = [this](int x, int y) { return !nearRgb(pixel(x, y), 0xFFFFFF, 8); };
        for (int n = 1; n < box; ++n) {
            bool sameRow = true;
            bool sameColumn = true;
            bool rowShowsButton = false;
            bool columnShowsButton = false;
            for (int m = 0; m < box; ++m) {
                sameRow = sameRow && pixel(left + m, top + n) == pixel(left + m, top + n - 1);
                sameColumn = sameColumn && pixel(left + n, top + m) == pixel(left + n - 1, top + m);
                rowShowsButton = rowShowsButton || showsButton(left + m, top + n);
                columnShowsButton = columnShowsButton || showsButton(left + n, top + m);
            }
            repeatedRows += sameRow && rowShowsButton ? 1 : 0;
            repeatedColumns += sameColumn && columnShowsButton ? 1 : 0;
        }
        EXPECT_EQ(repeatedRows, 0) << "rows of the corner are copies: it is drawn in steps";
        EXPECT_EQ(repeatedColumns, 0) << "columns of the corner are copies: it is drawn in steps";
    }
}
