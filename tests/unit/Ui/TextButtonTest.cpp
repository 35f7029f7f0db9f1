// Text buttons: the caption's place and depth, its restyling per state, the
// wave of its letters while the button is hovered, its text and its alpha.

#include "unit/Ui/DialogFixture.h"

#include "engine/Ui/cTextAnimButton.h"

#include <cmath>
#include <cwchar>

using namespace Engine;
using namespace DialogTest;

namespace {

// Loads text buttons from attributes built in memory, then steps frames of known length and
// measures where the caption's letters stand. A test hands button() only the attributes it cares
// about, and the helper fills in the rest. Wave tests follow one pattern: begin(), make a button,
// move the pointer, run a frame, read lifts(). Whether the button has UseTextPosition matters
// throughout, because without it a change of state places the caption again and resets its
// letters. The state tests skip the pointer and either call setState() or look at the button
// straight after loading.
class TextButtons : public DialogFixture {
protected:
    // A 80 × 40 button at (100, 200), depth 5, whose caption reads "ABC" in the
    // box font and moves its letters 10 units at 100 units a second.
    cTextAnimButton* button(ATTRIBUTE_MAP _caption = {}, ATTRIBUTE_MAP _button = {})
    {
        // emplace() leaves an existing key alone, so whatever the test passed in wins over these
        // defaults.
        _caption.emplace(L"Texture", L"fonts/t.png");
        _caption.emplace(L"Font", L"fonts/box.fnt");
        _caption.emplace(L"String", L"ABC");
        _caption.emplace(L"Localized", L"0");
        _caption.emplace(L"position", L"0,0");
        _caption.emplace(L"Offset", L"10");
        _caption.emplace(L"Speed", L"100");
        _caption.emplace(L"Visible", L"1");
        _caption.emplace(L"Enable", L"1");
        _button.emplace(L"position", L"100,200");
        _button.emplace(L"size", L"80,40");
        _button.emplace(L"deep", L"5");
        _button.emplace(L"Visible", L"1");
        _button.emplace(L"Enable", L"1");
        // The fixture owns the caption's node and the tree gets only a raw pointer to it, so it
        // has to be made before the tree. The next call to button() replaces it.
        captionXml = std::make_unique<UiTest::FakeXML>(std::move(_caption));
        UiTest::TreeXML xml(std::move(_button), {{"Text", captionXml.get()}});
        cTextAnimButton* made = new cTextAnimButton(root.get());
        made->loadXML(&xml);
        return made;
    }

    // Each glyph's centre height less the line's.
    static std::vector<Float> lifts(cTextAnimButton* _button)
    {
        // Corners 1 and 2 lie diagonally opposite, so the mean of their heights is the glyph's
        // centre. Subtracting the caption's own y makes the result independent of where the button
        // stands.
        std::vector<Float> out;
        auto* caption = _button->getCaption();
        for (const auto& quad : caption->getSprites())
            out.push_back((quad.corners[1].y + quad.corners[2].y) / 2.0f - caption->getPosition().y);
        return out;
    }

    std::unique_ptr<UiTest::FakeXML> captionXml;
};

} // namespace

TEST_F(TextButtons, CaptionSitsOnTheButtonInFrontOfIt)
{
    begin();
    cTextAnimButton* b = button();
    EXPECT_EQ(b->getCaption()->getPosition(), Vector2(100, 200));
    // One more than the button's depth of 5.
    EXPECT_EQ(b->getCaption()->getDeep(), 6.0f);
    EXPECT_EQ(b->getType(), 4u);

    cTextAnimButton* own = button({{L"position", L"30,40"}}, {{L"UseTextPosition", L"1"}});
    EXPECT_EQ(own->getCaption()->getPosition(), Vector2(30, 40));
}

