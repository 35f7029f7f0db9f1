// The scroll box: the thumb placed at the value, drags started by a press on
// the track or the thumb and ended by a release or by hiding the thumb, and the
// value following the cursor along either axis, clamped to the track.

#include "unit/Ui/ButtonScratch.h"

#include "engine/Ui/cScrollBox.h"

using namespace Engine;
using namespace UiTest;

namespace {

Log drags;
std::vector<Float> values;
void onDrag(cScrollBox*, Bool _dragging) { drags.push_back(_dragging ? "start" : "end"); }
void onScrollChange(cScrollBox*, Float _value) { values.push_back(_value); }

class ScrollBoxes : public ButtonScratch {
protected:
    void SetUp() override
    {
        ButtonScratch::SetUp();
        drags.clear();
        values.clear();
    }

    // A box at (100, 50) of 200 × 20 from Min 0 to Max 1, loaded from the attributes given on top.
    cScrollBox* box(ATTRIBUTE_MAP _extra = {})
    {
        TreeXML thumb(ATTRIBUTE_MAP{{L"Visible", L"1"}, {L"Enable", L"1"}, {L"size", L"10,10"}});
        ATTRIBUTE_MAP attributes{{L"Visible", L"1"}, {L"Enable", L"1"}, {L"position", L"100,50"},
                                 {L"size", L"200,20"}, {L"Min", L"0"}, {L"Max", L"1"}, {L"Value", L"0.25"}};
        for (auto& extra : _extra)
            attributes[extra.first] = extra.second;
        TreeXML xml(attributes, {{"Slider", &thumb}});
        cScrollBox* made = new cScrollBox(root.get());
        made->loadXML(&xml);
        made->setDragHandler(&onDrag);
        made->setChangeHandler(&onScrollChange);
        return made;
    }
    // Hover, press and hold at the point.
    void pressAt(Vector2 _point)
    {
        pointAt(_point);
        frame();
        press();
    }
};

} // namespace

TEST_F(ScrollBoxes, TheThumbStandsAtTheValueAlongTheAxis)
{
    const struct {
        ATTRIBUTE_MAP attributes;
        Vector2 thumb;
    } cases[] = {
        {{}, {50, 50}},                                       // no "Layout" is horizontal
        {{{L"Layout", L"1"}}, {100, 45}},
        {{{L"Value", L"1.5"}}, {300, 50}},                    // a value out of range lies beyond the end
        {{{L"Min", L"2"}, {L"Max", L"2"}}, {0, 50}},         // no range: the start, not NaN
    };
    for (const auto& c : cases) {
        cScrollBox* b = box(c.attributes);
        EXPECT_EQ(b->getSlider()->getPosition(), c.thumb);
        EXPECT_EQ(b->getSlider()->getParent(), b);
        delete b;
    }
    cScrollBox* b = box();
    EXPECT_EQ(b->layout, cScrollBox::LAYOUT_HORIZONTAL);
    b->value = 0.75f;
    b->placeSlider();
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(150, 50));
}

TEST_F(ScrollBoxes, ADragFollowsTheCursorClampedToTheTrack)
{
    cScrollBox* b = box();
    pressAt(Vector2(0, 50));
    EXPECT_EQ(drags, Log{"start"});
    frame();
    EXPECT_EQ(b->value, 0.0f) << "a press on the track jumps to the cursor";
    pointAt(Vector2(250, 50));
    frame();
    frame();
    EXPECT_EQ(b->value, 1.0f);
    EXPECT_EQ(values, (std::vector<Float>{0.0f, 1.0f})) << "holding still tells nothing more";
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(200, 50));
    pointAt(Vector2(150, 500));
    frame();
    EXPECT_FLOAT_EQ(b->value, 0.75f) << "only the coordinate along the axis counts";
    release();
    EXPECT_EQ(drags, (Log{"start", "end"}));
    pointAt(Vector2(60, 50));
    frame();
    EXPECT_FLOAT_EQ(b->value, 0.75f) << "the drag is over";
}

TEST_F(ScrollBoxes, PressingTheThumbTooStartsOneDragAndHidingItEndsTheDrag)
{
    cScrollBox* b = box();
    pressAt(Vector2(50, 50));   // on the thumb and the track
    EXPECT_EQ(b->getSlider()->getState(), BS_PRESSED);
    EXPECT_EQ(b->getState(), BS_PRESSED);
    EXPECT_EQ(drags, Log{"start"});
    b->hide();
    EXPECT_EQ(drags, (Log{"start", "end"}));
    EXPECT_FALSE(b->isDragging());
}

TEST_F(ScrollBoxes, NegativeCoordinatesAreFollowedBySign)
{
    // A track from −150 to −50, as in the letterbox bar left of a full-screen game.
    cScrollBox* b = box({{L"position", L"-100,50"}, {L"size", L"100,20"}, {L"Value", L"0.5"}});
    pressAt(Vector2(-100, 50));
    pointAt(Vector2(-75, 50));
    frame();
    EXPECT_FLOAT_EQ(b->value, 0.75f);
    release();
}

TEST_F(ScrollBoxes, ABoxWithoutRangeOrLengthIgnoresTheDrag)
{
    const ATTRIBUTE_MAP cases[] = {
        {{L"Min", L"1"}, {L"Max", L"1"}, {L"Value", L"1"}},
        {{L"Layout", L"2"}},
    };
    for (const auto& c : cases) {
        values.clear();
        cScrollBox* b = box(c);
        const Float before = b->value;
        pressAt(Vector2(100, 50));
        pointAt(Vector2(180, 50));
        frame();
        EXPECT_EQ(b->value, before);
        EXPECT_TRUE(values.empty());
        release();
        delete b;
    }
}
