// The shop character: the click count and its tips, the touch area, the
// playlist's delays, keyframes and their end callback, the seeded idle cycle,
// and loading its groups.

#include "unit/Shop/ShopFixture.h"

#include "unit/Common/DamagedNumbers.h"
#include "unit/support/FailureText.h"

#include "Shop/cEnemy.h"
#include "Shop/cUnlockUpgradePanel.h"

#include "engine/util/Random.h"

using namespace Engine;
using namespace ShopTest;

namespace {

// Drives the shop character through clicks, queued and direct animations and reloads, using small
// XML documents in place of the shipped one. animation and enemyXml compose those documents; SetUp
// stores them before the shop starts, and make creates a character that loads from them. Time
// passes only through frame, and a test reads the current animation, the position or a counter
// raised by the end callback. The last test instead feeds the shipped document and damaged copies
// of it through the same path.
const char* const kKey = "size=\"100,100\" position=\"50,50\" anim_length=\"0.2\" anim_loop=\"0\" PlayAnimation=\"1\"";

// The keyframes are copies of kKey, each 0.2 s long and not looping, so an animation of three
// lasts 0.6 s.
std::string animation(int _i, const std::string& _flags, int _keyframes)
{
    const std::string tag = "Animation" + std::to_string(_i);
    std::string xml = "<" + tag + " " + _flags + ">";
    for (int k = 0; k < _keyframes; ++k)
        xml += std::string("<Key ") + kKey + "/>";
    return xml + "</" + tag + ">";
}

// Group0 offers one of each kind: 2 and 4 are idles, 3 loops, 6 moves between two keyframes.
// Group1 holds animation 0 alone, and without it the document serves the failing load.
std::string enemyXml(bool _group1 = true)
{
    std::string group0 = "<Group0>" + animation(0, "", 1) + animation(1, "", 3) + animation(2, "AutoIdle=\"1\"", 1)
                       + animation(3, "Loop=\"1\"", 3) + animation(4, "AutoIdle=\"1\"", 1)
                       + "<Animation6 AnimatedMove=\"1\"><Key position=\"0,0\" anim_length=\"1\" anim_loop=\"0\" "
                         "PlayAnimation=\"1\"/><Key position=\"100,0\"/></Animation6>"
                       + animation(7, "", 1) + "</Group0>";
    return "<Enemy position=\"50,50\" size=\"100,100\" Visible=\"1\" Enable=\"1\" TouchRectCrop=\"10\">" + group0
         + (_group1 ? "<Group1>" + animation(0, "", 1) + "</Group1>" : "") + "</Enemy>";
}

class EnemyTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        putData("shop/enemy.xml", enemyXml());
        putData("shop/other.xml", enemyXml(false));
        putData("ui/yesno.xml", "<YesNo/>");
        startShop();
        shop = &makeShop();
    }
    void TearDown() override
    {
        // A test that stops halfway can leave the panel behind, and as a single instance it would
        // reach into the next test.
        if (cUnlockUpgradePanel::exists())
            delete cUnlockUpgradePanel::getInstance();
        ShopFixture::TearDown();
    }
    cEnemy& make() { return *new cEnemy(shop, ""); }
    // Frames of 0.25 s until the time has passed; the current animation after each.
    std::vector<UInt> run(cEnemy& _enemy, int _frames)
    {
        std::vector<UInt> seen;
        for (int i = 0; i < _frames; ++i) {
            frame(0.25f);
            seen.push_back(_enemy.getCurrentAnimation());
        }
        return seen;
    }
    // Static, because the character takes a plain function with a void pointer; the pointer
    // carries the test's counter.
    static void count(void* _calls) { ++*static_cast<int*>(_calls); }

    cShop* shop = nullptr;
};

} // namespace

TEST_F(EnemyTest, ClickCountsBeforeTheClickChooseTheTip)
{
    // Counts are those before the click. Below 3 the general tip comes, 10 has its own, and from
    // 100 on only full hundreds give one: 900 does, 999 and 1150 do not. TIP_COUNT stands for no
    // tip.
    const struct {
        UInt count;
        eTip tip;
    } cases[] = {{0, Tip_CLICK_NIBIRU},       {1, Tip_CLICK_NIBIRU},         {2, Tip_CLICK_NIBIRU},
                 {3, TIP_COUNT},              {9, TIP_COUNT},                {10, Tip_CLICK_NIBIRU_10},
                 {11, TIP_COUNT},             {100, Tip_CLICK_NIBIRU_100},   {900, Tip_CLICK_NIBIRU_100},
                 {999, TIP_COUNT},            {1000, Tip_CLICK_NIBIRU_1000}, {1100, Tip_CLICK_NIBIRU_1000},
                 {1150, TIP_COUNT}};
    for (const auto& c : cases)
        EXPECT_EQ(cEnemy::clickTip(c.count), c.tip) << c.count;
    // Pins the numbers of the tips, so inserting one before or between them fails here.
    EXPECT_EQ(Tip_CLICK_NIBIRU, eTip(37));
    EXPECT_EQ(Tip_CLICK_NIBIRU_1000, eTip(40));
}