TEST_F(TextButtons, HoveredLettersWaveUpAndDownAndComeBackWithoutOvershooting)
{
    begin();
    // With its own position the caption is not placed again on a change of state,
    // so nothing rebuilds it and the way back is a wave too.
    cTextAnimButton* b = button({}, {{L"UseTextPosition", L"1"}});
    frame();
    EXPECT_EQ(lifts(b), (std::vector<Float>{0, 0, 0}));
    pointAt(Vector2(100, 200));
    // 100 units a second for 0.04 seconds is 4 units, and neighbouring letters move in opposite
    // directions.
    frame(0.04f);
    EXPECT_EQ(b->getState(), BS_HOVER);
    EXPECT_EQ(lifts(b), (std::vector<Float>{4, -4, 4}));
    frame(0.04f);
    EXPECT_EQ(lifts(b), (std::vector<Float>{8, -8, 8}));
    // The next step of 4 would pass the target: the letters stop on it.
    frame(0.04f);
    EXPECT_EQ(lifts(b), (std::vector<Float>{10, -10, 10}));
    // The frame that reaches the target still counts as moving; the flag drops in the next one,
    // which finds nothing left to move.
    EXPECT_TRUE(b->getCaption()->moving);
    frame(0.04f);
    EXPECT_FALSE(b->getCaption()->moving);

    pointAt(Vector2(0, 0));
    // The way back runs at the same speed: 0.05 seconds take 5 of the 10 units, the second frame
    // takes the rest and the third clears the flag.
    frame(0.05f);
    EXPECT_EQ(lifts(b), (std::vector<Float>{5, -5, 5}));
    frame(0.05f);
    frame(0.05f);
    EXPECT_EQ(lifts(b), (std::vector<Float>{0, 0, 0}));
    EXPECT_FALSE(b->getCaption()->moving);
}

TEST_F(TextButtons, PlacingTheCaptionForAStatePutsItsLettersBackOnTheLine)
{
    begin();
    cTextAnimButton* b = button();
    pointAt(Vector2(100, 200));
    // Entering the hover state places the caption as well, yet the wave still lifts the letters by
    // 0.05 * 100 = 5 within this frame.
    frame(0.05f);
    EXPECT_EQ(lifts(b), (std::vector<Float>{5, -5, 5}));
    pointAt(Vector2(0, 0));
    frame(0.05f);
    EXPECT_EQ(lifts(b), (std::vector<Float>{0, 0, 0}));
}

TEST_F(TextButtons, LettersStayOnTheLineWithoutOffsetOrWhenTheCaptionIsNotEnabled)
{
    begin();
    cTextAnimButton* still = button({{L"Offset", L"0"}});
    cTextAnimButton* idle = button({{L"Enable", L"0"}});
    // Both buttons stand at (100, 200), so one pointer position serves for the two.
    pointAt(Vector2(100, 200));
    frame(0.05f);
    // Two such frames would carry a waving letter the full 10 units, so a caption that moved at
    // all would show it.
    frame(0.05f);
    EXPECT_EQ(lifts(still), (std::vector<Float>{0, 0, 0}));
    EXPECT_FALSE(still->getCaption()->moving);
    EXPECT_EQ(lifts(idle), (std::vector<Float>{0, 0, 0}));
}

TEST_F(TextButtons, EachStateRestylesTheCaptionFromItsOwnOrTheNormalValues)
{
    begin();
    // The lower-case "offset" shifts the whole caption by x and y; the capitalised "Offset" that
    // button() adds is the height of the wave.
    cTextAnimButton* b = button({{L"color", L"FF102030"},
                                 {L"color_hover", L"405060"},
                                 {L"color_disabled", L"80112233"},
                                 {L"offset", L"1,2"},
                                 {L"offset_pressed", L"3,4"},
                                 {L"Multiplier_hover", L"2"}});
    struct Case {
        eButtonState state;
        ULong color;
        Vector2 offset;
        Float multiplier;
    };
    // Six digits keep the caption's alpha; a missing entry is the normal value.
    const Case cases[] = {{BS_HOVER, 0xFF405060, {1, 2}, 2.0f},
                          {BS_PRESSED, 0xFF102030, {3, 4}, 1.0f},
                          {BS_DISABLED, 0x80112233, {1, 2}, 1.0f},
                          {BS_NORMAL, 0xFF102030, {1, 2}, 1.0f}};
    // One button goes through all the states in turn, so each row also shows that nothing is left
    // over from the row before: the multiplier 2 of hover is 1 again when pressed, and the alpha
    // 80 of disabled is FF again when normal.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        b->setState(c.state);
        EXPECT_EQ(b->getCaption()->getColor().toARGB(), c.color);
        // The offset counts from the button's position and does not add up over changes: pressed
        // gives (103, 204), not the hover place moved further.
        EXPECT_EQ(b->getCaption()->getPosition(), Vector2(100, 200) + c.offset);
        EXPECT_EQ(b->getCaption()->getMultiplier(), c.multiplier);
    }

    // With its own position the caption is restyled but never moved.
    cTextAnimButton* own = button({{L"position", L"30,40"}, {L"offset_hover", L"5,5"}, {L"color_hover", L"405060"}},
                                  {{L"UseTextPosition", L"1"}});
    own->setState(BS_HOVER);
    EXPECT_EQ(own->getCaption()->getPosition(), Vector2(30, 40));
    EXPECT_EQ(own->getCaption()->getColor().toARGB(), 0xFF405060u);
}

