// A pyramid's stages: shown at once, built with a hop that ends in dust and a
// report, felled again; the built count through all of it; and the tip a
// click on a stage asks for.

#include "unit/Shop/BuildingFixture.h"

#include "Common/cUpDownTask.h"
#include "Shop/cPyramid.h"

#include "engine/Ui/cScavenger.h"

#include <algorithm>

using namespace Engine;
using namespace ShopTest;

namespace {

// The tail of a Stage tag: it closes the tag that each use opens with its own position, so all
// stages share one size, one hop and one fall.
const char* const kStage = "Enable=\"1\" size=\"8,8\"><BuildAnimation From=\"10\" Gravity=\"100\"/>"
                           "<FallAnimation From=\"0\" StartSpeed=\"20\" Gravity=\"100\" EarthLevel=\"-30\"/></Stage>";

class PyramidTest : public BuildingFixture {
protected:
    PyramidTest()
    {
        // Only two dusts are defined for three stages, which leaves the last stage to build
        // without one.
        document = "<PyramidDust0 pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/>\n"
                   "<PyramidDust1 pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/>\n";
        buildings = std::string("<Pyramid position=\"100,50\"><Stages>") + "<Stage position=\"0,0\" " + kStage
                  + "<Stage position=\"10,0\" " + kStage + "<Stage position=\"20,0\" " + kStage
                  + "</Stages></Pyramid>\n<Bare position=\"5,5\"/>\n";
    }
    // Long enough for every hop and fall of the fixture, and for the dust to end.
    void settle() { frames(12, 0.1f); }
};

} // namespace

TEST_F(PyramidTest, StagesLoadInOrderHiddenAndPlacedFromThePyramid)
{
    cPyramid* pyramid = load<cPyramid>("Pyramid");
    ASSERT_EQ(pyramid->getStagesCount(), 3u);
    // Having nothing built is a state too, so there is always one more state than stages: 4 for
    // three stages and 1 for the bare pyramid.
    EXPECT_EQ(pyramid->getStatesCount(), 4u);
    EXPECT_EQ(shown(*pyramid), "000");
    for (UInt i = 0; i < 3; ++i) {
        EXPECT_EQ(pyramid->getStage(i)->getIndex(), i);
        auto* stage = dynamic_cast<cPyramid::cBuildStage*>(pyramid->getStage(i));
        // A stage's position in the XML is an offset from the pyramid's: the last one, at 20,0,
        // stands at (120, 50).
        EXPECT_EQ(stage->getPosition(), Vector2(100.0f + 10.0f * Float(i), 50.0f)) << i;
        EXPECT_EQ(stage->getParent(), pyramid);
        EXPECT_EQ(stage->getUnclickHandler(), &cPyramid::onStageClick);
        EXPECT_FLOAT_EQ(stage->getBuildUpDown()->getFrom(), 10.0f);
        EXPECT_FLOAT_EQ(stage->getFallUpDown()->getEarthLevel(), -30.0f);
    }
    cPyramid* bare = load<cPyramid>("Bare");
    EXPECT_EQ(bare->getStagesCount(), 0u);
    EXPECT_EQ(bare->getStatesCount(), 1u);
}

