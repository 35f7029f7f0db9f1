// Controls that follow their owner's frame: groups read up to the first missing
// number, fallbacks to group and frame 0, the frame's visibility, offset and
// depth offset over the owner's position and depth, and copies; the same for a
// picture and a particle control.

#include "unit/Effects/EffectFixture.h"

#include "Effects/cFramedEffect.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cPyroEffect.h"

using namespace EffectTest;

namespace {

// Writes _count empty frames, except that the one at index _at gets the attributes in _special.
// The default of -1 matches no index, so all stay empty.
std::string frameElements(int _count, const std::string& _special = "", int _at = -1)
{
    std::string text;
    for (int i = 0; i < _count; ++i)
        text += i == _at ? "<Frame " + _special + "/>" : "<Frame/>";
    return text;
}

template <class T>
class FramedEffects : public EffectFixture {
protected:
    using Framed = cFramedEffect<T>;

    // The document is composed in the constructor because SetUp writes it out. Group0 has 3 + 5 =
    // 8 frames, Group1 has 4 and Group2 has 10 with an offset on frame 6. Group3 is left out on
    // purpose, so Group4 must not be read.
    FramedEffects()
    {
        document = "<Framed deep=\"5\" position=\"300,300\">"
                   "<Group0><Frame Offset=\"10,-5\"/><Frame Visible=\"0\"/>"
                   "<Frame Visible=\"1\" DeepOffset=\"0\"/>"
                   + frameElements(5) + "</Group0><Group1>" + frameElements(4) + "</Group1><Group2>"
                   + frameElements(10, "Offset=\"1,1\"", 6) + "</Group2><Group4>" + frameElements(1) + "</Group4></Framed>\n"
                   "<Plain deep=\"2\" position=\"7,7\" Visible=\"0\"/>\n";
    }
};

using Bases = ::testing::Types<cPicture, cPyroEffect>;
// Every test below runs once per base class, so the frame logic may not depend on what the control
// draws.
TYPED_TEST_SUITE(FramedEffects, Bases);

} // namespace

TYPED_TEST(FramedEffects, GroupsAreReadUpToTheFirstMissingNumberAndAppendedOnEveryLoad)
{
    auto* effect = this->template made<typename TestFixture::Framed>("Framed");
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->getGroups().size(), 3u);
    EXPECT_EQ(effect->getGroups()[0].size(), 8u);
    EXPECT_EQ(effect->getGroups()[1].size(), 4u);
    EXPECT_EQ(effect->getGroups()[2].size(), 10u);
    EXPECT_EQ(effect->getGroups()[0][1].visible, false);
    EXPECT_EQ(effect->getGroups()[0][1].deepOffset, 1.0f) << "a missing DeepOffset adds 1";

    iXML* element = nullptr;
    ASSERT_TRUE(this->resources->getXML("Effects/Effects.xml")->get("Framed", element));
    effect->loadXML(element);
    // Loading does not clear the old groups: the three already copied from the prototype are
    // joined by three more.
    EXPECT_EQ(effect->getGroups().size(), 6u);
}

TYPED_TEST(FramedEffects, TheFrameShowsHidesAndPlacesTheControlOverTheOwnersPositionAndDepth)
{
    auto* effect = this->template made<typename TestFixture::Framed>("Framed");
    ASSERT_NE(effect, nullptr);
    // The element's position of 300,300 does not carry over to the copy; only frame 0's offset
    // shows.
    EXPECT_EQ(effect->getPosition(), Vector2(10, -5)) << "a copy is placed from (0, 0)";
    effect->setPosition({100, 50});
    effect->setDeep(5);
    EXPECT_EQ(effect->getPosition(), Vector2(110, 45));
    // The owner's depth of 5 plus the 1 that a frame without DeepOffset adds.
    EXPECT_EQ(effect->getDeep(), 6.0f);
    EXPECT_TRUE(effect->isVisible());

    // Frame 1 is hidden, frame 2 adds no depth and frame 3 is plain. Index 8 is past the eight
    // frames of the group and falls back to frame 0, whose offset turns 100,50 into 110,45.
    const struct {
        UInt frame;
        UInt current;
        bool visible;
        Vector2 position;
        Float deep;
    } steps[] = {
        {1, 1, false, {100, 50}, 6},
        {2, 2, true, {100, 50}, 5},
        {8, 0, true, {110, 45}, 6}, // one past the group: frame 0
        {3, 3, true, {100, 50}, 6},
    };
    for (const auto& s : steps) {
        effect->setEffectFrame(s.frame);
        EXPECT_EQ(effect->getEffectFrame(), s.current) << s.frame;
        EXPECT_EQ(effect->isVisible(), s.visible) << s.frame;
        EXPECT_EQ(effect->getPosition(), s.position) << s.frame;
        EXPECT_EQ(effect->getDeep(), s.deep) << s.frame;
    }
    // Frame 3 is still current and has no offset, so the control sits exactly where the owner puts
    // it.
    effect->setPosition({0, 0});
    EXPECT_EQ(effect->getPosition(), Vector2(0, 0));
}

TYPED_TEST(FramedEffects, ASwitchedGroupKeepsTheFrameOnlyWhenTheGroupHasIt)
{
    auto* effect = this->template made<typename TestFixture::Framed>("Framed");
    ASSERT_NE(effect, nullptr);
    effect->setPosition({100, 100});
    effect->setEffectFrame(6);
    // Frame 6 exists in both groups, so it is kept, and its offset of 1,1 in group 2 takes effect
    // at once.
    effect->setGroup(2);
    EXPECT_EQ(effect->getGroup(), 2u);
    EXPECT_EQ(effect->getEffectFrame(), 6u);
    EXPECT_EQ(effect->getPosition(), Vector2(101, 101));
    effect->setGroup(1);
    EXPECT_EQ(effect->getEffectFrame(), 0u) << "a group of four has no frame 6";
    effect->setEffectFrame(3);
    // The valid groups are 0 to 2, so 3 falls back to group 0. Frame 3 exists there and stays.
    effect->setGroup(3);
    EXPECT_EQ(effect->getGroup(), 0u) << "one past the groups: group 0";
    EXPECT_EQ(effect->getEffectFrame(), 3u);

    // A copy takes the groups and the frame, not the owner's position.
    typename TestFixture::Framed copy(*effect);
    EXPECT_EQ(copy.getGroups().size(), 3u);
    copy.setEffectFrame(0);
    // Had the owner's position of 100,100 been copied, this would be 110,95.
    EXPECT_EQ(copy.getPosition(), Vector2(10, -5));
}

// Without groups, the calls that choose a frame or a group change nothing, and neither an offset
// nor the default depth of 1 is added.
TYPED_TEST(FramedEffects, WithoutGroupsTheControlKeepsItsVisibilityAndSitsOnTheOwnersPlace)
{
    auto* effect = this->template made<typename TestFixture::Framed>("Plain");
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->getGroups().empty());
    EXPECT_FALSE(effect->getEffVisible());
    effect->setPosition({20, 30});
    effect->setDeep(4);
    effect->setEffectFrame(2);
    effect->setGroup(1);
    // The element's Visible value of 0 is kept in getEffVisible, yet the control is visible
    // because made shows it and no frame hides it again.
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->getPosition(), Vector2(20, 30));
    EXPECT_EQ(effect->getDeep(), 4.0f);
}