TEST_F(TextButtons, AButtonLoadedDisabledShowsTheDisabledCaptionBeforeAnyChange)
{
    begin();
    struct Case {
        const wchar_t* enable;
        eButtonState state;
        ULong color;
        Vector2 offset;
    };
    // The button's own "Enable" picks the row here, while the caption's stays at the default "1".
    const Case cases[] = {{L"0", BS_DISABLED, 0xFFB0B0B0, {0, 3}}, {L"1", BS_NORMAL, 0xFFFFFFFF, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enable);
        cTextAnimButton* b =
            button({{L"color", L"FFFFFF"}, {L"color_disabled", L"B0B0B0"}, {L"offset_disabled", L"0,3"}},
                   {{L"Enable", c.enable}});
        // No frame has run and no state was set by hand, so loadXML() alone must have styled the
        // caption.
        EXPECT_EQ(b->getState(), c.state);
        EXPECT_EQ(b->getCaption()->getColor().toARGB(), c.color);
        EXPECT_EQ(b->getCaption()->getPosition(), Vector2(100, 200) + c.offset);
    }
}

TEST_F(TextButtons, SameTextDoesNotRebuildAndAlphaReachesTheCaption)
{
    begin();
    cTextAnimButton* b = button();
    // Uses up the change that loading left behind; only then does the flag tell what setText()
    // did.
    frame();
    b->setText(L"ABC");
    EXPECT_FALSE(b->getCaption()->isChanged());
    b->setText(L"AB");
    EXPECT_TRUE(b->getCaption()->isChanged());
    EXPECT_EQ(b->getCaption()->getText(), L"AB");

    b->setAlpha(0.25f);
    EXPECT_EQ(b->getAlpha(), 0.25f);
    EXPECT_EQ(b->getCaption()->getAlpha(), 0.25f);
}

TEST_F(TextButtons, EveryLetterOfTheRowRestsWithItsTopOnAWholePixel)
{
    begin();
    // Tops of the caption's letters, which must stand on whole pixels to be drawn sharp.
    const auto tops = [](cTextAnimButton* _button) {
        std::vector<Float> out;
        for (const auto& quad : _button->getCaption()->getSprites())
            out.push_back(quad.corners[0].y);
        return out;
    };
    // Heights that fall between pixels, one exactly halfway and one negative, where rounding can
    // go either way.
    for (const wchar_t* position : {L"0,0.3", L"0,0.5", L"0,-0.7", L"0.4,12.75"}) {
        // Narrows character by character for the failure messages, which is enough because the
        // positions are plain ASCII.
        const std::string label(position, position + wcslen(position));
        cTextAnimButton* b = button({{L"position", position}}, {{L"UseTextPosition", L"1"}});
        frame();
        const std::vector<Float> line = tops(b);
        // Stops here if a letter is missing, since the loops below index this row by the letter's
        // number.
        ASSERT_EQ(line.size(), 3u) << label;
        for (Float top : line)
            EXPECT_EQ(top, std::round(top)) << label << ": a letter of the line";
        pointAt(Vector2(100, 200));
        // The first frame runs unconditionally, because the caption is not moving until the hover
        // is noticed. At 4 units a frame the wave needs three frames and one more to drop the
        // flag; the cap of 10 turns a wave that never settles into a failure instead of an endless
        // loop.
        for (int i = 0; i < 10 && (i == 0 || b->getCaption()->moving); ++i)
            frame(0.04f);
        ASSERT_FALSE(b->getCaption()->moving) << label;
        const std::vector<Float> waved = tops(b);
        for (size_t i = 0; i < waved.size(); ++i) {
            EXPECT_EQ(waved[i], std::round(waved[i])) << label << ": hovered letter " << i;
            // Both tops are whole numbers although the row's height is not, so the distance may
            // miss 10 by up to a pixel.
            EXPECT_NEAR(std::fabs(waved[i] - line[i]), 10.0f, 1.0f) << label << ": hovered letter " << i;
        }
        // Every button of the loop stands in the same place. Were the pointer left there, the next
        // one would be hovered in its first frame and its resting row could not be measured.
        pointAt(Vector2(0, 0));
        frame(0.05f);
        discard(b);
    }
}