TEST_F(PyramidTest, ShowBuildAndCrashMoveTheCountTheStagesAndTheReports)
{
    enum eOp { SHOW, BUILD_TO, NEXT, CRASH };
    // Stages are indexed from 0 but reports carry the count from 1. With stage 1 shown by hand,
    // building to 3 therefore reports 1 and 3, and the skipped stage still counts.
    // buildNextStage() differs: when the next stage is already visible it neither reports nor
    // raises the count, which stays 1.
    const struct {
        const char* name;
        UInt shownFirst;
        int alsoVisible; // a stage shown by hand before the operation, -1 none
        eOp op;
        UInt arg;
        UInt built;
        const char* visibleAtOnce;
        std::vector<UInt> reports;
        const char* visibleAfter;
    } cases[] = {
        {"show none", 2, -1, SHOW, 0, 0, "000", {}, "000"},
        {"show two", 0, -1, SHOW, 2, 2, "110", {}, "110"},
        {"show past the end", 0, -1, SHOW, 5, 3, "111", {}, "111"},
        {"build the rest", 1, -1, BUILD_TO, 3, 3, "111", {2, 3}, "111"},
        {"build to the count", 1, -1, BUILD_TO, 1, 1, "100", {}, "100"},
        {"build to 0", 0, -1, BUILD_TO, 0, 0, "000", {}, "000"},
        {"build past the end is clamped", 0, -1, BUILD_TO, 7, 3, "111", {1, 2, 3}, "111"},
        {"a visible stage is skipped, still counted", 0, 1, BUILD_TO, 3, 3, "111", {1, 3}, "111"},
        {"build part of the way", 0, -1, BUILD_TO, 2, 2, "110", {1, 2}, "110"},
        {"next", 1, -1, NEXT, 0, 2, "110", {2}, "110"},
        {"next already visible", 1, 1, NEXT, 0, 1, "110", {}, "110"},
        {"next when complete", 3, -1, NEXT, 0, 3, "111", {}, "111"},
        {"crash", 2, -1, CRASH, 0, 0, "110", {}, "000"},
        {"crash with nothing built", 0, 2, CRASH, 0, 0, "001", {}, "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cPyramid* pyramid = load<cPyramid>("Pyramid");
        pyramid->showStagesTo(c.shownFirst);
        if (c.alsoVisible >= 0)
            dynamic_cast<cControl*>(pyramid->getStage(UInt(c.alsoVisible)))->show();
        // Cleared after the preparation, so that only the operation under test can account for
        // what is reported.
        reports().clear();
        switch (c.op) {
        case SHOW: pyramid->showStagesTo(c.arg); break;
        case BUILD_TO: pyramid->buildStagesTo(c.arg); break;
        case NEXT: pyramid->buildNextStage(); break;
        case CRASH: pyramid->crash(); break;
        }
        // The count changes within the call, ahead of the animation. After a crash it is already 0
        // while the falling stages still show as "110"; they are hidden only once the fall is
        // over.
        EXPECT_EQ(pyramid->getBuiltStages(), c.built);
        EXPECT_EQ(shown(*pyramid), c.visibleAtOnce);
        EXPECT_TRUE(reports().empty()) << "reports come at the end of the animation";
        settle();
        // Side by side builds end in one frame, in the order the frame visits them.
        std::sort(reports().begin(), reports().end());
        EXPECT_EQ(reports(), c.reports);
        EXPECT_EQ(shown(*pyramid), c.visibleAfter);
        // Checked again after settling, because the end of an animation must not count its stage a
        // second time.
        EXPECT_EQ(pyramid->getBuiltStages(), c.built);
        // Each case loads its own pyramid and drops it here, so no stage or running animation
        // carries over into the next.
        discard(pyramid);
        cScavenger::freeAll();
    }
}

TEST_F(PyramidTest, StagesBuiltOneAfterAnotherReportInTurnWithTheirDust)
{
    cPyramid* pyramid = load<cPyramid>("Pyramid");
    // This callback takes over from the fixture's, so it has to call note() itself for reports()
    // to fill. Building the next stage from inside the report makes the chain, which ends by
    // itself because a complete pyramid builds and reports nothing more.
    pyramid->setOnBuildStage([](iPyramid* _pyramid, UInt _built) {
        note(_pyramid, _built);
        _pyramid->buildNextStage();
    });
    pyramid->buildNextStage();
    std::vector<std::vector<Vector2>> dustAfterReport;
    // Twenty frames of 0.1 make 2 seconds, enough for three hops in a row and for the last dust to
    // live out its 0.5.
    for (int f = 0; f < 20; ++f) {
        const size_t before = reports().size();
        frame(0.1f);
        // The dust is sampled in the very frame that brought a report, so each entry belongs to
        // one finished stage.
        if (reports().size() != before)
            dustAfterReport.push_back(dustPositions());
    }
    EXPECT_EQ(reports(), (std::vector<UInt>{1, 2, 3}));
    EXPECT_EQ(pyramid->getBuiltStages(), 3u);
    EXPECT_EQ(shown(*pyramid), "111");
    // Stage i asks for "PyramidDust<i>"; the document has no third one, so that
    // build reports without dust.
    for (const char* id : {"PyramidDust0", "PyramidDust1", "PyramidDust2"})
        EXPECT_TRUE(registry->hasEntry(id)) << id;
    // The entry exists because the stage asked for that name, but it has no prototype, as the
    // document defines none.
    EXPECT_EQ(registry->getPrototype("PyramidDust2"), nullptr);
    ASSERT_EQ(dustAfterReport.size(), 3u);
    EXPECT_EQ(dustAfterReport[0], (std::vector<Vector2>{{100.0f, 50.0f}}));
    // Only the newest dust is compared, since the first stage's may still be alive when the second
    // one reports.
    EXPECT_EQ(dustAfterReport[1].back(), Vector2(110.0f, 50.0f));
    EXPECT_TRUE(dustPositions().empty()) << "each dust goes at the end of its own life time";
}

TEST_F(PyramidTest, AStageClickOffersTheBuildingTipOnlyWhenNothingElseIsInTheWay)
{
    // TIP_COUNT stands for no tip. Before the last act the tip needs an incomplete pyramid; from
    // the last act on, act 5 of 4 included, the other tip comes whether the pyramid is complete or
    // not. Each blocking condition has its own row: not enabled, scrolling, a tip already there, a
    // panel open.
    const struct {
        UInt act, acts;
        bool complete, enabled, scroll, tip, panel;
        eTip expected;
    } cases[] = {
        {1, 4, false, true, false, false, false, Tip_CLICK_PYRAMID},
        {1, 4, true, true, false, false, false, TIP_COUNT},
        {4, 4, true, true, false, false, false, Tip_CLICK_ALL_BUILDED},
        {5, 4, false, true, false, false, false, Tip_CLICK_ALL_BUILDED},
        {1, 4, false, false, false, false, false, TIP_COUNT},
        {1, 4, false, true, true, false, false, TIP_COUNT},
        {1, 4, false, true, false, true, false, TIP_COUNT},
        {4, 4, true, true, false, false, true, TIP_COUNT},
    };
    // The choice is a static function of plain values, so no pyramid is loaded, and the message
    // prints every input because the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(cPyramid::stageClickTip(c.act, c.acts, c.complete, c.enabled, c.scroll, c.tip, c.panel), c.expected)
            << "act " << c.act << " of " << c.acts << " complete " << c.complete << " enabled " << c.enabled
            << " scroll " << c.scroll << " tip " << c.tip << " panel " << c.panel;
}