TEST_F(EnemyTest, ClicksCountWhileTheShopTakesThemAndTouchInsideTheCrop)
{
    cEnemy& enemy = make();
    cPlayer& player = *cPlayer::getInstance();
    player.setNibiruClickCount(2);
    cursor->cursor = Vector2(50.0f, 50.0f);
    enemy.clicked();
    EXPECT_EQ(player.getNibiruClickCount(), 3u);
    EXPECT_EQ(enemy.getCurrentAnimation(), cEnemy::kNone) << "no touch before the idle cycle starts";

    // With the rectangle (0, 0)–(100, 100) and a crop of 10.
    const struct {
        // The crop leaves 10 to 90 on both axes, with the lower edge inside and the upper edge
        // outside: 10 and 89.9 touch, 9.9 and 90 do not.
        Vector2 at;
        Bool touches;
    } cases[] = {{{10.0f, 50.0f}, true},  {{89.9f, 50.0f}, true}, {{90.0f, 50.0f}, false},
                 {{9.9f, 50.0f}, false},  {{50.0f, 10.0f}, true}, {{50.0f, 90.0f}, false}};
    for (const auto& c : cases) {
        // Leaves the touch animation of the case before, which would otherwise be mistaken for a
        // new touch.
        enemy.playNormal(true);
        cursor->cursor = c.at;
        enemy.clicked();
        EXPECT_EQ(enemy.getCurrentAnimation() == cEnemy::kTouchAnimation, c.touches) << c.at.x << "," << c.at.y;
    }
    // No touch again during the touch animation.
    enemy.playNormal(true);
    cursor->cursor = Vector2(50.0f, 50.0f);
    enemy.clicked();
    ASSERT_EQ(enemy.getCurrentAnimation(), cEnemy::kTouchAnimation);
    // A click in the middle of the crop does not interrupt animation 1 either.
    enemy.playAnimation(1, nullptr, nullptr);
    enemy.clicked();
    EXPECT_EQ(enemy.getCurrentAnimation(), 1u);

    // Not counted while an unlock panel exists or the shop is disabled; the touch still plays.
    const UInt before = player.getNibiruClickCount();
    new cUnlockUpgradePanel(nullptr, 0, -1);
    enemy.playNormal(true);
    enemy.clicked();
    EXPECT_EQ(enemy.getCurrentAnimation(), cEnemy::kTouchAnimation);
    delete cUnlockUpgradePanel::getInstance();
    shop->disable();
    enemy.clicked();
    // One check covers both clicks, the one with the panel present and the one with the shop
    // disabled.
    EXPECT_EQ(player.getNibiruClickCount(), before);
}

TEST_F(EnemyTest, PlaylistDelaysCountFromThePreviousStart)
{
    cEnemy& enemy = make();
    enemy.addToPlaylist(3, 1.0f, nullptr, nullptr);
    // The 0.5 s count from the start of animation 3, which loops and so has no end to wait for.
    // Frames of 0.25 s reach 1.0 s with the fourth and 1.5 s with the sixth.
    enemy.addToPlaylist(6, 0.5f, nullptr, nullptr);
    const std::vector<UInt> seen = run(enemy, 7);
    const UInt none = cEnemy::kNone;
    EXPECT_EQ(seen, (std::vector<UInt>{none, none, none, 3, 3, 6, 6})) << "at 1.0 s and at 1.5 s";
    EXPECT_TRUE(enemy.getPlaylist().empty());
}

TEST_F(EnemyTest, AnEndCallbackRunsOnceAfterTheLastKeyframeOfANonLoopingAnimation)
{
    cEnemy& enemy = make();
    int calls = 0;
    enemy.playAnimation(1, &count, &calls);
    EXPECT_FALSE(enemy.getAnimLoop());
    // Each keyframe of 0.2 s ends in one frame of 0.25 s.
    frame(0.25f);
    frame(0.25f);
    // Keyframes count from 0, so 2 is the last of three. It is showing but has not ended, hence no
    // call yet.
    EXPECT_EQ(enemy.getAnimation(1).keyframe, 2u);
    EXPECT_EQ(calls, 0);
    frame(0.25f);
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 10; ++i)
        frame(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(enemy.getOnAnimationEnd(), nullptr);

    int loops = 0;
    enemy.playAnimation(3, &count, &loops);
    // Three seconds are five rounds of the 0.6 s animation.
    for (int i = 0; i < 30; ++i)
        frame(0.1f);
    EXPECT_EQ(loops, 0) << "a looping animation never ends";
}

