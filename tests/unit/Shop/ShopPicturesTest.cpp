// The shop's two pictures with behaviour of their own: the calendar in one
// piece, whose roll starts turned back by a wheel's turn over the way, and
// the mirror picture from the effect registry, which flips and runs back at
// the ends of its frames.

#include "unit/Shop/BuildingFixture.h"

#include "Common/cRollingMoveTask.h"
#include "Effects/cDynamicControl.h"
#include "Shop/cMirrorAnimPicture.h"
#include "Shop/cUnbrokenCalendar.h"

#include <cmath>

using namespace Engine;
using namespace ShopTest;

namespace {

const Float kPi2 = 6.2831855f;

class UnbrokenCalendarTest : public BuildingFixture {
protected:
    UnbrokenCalendarTest()
    {
        const std::string roll = "<RollAnimation Radius=\"10\" MoveSpeed=\"100\" ";
        buildings = "<Right angle=\"30\" Visible=\"1\" Enable=\"1\">" + roll
                  + "MoveFrom=\"100,0\" MoveTo=\"162.83186,0\"/></Right>\n"
                    "<Left angle=\"30\" Visible=\"1\" Enable=\"1\">" + roll
                  + "MoveFrom=\"162.83186,0\" MoveTo=\"100,0\"/></Left>\n"
                    "<Down>" + roll + "MoveFrom=\"0,0\" MoveTo=\"0,50\"/></Down>\n"
                    "<Plain angle=\"5\"/>\n";
    }
    cShop::cUnbrokenCalendar* calendar(const char* _element)
    {
        auto* made = new cShop::cUnbrokenCalendar(screen);
        iXML* node = nullptr;
        resources->getXML("shop/buildings.xml")->get(_element, node);
        made->loadXML(node);
        return made;
    }
};

using MirrorPicture = cDynamicControl<cShop::cMirrorAnimPicture>;

class MirrorAnimPictureTest : public BuildingFixture {
protected:
    MirrorAnimPictureTest()
    {
        document = "<Medal0 anim_length=\"1\" PlayAnimation=\"1\"/>\n"
                   "<Medal1 anim_length=\"1\" PlayAnimation=\"1\" anim_inverce=\"1\"/>\n";
    }
    // The frames (from 1) in which the picture flipped.
    std::vector<int> flips(MirrorPicture* _picture, int _frames)
    {
        std::vector<int> at;
        Bool mirrored = _picture->getInverceX();
        for (int f = 1; f <= _frames; ++f) {
            frame(0.25f);
            if (_picture->getInverceX() != mirrored)
                at.push_back(f);
            mirrored = _picture->getInverceX();
        }
        return at;
    }
};

} // namespace

TEST_F(UnbrokenCalendarTest, TheRollStartsTurnedByTheWheelsTurnOverTheWay)
{
    const struct {
        const char* element;
        Float fromAngle;
    } cases[] = {
        {"Right", 30.0f + 360.0f},
        {"Left", 30.0f - 360.0f},
        {"Down", -50.01f / (10.0f * kPi2 + 0.01f) * 360.0f},
        // No roll: the default radius 1 and a way of 0 still turn it back a little.
        {"Plain", 5.0f - 0.01f / (kPi2 + 0.01f) * 360.0f},
    };
    for (const auto& c : cases) {
        cShop::cUnbrokenCalendar* made = calendar(c.element);
        EXPECT_NEAR(made->getRollTask()->getFromAngle(), c.fromAngle, 0.01f) << c.element;
    }
    EXPECT_NEAR(cShop::cUnbrokenCalendar::rollAngle({0, 0}, {0, -50}, 10.0f), -286.49f, 0.01f) << "upwards too";
}

TEST_F(UnbrokenCalendarTest, ARollEndsAtItsTargetFacingAsLoadedAndCallsBack)
{
    for (const char* element : {"Right", "Left"}) {
        cShop::cUnbrokenCalendar* made = calendar(element);
        int calls = 0;
        made->startRolling([](void* _calls) { ++*static_cast<int*>(_calls); }, &calls);
        frames(12, 0.1f);
        EXPECT_EQ(calls, 1) << element;
        EXPECT_EQ(made->getPosition(), made->getRollTask()->getTo()) << element;
        const Float turns = (made->getAngle() - 30.0f) / 360.0f;
        EXPECT_NEAR(turns, std::round(turns), 0.001f) << element << " ends at " << made->getAngle();
    }
}

TEST_F(MirrorAnimPictureTest, FromTheRegistryItRunsForwardsFlipsAndRestsOrSwingsForGood)
{
    MirrorPicture* once = made<MirrorPicture>("Medal0");
    MirrorPicture* swinging = made<MirrorPicture>("Medal1");
    ASSERT_TRUE(once && swinging);
    EXPECT_FALSE(once->getAnimLoop());
    // Forwards to the end (frame 5 passes it), flipped back down, then at rest at the first frame.
    EXPECT_EQ(flips(once, 20), std::vector<int>{5});
    EXPECT_TRUE(once->getInverceX());
    EXPECT_LE(once->getAnimPos(), 0.0f);
    EXPECT_EQ(once->getAnimFrame(), 0u);

    // Backwards below 0 at once, then end to end every six frames.
    MirrorPicture* fresh = made<MirrorPicture>("Medal1");
    EXPECT_EQ(flips(fresh, 20), (std::vector<int>{1, 7, 13, 19}));
    discard(once);
    discard(swinging);
    discard(fresh);
}
