// The calendar's stages: their home position and fall delay from the node, a
// build that slides them in and reports with "CalendarDust" ids, and a fall
// after each stage's own delay that ends with the stage hidden back home.

#include "unit/Shop/BuildingFixture.h"

#include "Common/cAccelerationMoveTask.h"
#include "Shop/cCalendar.h"

#include <algorithm>

using namespace Engine;
using namespace ShopTest;

namespace {

// Builds and crashes a three-stage calendar on a clock the test steps, checking positions, visible
// stages, dust and reports along the way. The constructor composes the calendar and its dust as
// XML, load turns them into a live building, and frames moves time forward. The first two stages
// have a slide and a fall; the third has neither and serves as the one that is not built.
class CalendarTest : public BuildingFixture {
protected:
    // The texts are composed here because a fixture is constructed before its SetUp runs, and
    // putMoreData needs them complete when it writes the files.
    CalendarTest()
    {
        document = "<CalendarDust1 pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/>\n";
        const std::string fall = "<FallAnimation Gravity=\"400\" EarthLevel=\"-100\"/>";
        buildings = "<Calendar position=\"400,300\"><Stages>"
                    "<Stage position=\"300,200\" Enable=\"1\" FallDelay=\"0.3\">"
                    "<BuildAnimation MoveFrom=\"300,-50\" MoveTo=\"300,200\" MoveTime=\"0.4\"/>" + fall + "</Stage>"
                    "<Stage position=\"340,200\" Enable=\"1\">"
                    "<BuildAnimation MoveFrom=\"340,-50\" MoveTo=\"340,200\" MoveTime=\"0.4\"/>" + fall + "</Stage>"
                    "<Stage position=\"380,200\" Enable=\"1\" FallDelay=\"\"/>"
                    "</Stages></Calendar>\n";
    }
    static cCalendar::cBuildStage* stage(cCalendar* _calendar, UInt _index)
    {
        return dynamic_cast<cCalendar::cBuildStage*>(_calendar->getStage(_index));
    }
};

} // namespace

TEST_F(CalendarTest, StagesKeepTheirPlaceAsHomeAndFallAtOnceWithoutADelay)
{
    cCalendar* calendar = load<cCalendar>("Calendar");
    ASSERT_EQ(calendar->getStagesCount(), 3u);
    EXPECT_EQ(shown(*calendar), "000");
    const Float delays[] = {0.3f, 0.0f, 0.0f};
    for (UInt i = 0; i < 3; ++i) {
        // The stages stand 40 apart: 300, 340 and 380.
        EXPECT_EQ(stage(calendar, i)->getHomePosition(), Vector2(300.0f + 40.0f * Float(i), 200.0f)) << i;
        EXPECT_EQ(stage(calendar, i)->getPosition(), stage(calendar, i)->getHomePosition()) << "not offset";
        EXPECT_FLOAT_EQ(stage(calendar, i)->getFallDelay(), delays[i]) << i;
    }
    EXPECT_EQ(stage(calendar, 0)->getBuildMove()->getFrom(), Vector2(300.0f, -50.0f));
}

TEST_F(CalendarTest, BuiltStagesSlideInAndReportThenFallAfterTheirDelayAndComeBackHomeHidden)
{
    cCalendar* calendar = load<cCalendar>("Calendar");
    calendar->buildStagesTo(2);
    EXPECT_EQ(stage(calendar, 0)->getPosition(), Vector2(300.0f, -50.0f)) << "the slide starts at MoveFrom";
    // At 0.6 s the slide of 0.4 s is over while the dust of 0.5 s that follows it still runs.
    frames(6, 0.1f);
    // Both slides end together, so the order of the two reports is left open.
    std::sort(reports().begin(), reports().end());
    EXPECT_EQ(reports(), (std::vector<UInt>{1, 2}));
    EXPECT_EQ(stage(calendar, 1)->getPosition(), Vector2(340.0f, 200.0f));
    // The document defines only CalendarDust1, yet the first stage's id has an entry too: asking
    // for dust registers the id even when there is nothing to show.
    EXPECT_TRUE(registry->hasEntry("CalendarDust0"));
    EXPECT_EQ(dustPositions(), (std::vector<Vector2>{{340.0f, 200.0f}})) << "only the second has dust";

    calendar->crash();
    EXPECT_EQ(calendar->getBuiltStages(), 0u);
    // 0.2 s is still short of the first stage's delay of 0.3 s.
    frames(2, 0.1f);
    EXPECT_EQ(stage(calendar, 0)->getPosition(), Vector2(300.0f, 200.0f)) << "still waiting for its delay";
    EXPECT_GT(stage(calendar, 1)->getPosition().y, 200.0f) << "no delay: already falling";
    EXPECT_EQ(shown(*calendar), "110");
    // 1.4 s after the crash both falls are over, including the one that began 0.3 s late.
    frames(12, 0.1f);
    EXPECT_EQ(shown(*calendar), "000");
    for (UInt i = 0; i < 2; ++i)
        EXPECT_EQ(stage(calendar, i)->getPosition(), stage(calendar, i)->getHomePosition()) << i;
    EXPECT_EQ(reports().size(), 2u) << "a fall reports nothing";
}