TEST_F(EnemyTest, AnAnimatedMoveReachesTheNextKeyframeWhenThePictureAnimationEnds)
{
    cEnemy& enemy = make();
    enemy.playAnimation(6, nullptr, nullptr);
    frame(0.25f);
    // The move covers 100 in 1 s, so a quarter of the time gives 25, and 0.75 s in total gives 75.
    EXPECT_NEAR(enemy.getPosition().x, 25.0f, 1e-3f);
    frame(0.5f);
    EXPECT_NEAR(enemy.getPosition().x, 75.0f, 1e-3f);
}

TEST_F(EnemyTest, TheIdleCyclePlaysARandomIdleAfterOneToSixNormalPlays)
{
    cEnemy& enemy = make();
    ASSERT_EQ(enemy.getIdleAnimations(), (std::vector<UInt>{2, 4}));
    // The generator seeded with 1 draws 41, 18467, 6334, 26500: a countdown of 1 and the
    // second idle, then a countdown of 2 and the second idle again.
    seedRandom(1);
    std::vector<UInt> played;
    for (int i = 0; i < 7; ++i) {
        enemy.playNormal(false);
        played.push_back(enemy.getCurrentAnimation());
    }
    // The list depends on how many random numbers the cycle draws and in which order; one more
    // draw anywhere in it shifts the idles.
    EXPECT_EQ(played, (std::vector<UInt>{0, 0, 4, 0, 4, 0, 0}));
}

TEST_F(EnemyTest, LoadingNeedsTheGroupAndKeepsThePlaylist)
{
    cEnemy& enemy = make();
    enemy.addToPlaylist(1, 5.0f, nullptr, nullptr);
    // The group must be chosen before loading, as loadXML reads the animations of the group set at
    // that moment.
    enemy.setGroup(1);
    // No such document exists, and the character falls back to its usual one. Group1 replaces
    // Group0 completely there: animation 1 and both idles are gone.
    enemy.loadXML(String("Shop/Missing.xml"));
    EXPECT_TRUE(enemy.getAnimation(0).defined);
    EXPECT_FALSE(enemy.getAnimation(1).defined);
    EXPECT_TRUE(enemy.getIdleAnimations().empty());
    EXPECT_EQ(enemy.getPlaylist().size(), 1u);
    // An undefined animation shows the loaded look.
    enemy.playAnimation(1, nullptr, nullptr);
    EXPECT_EQ(enemy.getPosition(), Vector2(50.0f, 50.0f));

    delete &enemy;
    cEnemy& other = make();
    other.setGroup(1);
    // The name differs from the stored shop/other.xml in case only and still finds it; that
    // document has no Group1, and loading then fails instead of falling back.
    EXPECT_NE(TestSupport::failureOf([&] { other.loadXML(String("Shop/Other.xml")); }).find("Group1 not found!"),
              std::string::npos);
}

TEST_F(EnemyTest, TheShopsCallbackComesAtTheCheersEndWhateverTheDocumentsNumbers)
{
    // The shop waits for the cheer (animation 1) at an act's end before it goes on.
    const std::string shipped = DamagedNumbers::shippedText("shop/enemy.xml");
    std::vector<std::pair<std::string, std::string>> documents{{"shipped", shipped}};
    for (const char* number : DamagedNumbers::kDamages)
        documents.emplace_back(number, DamagedNumbers::damaged(shipped, number));
    // The character's own switch: switched off, it would never play the cheer out.
    for (const char* value : {"0", "4000000000"}) {
        std::string off = shipped;
        // The leading space keeps the search from hitting the end of a longer attribute name.
        const std::string on = " Enable=\"1\"";
        const size_t at = off.find(on);
        // Without a match the replace below would be given npos and throw.
        ASSERT_NE(at, std::string::npos);
        off.replace(at, on.size(), std::string(" Enable=\"") + value + "\"");
        documents.emplace_back(std::string("Enable ") + value, off);
    }
    for (const auto& [label, document] : documents) {
        SCOPED_TRACE(label);
        // Has to follow SetUp, which stores the plain test document under the same name.
        putData("shop/enemy.xml", document);
        cEnemy& enemy = make();
        enemy.setGroup(1);
        enemy.loadXML(String());
        int calls = 0;
        enemy.playAnimation(1, &count, &calls);
        // Two keyframes of 0.8 s; a damaged one may take up to the longest picture animation.
        int frames = 0;
        // Stops at the first call or after 25 s, so a cheer that never ends fails the test and
        // does not hang it.
        for (; frames < 100 && calls == 0; ++frames)
            frame(0.25f);
        EXPECT_EQ(calls, 1) << "the cheer never ended";
        if (label == "shipped") {
            // A keyframe of 0.8 s needs four frames of 0.25 s, so two of them need eight.
            EXPECT_LE(frames, 8);
        }
        TearDown();
        SetUp();
    }
}
