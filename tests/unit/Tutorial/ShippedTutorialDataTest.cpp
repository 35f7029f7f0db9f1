// The shipped tutorial documents: every tip is there with a translated text
// that names what it counts, and the board's first tip and the tips at the
// level's bars open readable on the screen.

#include "unit/Tutorial/TutorialFixture.h"

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/config/cStringManager.h"

#include <cstdio>
#include <utility>

using namespace Engine;
using namespace TutorialTest;

namespace {

// The base fixture makes no string manager, so the test that checks translated texts keeps its own
// here.
class ShippedTutorialDataTest : public TutorialFixture {
protected:
    void TearDown() override
    {
        // The tutorials go before the strings, and the strings before the rest of the fixture. The
        // base then resets a tutorials pointer that is already empty, which does nothing.
        tutorials.reset();
        strings.reset();
        TutorialFixture::TearDown();
    }
    std::unique_ptr<cStringManager> strings;
};

// The position the shipped layout `_doc` gives the first element `_element`.
Vector2 shippedPosition(const char* _doc, const std::string& _element)
{
    const std::string text = TextTest::shipped(_doc);
    // The space after the name keeps out longer names: "<Progress " does not match an element
    // whose name merely starts with Progress. If the element is missing, the next search starts at
    // npos and finds nothing either.
    const size_t element = text.find("<" + _element + " ");
    const size_t attribute = text.find(" position=\"", element);
    Vector2 at(-1.0f, -1.0f);
    if (element == std::string::npos || attribute == std::string::npos
        || std::sscanf(text.c_str() + attribute, " position=\"%f,%f", &at.x, &at.y) != 2)
        ADD_FAILURE() << "no position of " << _element << " in " << _doc;
    return at;
}

TEST_F(ShippedTutorialDataTest, EveryTipHasATranslatedTextAndTheRoundStartTipOpensOnTheScreen)
{
    putData("sys/strings.xml", TextTest::shipped("sys/strings.xml"));
    putData("tutorial/tutorial.xml", TextTest::shipped("tutorial/tutorial.xml"));
    begin("profiles=\"profiles\"");
    settings = std::make_unique<cSettings>("sys/settings.xml");
    strings = std::make_unique<cStringManager>();
    tutorials = std::make_unique<cTutorials>();

    for (UInt id = 0; id < TIP_COUNT; ++id) {
        const std::string name = cTutorials::tipNames[id];
        const WString& text = tutorials->getTipInfo(eTip(id)).Text;
        EXPECT_FALSE(text.empty()) << name;
        // A text equal to the tip's own name counts as untranslated, so the name is widened
        // character by character for the comparison.
        EXPECT_NE(text, WString(name.begin(), name.end())) << name << " has no translation";
    }
    // A tip names what the game counts: the ring holds moves, and the calendar
    // rises with the stars won in levels, not with the stars held to spend.
    const std::pair<eTip, WString> counts[] = {
        {Tip_TIME_BAR, L"moves"}, {Tip_BUILD_CALENDAR, L"in levels"}, {Tip_CLICK_CALENDAR, L"in levels"}};
    for (const auto& count : counts)
        EXPECT_NE(tutorials->getTipInfo(count.first).Text.find(count.second), WString::npos)
            << cTutorials::tipNames[count.first] << " does not say what it counts";
    const WString missing = tutorials->getTipInfo(Tip_CLICK_CALENDAR).Text;
    EXPECT_NE(missing.find(L"%d"), WString::npos) << "the missing stars have no place";
    EXPECT_TRUE(tutorials->isDone(Tip_Some)) << "switched off";
    EXPECT_TRUE(tutorials->isPossible(Tip_ROUND_START));

    letPauseRunOut();
    // The cell is 60 by 60 and its centre is ((130 + 190) / 2, (440 + 500) / 2) = (160, 470), the
    // very target passed with it.
    const cRect boardCell(130.0f, 440.0f, 190.0f, 500.0f);
    ASSERT_TRUE(show(Tip_ROUND_START, false, 0, {160.0f, 470.0f}, boardCell));
    step(1.0f);
    cBlockingTip* tip = view(0);
    EXPECT_FALSE(tip->getArrow()->isVisible()) << "at the cell's centre the rectangle's arrows point";
    EXPECT_TRUE(tip->getOkButton()->isVisible()) << "the first tip waits for its button";
    EXPECT_TRUE(tip->getHighlightFrame()->isVisible());
    for (UInt i = 0; i < 4; ++i)
        EXPECT_TRUE(tip->getRectArrow(i)->isVisible()) << i;
    const cRect text = tip->getTextGround()->getRect();
    EXPECT_GE(text.left, 0.0f);
    EXPECT_GE(text.top, 0.0f);
    EXPECT_LE(text.right, 800.0f);
    EXPECT_LE(text.bottom, 600.0f);
}

} // namespace

TEST_F(ShippedTutorialDataTest, TheTipsAtTheLevelsBarsOpenOnTheScreen)
{
    start(TextTest::shipped("tutorial/tutorial.xml"));
    // y grows downwards, so the point 190 below the gauge's position is near its bottom and the
    // one 60 below it is higher up. Reading the position from the layout keeps the cases in step
    // with the shipped screen.
    const Vector2 gauge = shippedPosition("game/game.xml", "Progress");
    const struct {
        eTip tip;
        Vector2 at;
    } cases[] = {
        {Tip_TIME_BAR, shippedPosition("game/game.xml", "TimeBar")},
        // The first score fills the gauge from its bottom.
        {Tip_PROGRESS_BAR, {gauge.x, gauge.y + 190.0f}},
        {Tip_PROGRESS_BAR, {gauge.x, gauge.y + 60.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(cTutorials::tipNames[c.tip]) + " at " + std::to_string(c.at.x) + ","
                     + std::to_string(c.at.y));
        ASSERT_TRUE(tutorials->tryShowTip(c.at, cRect(), c.tip));
        step(1.0f);
        const cRect text = view(0)->getTextGround()->getRect();
        EXPECT_GE(text.left, 0.0f);
        EXPECT_GE(text.top, 0.0f);
        EXPECT_LE(text.right, 800.0f);
        EXPECT_LE(text.bottom, 600.0f);
        // clear() restarts the pause, and this form of the request is not forced. One frame a
        // little longer than the document's own delay ends the pause before the next case. Showing
        // ignores the done flag, so Tip_PROGRESS_BAR can open a second time.
        tutorials->clear();
        step(tutorials->getShowDelay() + 0.1f);
    }
}
