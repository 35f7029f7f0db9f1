// The upgrade scroll over a small layout: the loader's required nodes, the
// growing, unrolling and roll-up phases stepped by a test clock, and the
// removal at once. Then the shipped layout against the shipped rules, its rolls
// over everything the parchment holds.

#include "unit/Common/ShellFixture.h"
#include "unit/Game/FakeDeviceResources.h"
#include "unit/Common/DamagedNumbers.h"
#include "unit/support/FailureText.h"

#include "Shop/cScroll.h"
#include "Shop/cUpgradeMedal.h"
#include "Tutorial/cVideoTutorial.h"

#include "engine/Ui/LiveCounts.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Colour 5 has no medal frame; every level has two steps.
std::string upgradesXml(const std::string& _skip = "")
{
    // The argument names the node to leave out, each in a place of its own: a whole colour, a
    // level of colour 1 only, or "Upgrade1" of colour 2, level 2 only. The loader therefore has to
    // look beyond the first colour to notice it.
    std::string xml = "<Upgrades>";
    for (int c = 0; c < 6; ++c) {
        const std::string color = "Color" + std::to_string(c);
        if (color == _skip)
            continue;
        xml += "<" + color + ">";
        // Without this frame the colour still loads but cannot open, because the rolls start from
        // the frame's position.
        if (c != 5)
            xml += "<Medal position=\"400,100\" size=\"80,80\"/>";
        for (int l = 0; l < 3; ++l) {
            const std::string level = "Level" + std::to_string(l);
            if (c == 1 && level == _skip)
                continue;
            xml += "<" + level + " MaxUpgrade=\"1\">";
            // The one medal of this layout; at the other levels the medal pointer stays null.
            if (c == 0 && l == 1)
                xml += "<Button position=\"300,200\" Visible=\"1\" Enable=\"1\"><Sockets><S Visible=\"1\"/><S Visible=\"1\"/>"
                       "</Sockets></Button>";
            // The first step carries a caption, a scheme and a clip with some attributes left out,
            // while the second is empty. Together they show both the values read and the defaults.
            xml += "<Upgrade0><Caption>Cap</Caption><Scheme Picture=\"s.png\"/>"
                   "<Video Picture=\"v.png\" anim_rows=\"2\" frames_count=\"6\"/></Upgrade0>";
            if (!(c == 2 && l == 2 && _skip == "Upgrade1"))
                xml += "<Upgrade1/>";
            xml += "</" + level + ">";
        }
        xml += "</" + color + ">";
    }
    return xml + "</Upgrades>";
}

std::string scrollXml(const std::string& _upgrades = upgradesXml())
{
    // Round numbers for the sums below. The parchment is 600 wide around x 400, so it reaches from
    // 100 to 700, and the rolls have their homes at exactly those two ends.
    return "<Scroll ScaleScrollSpeed=\"0.4\" OpenScrollSpeed=\"100\" FadeOffTime=\"0.5\" "
           "LeftScrollStartOffset=\"-20,0\" RightScrollStartOffset=\"20,0\" CloseByMouse=\"0\">"
           "<LeftScroll position=\"100,300\" size=\"40,200\"/><RightScroll position=\"700,300\" size=\"40,200\"/>"
           "<ScrollBack Side=\"1\" position=\"400,300\" size=\"600,200\"/><BuyButton position=\"500,450\" size=\"40,20\"/>"
           "<BackButton position=\"150,450\" size=\"40,20\"/>" + _upgrades + "</Scroll>";
}

// Builds the scroll without a shop and drives it by hand: makeScroll() starts the shell and step()
// advances it.
class ScrollTest : public ShellTest::ShellFixture {
protected:
    void TearDown() override
    {
        // Some tests delete their scroll themselves, so it is looked up here before it is deleted.
        if (iScroll::exists())
            delete iScroll::getInstance();
        cScavenger::freeAll();
        ShellFixture::TearDown();
    }
    // The layout is written before the shell starts. The scroll comes back as a reference to a
    // bare new: TearDown() deletes it, or the test does before it calls this again, since a second
    // scroll throws.
    cScroll& makeScroll(const std::string& _xml = scrollXml())
    {
        putData("shop/scroll.xml", _xml);
        startShell();
        return *new cScroll(nullptr);
    }
    void step(cScroll& _scroll, Float _dt)
    {
        // The clock moves first, so that process() sees the new time. Only the scroll is processed
        // here; other views get their turn through frame().
        timer.step(_dt);
        _scroll.process();
    }
    static Vector2 at(Float _x, Float _y) { return Vector2(_x, _y); }
    // The project's layout with what it shows, over the test's data folder.
    void putShipped()
    {
        namespace fs = std::filesystem;
        // Works on a copy in the test's data folder, so a test can write a damaged scroll.xml over
        // it and leave the project's own file alone.
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"shop", "textures/shop", "ui", "fonts", "particles", "tutorial"}) {
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        fs::copy_file(shipped / "pixel.png", data / "pixel.png", fs::copy_options::overwrite_existing);
    }
};

void expectNear(const Vector2& _actual, const Vector2& _expected, const char* _what)
{
    // A hundredth of a pixel leaves room for the rounding of sizes and positions worked out in
    // floats.
    EXPECT_NEAR(_actual.x, _expected.x, 0.01f) << _what;
    EXPECT_NEAR(_actual.y, _expected.y, 0.01f) << _what;
}

} // namespace

TEST_F(ScrollTest, TheLayoutNeedsEveryColourLevelAndStep)
{
    const struct {
        std::string xml;
        const char* failure;
    } cases[] = {
        {scrollXml(""), "Information about upgrades not found!"},
        {scrollXml(upgradesXml("Color3")), "Color3 not found!"},
        {scrollXml(upgradesXml("Level1")), "Level1 not found!"},
        {scrollXml(upgradesXml("Upgrade1")), "Upgrade1 not found!"},
    };
    // Each case starts and stops a shell of its own, because the layout is read anew by the
    // constructor.
    for (const auto& item : cases) {
        putData("shop/scroll.xml", item.xml);
        startShell();
        const std::string failure = TestSupport::failureOf([] { new cScroll(nullptr); });
        EXPECT_NE(failure.find(item.failure), std::string::npos) << failure;
        // The constructor fails halfway, so it must also take back the instance; otherwise the
        // next case would find a scroll already there.
        EXPECT_FALSE(iScroll::exists()) << item.failure;
        cScavenger::freeAll();
        logic.reset();
        stop();
    }
}

TEST_F(ScrollTest, DamagedTimesAndSpeedsKeepTheirDefaultsSoTheScrollStillOpensAndCloses)
{
    // Each of these kept the scroll busy for ever, or divided by nothing.
    for (const char* damaged : {"0", "-1", "nan", "1e30"}) {
        SCOPED_TRACE(damaged);
        std::string xml = scrollXml();
        for (const char* name : {"ScaleScrollSpeed=\"0.4\"", "OpenScrollSpeed=\"100\"", "FadeOffTime=\"0.5\""}) {
            const std::string attribute(name);
            // Finds the attribute with its old value, keeps the name up to the equals sign and
            // puts the damaged value behind it, as in OpenScrollSpeed="-1".
            xml.replace(xml.find(attribute), attribute.size(),
                        attribute.substr(0, attribute.find('=')) + "=\"" + damaged + "\"");
        }
        cScroll& scroll = makeScroll(xml);
        // A growing time of 0 is a valid value and is kept, while the speed and the fade time fall
        // back to their defaults for 0 as well.
        EXPECT_FLOAT_EQ(scroll.getScaleDuration(), std::string(damaged) == "0" ? 0.0f : 0.3f) << "0 grows at once";
        EXPECT_FLOAT_EQ(scroll.getOpenSpeed(), 2000.0f);
        EXPECT_FLOAT_EQ(scroll.getFadeOffTime(), 0.3f);
        // The log is checked for the two values that are plain numbers out of range. Zero is left
        // out, since it is accepted for this attribute.
        if (std::string(damaged) == "-1" || std::string(damaged) == "1e30") {
            EXPECT_NE(syslog().find("Scroll: ScaleScrollSpeed " + std::string(damaged) + " refused"), std::string::npos)
                << syslog();
        }
        // The next round makes another scroll, so this one, the logic and the shell are taken down
        // in the order they depend on each other.
        delete &scroll;
        cScavenger::freeAll();
        logic.reset();
        stop();
    }
}

TEST_F(ScrollTest, TheLayoutFillsTheStepsAndHidesTheOpenParts)
{
    cScroll& scroll = makeScroll();
    EXPECT_FLOAT_EQ(scroll.getScaleDuration(), 0.4f);
    EXPECT_FLOAT_EQ(scroll.getOpenSpeed(), 100.0f);
    EXPECT_FLOAT_EQ(scroll.getFadeOffTime(), 0.5f);
    // The layout has no Lock node, yet the build buttons are there in their full number.
    EXPECT_EQ(scroll.getBuildButtons().size(), cScroll::kBuildButtons);
    // Colour 0, level 1 is the level with the medal; its steps are the same as everywhere else in
    // this layout.
    const sUpgradeLevel& level = scroll.getColorUpgrades(0).levels[1];
    ASSERT_EQ(level.upgrades.size(), 2u);
    EXPECT_EQ(level.maxUpgrade, 1u);
    EXPECT_EQ(level.upgrades[0].caption, L"Cap");
    EXPECT_EQ(level.upgrades[0].scheme, "s.png");
    EXPECT_EQ(level.upgrades[1].scheme, "pixel.png") << "an upgrade without a scheme shows the default one";
    EXPECT_EQ(level.upgrades[0].video.picture, "v.png");
    EXPECT_EQ(level.upgrades[0].video.rows, 2u);
    EXPECT_EQ(level.upgrades[0].video.columns, 1u) << "an absent clip attribute keeps its default";
    EXPECT_EQ(level.upgrades[0].video.frames, 6u);
    EXPECT_NE(scroll.getColorUpgrades(0).medalFrame, nullptr);
    EXPECT_EQ(scroll.getColorUpgrades(5).medalFrame, nullptr);
    // The parts the opening reveals start hidden, so nothing of the scroll shows before
    // showModal().
    EXPECT_FALSE(scroll.getLeftRoll().view->isVisible());
    EXPECT_FALSE(scroll.getScrollBack()->isVisible());
    EXPECT_FALSE(scroll.getBackButton()->isVisible());
    // The refused second scroll must not take over or clear the instance, which the next check
    // shows.
    EXPECT_THROW(new cScroll(nullptr), const char*) << "one scroll at a time";
    EXPECT_EQ(iScroll::getInstance(), &scroll);
}

TEST_F(ScrollTest, TheRollsGrowAtTheMedalThenUnrollTheLeftFiveTimesSlower)
{
    cScroll& scroll = makeScroll();
    scroll.showModal(UInt(0));
    const cScroll::sRoll& left = scroll.getLeftRoll();
    const cScroll::sRoll& right = scroll.getRightRoll();
    expectNear(left.view->getPosition(), at(400, 100), "rolls start at the medal");
    expectNear(left.view->getSize(), at(1, 1), "rolls start as a point");

    step(scroll, 0.1f);
    // The rolls grow from half size to full: after 0.1 of 0.4 seconds the factor is 0.625, so 40
    // by 200 becomes 25 by 125. The start offsets of 20 move them apart at the same time.
    expectNear(left.view->getSize(), at(25, 125), "k = 0.1 / 0.4 / 2 + 0.5");
    expectNear(left.view->getPosition(), at(380, 100), "left offset");
    expectNear(right.view->getPosition(), at(420, 100), "right offset");
    EXPECT_FALSE(scroll.getScrollBack()->isVisible());

    step(scroll, 0.3f);
    expectNear(right.view->getSize(), at(40, 200), "full size after ScaleScrollSpeed");
    EXPECT_TRUE(scroll.getScrollBack()->isVisible());
    EXPECT_TRUE(scroll.getBackButton()->isVisible());
    // Each roll travels 280 across and 200 down, about 344 units. At a speed of 100 that takes the
    // right roll about 3.44 seconds and the left one, five times slower, about 17.2.
    const Float way = std::hypot(280.0f, 200.0f);
    EXPECT_NEAR(right.duration, way / 100.0f, 1e-3f);
    EXPECT_NEAR(left.duration / right.duration, 5.0f, 1e-4f);
    // The parchment (100 to 700) shows only between the rolls, from the left one to the right one.
    EXPECT_NEAR(scroll.getScrollBack()->progressStartValue, 100.0f * 280.0f / 600.0f, 1e-3f);
    EXPECT_NEAR(scroll.getScrollBack()->progressCurrentValue, 100.0f * 320.0f / 600.0f, 1e-3f);

    step(scroll, 1.0f);
    // The share of the way the right roll covers in one second, about 0.29. That puts it near x
    // 501, and the left one, with a fifth of that share, near 364.
    const Float f = 100.0f / way;
    EXPECT_NEAR(scroll.getScrollBack()->progressCurrentValue, 100.0f * (320.0f + 280.0f * f) / 600.0f, 1e-3f)
        << "the parchment ends at the right roll";
    EXPECT_NEAR(scroll.getScrollBack()->progressStartValue, 100.0f * (280.0f - 280.0f * f / 5.0f) / 600.0f, 1e-3f)
        << "and begins at the left one";
    expectNear(right.view->getPosition(), at(420 + 280 * f, 100 + 200 * f), "right roll on its way");
    expectNear(left.view->getPosition(), at(380 - 280 * f / 5, 100 + 200 * f / 5), "left roll five times slower");

    // Four seconds in all, more than the right roll's 3.44 but under a quarter of the left roll's
    // way.
    for (int i = 0; i < 3; ++i)
        step(scroll, 1.0f);
    expectNear(right.view->getPosition(), at(700, 300), "right roll home");
    const Float last = scroll.getScrollBack()->progressCurrentValue;
    EXPECT_GE(last, 100.0f);
    EXPECT_GT(scroll.getScrollBack()->progressStartValue, 0.0f) << "the left roll is still on its way";
    EXPECT_FALSE(scroll.getVideo()->isVisible()) << "the clip waits for both rolls";
    cUpgradeMedal* medal = scroll.getColorUpgrades(0).levels[1].medal;
    ASSERT_NE(medal, nullptr);
    EXPECT_TRUE(medal->isVisible()) << "the medals show once the rolls have grown";
    // The tag holds the medal's level, which is how the click below ends up selecting level 1.
    EXPECT_EQ(medal->getTag(), 1u);
    EXPECT_EQ(scroll.getColorUpgrades(0).levels[0].medal, nullptr);
    cScroll::onMedalClick(medal);
    EXPECT_EQ(scroll.getSelectedLevel(), 1u);
    EXPECT_TRUE(medal->isSelected());
    // One more second with the right roll at home: its progress must not run on while the left
    // roll is still moving.
    step(scroll, 1.0f);
    EXPECT_FLOAT_EQ(scroll.getScrollBack()->progressCurrentValue, last) << "the right roll stays at home";

    // The left roll needs about 17.2 seconds and has had 5, so 20 more steps are plenty. The limit
    // keeps a scroll that never settles from hanging the test.
    for (int i = 0; i < 20 && scroll.isBusy(); ++i)
        step(scroll, 1.0f);
    EXPECT_FALSE(scroll.isBusy());
    expectNear(left.view->getPosition(), at(100, 300), "left roll home");
    // Zero or less is the parchment's left end, so no part of it is cut off any more.
    EXPECT_LE(scroll.getScrollBack()->progressStartValue, 0.0f) << "the whole parchment once both are home";
    EXPECT_TRUE(scroll.getVideo()->isVisible());
}

TEST_F(ScrollTest, WhatTheParchmentHoldsShowsOnlyOnceBothRollsHavePassedIt)
{
    cScroll& scroll = makeScroll();
    scroll.showModal(UInt(0));
    cControl* back = scroll.getBackButton();    // 130 to 170
    cControl* buy = scroll.getBuyButton();      // 480 to 520
    cControl* medal = scroll.getColorUpgrades(0).levels[1].medal; // at 300, with its sockets
    const Float right = scroll.getRightRoll().view->getPosition().x;
    // Exactly the growing time: the controls become visible now, but fully transparent until the
    // rolls have gone by.
    step(scroll, 0.4f);
    ASSERT_TRUE(back->isVisible() && buy->isVisible() && medal->isVisible());
    // The alpha is what hides these parts; isVisible() is already true for them.
    for (cControl* part : {back, buy, medal})
        EXPECT_FLOAT_EQ(part->getAlpha(), 0.0f) << part->getPosition().x << " shows beyond the rolls";
    // The right roll passes the buy button long before the slow left one passes the back button.
    while (scroll.getRightRoll().view->getPosition().x < 525.0f)
        step(scroll, 0.1f);
    EXPECT_FLOAT_EQ(buy->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(back->getAlpha(), 0.0f);
    EXPECT_GT(scroll.getRightRoll().view->getPosition().x, right);
    // 200 steps of a tenth make 20 seconds, more than the left roll's 17.2.
    for (int i = 0; i < 200 && scroll.isBusy(); ++i)
        step(scroll, 0.1f);
    for (cControl* part : {back, buy, medal})
        EXPECT_FLOAT_EQ(part->getAlpha(), 1.0f) << part->getPosition().x;

    // Rolled up half-way, what the rolls had not passed stays away while the rest fades.
    scroll.closeImmediately();
    scroll.showModal(UInt(0));
    step(scroll, 0.4f);
    while (scroll.getRightRoll().view->getPosition().x < 525.0f)
        step(scroll, 0.1f);
    scroll.close();
    step(scroll, 0.1f);
    // The fade must not lift a part that was still hidden: the back button stays at 0, while the
    // buy button goes from 1 to 0.8 after 0.1 of the 0.5 seconds.
    EXPECT_FLOAT_EQ(back->getAlpha(), 0.0f);
    EXPECT_NEAR(buy->getAlpha(), 1.0f - 0.1f / 0.5f, 1e-4f);
}

TEST_F(ScrollTest, CloseRollsUpFromAnyPhaseAndASecondCloseIsIgnored)
{
    // One time for each phase: 0.1 while the rolls still grow, 0.5 shortly after they start to
    // unroll, and 30 when the scroll is fully open.
    for (const Float opened : {0.1f, 0.5f, 30.0f}) {
        SCOPED_TRACE(opened);
        cScroll& scroll = makeScroll();
        scroll.showModal(UInt(0));
        for (Float t = 0.0f; t < opened; t += 0.1f)
            step(scroll, 0.1f);
        // Kept from the moment of closing. In the first case the rolls are at 25 by 125, and the
        // roll-up must not make them jump to full size.
        const Vector2 size = scroll.getLeftRoll().view->getSize();
        scroll.close();
        EXPECT_TRUE(scroll.isBusy());
        EXPECT_TRUE(scroll.isLocked()) << "no button reacts during the roll-up";
        EXPECT_FALSE(scroll.getVideo()->isVisible());
        step(scroll, 0.3f);
        expectNear(scroll.getLeftRoll().view->getSize(), size, "the roll-up starts from the rolls as they are");
        EXPECT_NEAR(scroll.getLeftRoll().view->getAlpha(), 1.0f - 0.3f / 0.5f, 1e-4f);
        scroll.close();
        // Together 0.6 seconds, past the fade time of 0.5. Had the second close started the fade
        // again, it would stand at 0.3 and the scroll would still be busy.
        step(scroll, 0.3f);
        EXPECT_FALSE(scroll.isBusy()) << "the second close did not restart the fade";
        EXPECT_FALSE(scroll.isLocked());
        EXPECT_FALSE(scroll.getLeftRoll().view->isVisible());
        // The alpha returns to 1 once the roll is hidden, so that the next opening does not start
        // with faded rolls.
        EXPECT_FLOAT_EQ(scroll.getLeftRoll().view->getAlpha(), 1.0f);
        EXPECT_FALSE(scroll.getColorUpgrades(0).medalFrame->isVisible());
        delete &scroll;
        logic.reset();
        stop();
    }
}

TEST_F(ScrollTest, CloseImmediatelyHidesEverythingAndUnlocks)
{
    cScroll& scroll = makeScroll();
    scroll.showModal(UInt(2));
    for (int i = 0; i < 10; ++i)
        step(scroll, 0.1f);
    // Closing begins first, so that closeImmediately() has to break off a fade that has already
    // lowered the alpha and locked the buttons.
    scroll.close();
    step(scroll, 0.1f);
    scroll.closeImmediately();
    EXPECT_FALSE(scroll.isLocked());
    for (cControl* part : {static_cast<cControl*>(scroll.getLeftRoll().view), scroll.getRightRoll().view,
                           static_cast<cControl*>(scroll.getScrollBack()), static_cast<cControl*>(scroll.getBuyButton())}) {
        EXPECT_FALSE(part->isVisible());
        EXPECT_FLOAT_EQ(part->getAlpha(), 1.0f);
    }
    EXPECT_FALSE(scroll.getColorUpgrades(2).medalFrame->isVisible());
    // Closing hides the colour's parts but keeps the colour as the current one.
    EXPECT_EQ(scroll.getCurrentColor(), 2u);
}

TEST_F(ScrollTest, AColourWithoutAMedalFrameCannotOpen)
{
    cScroll& scroll = makeScroll();
    // The refusal comes as a message and not as a crash on the null frame. The medal's size, asked
    // for after this attempt, is refused in the same way.
    EXPECT_NE(TestSupport::failureOf([&] { scroll.showModal(UInt(5)); }).find("Medal's position is incorrect!"),
              std::string::npos);
    EXPECT_NE(TestSupport::failureOf([&] { scroll.getMedalSize(); }).find("Medal's size is incorrect!"),
              std::string::npos);
}

TEST_F(ScrollTest, TheShippedLayoutCoversTheShippedUpgrades)
{
    putShipped();
    // Handed back last, after the scroll and the scavenger's views are gone, as the lines at the
    // end of the test do.
    auto textures = std::make_unique<HudTest::FakeDeviceResources>();
    startWith("profiles=\"profiles\"", DamagedNumbers::shippedText("balance.xml"));
    StandIn::install(*resources);
    cBalance& rulesLoaded = loadBalance();
    cScroll* scroll = new cScroll(nullptr);
    // The rolls pass over everything the parchment holds while they unroll.
    const Float rolls = std::min(scroll->getLeftRoll().view->getDeep(), scroll->getRightRoll().view->getDeep());
    std::vector<cControl*> held{scroll->getBackButton(), scroll->getBuyButton(), scroll->getCaptionText(),
                                scroll->getInfoText(), scroll->getScheme(), scroll->getVideo(),
                                scroll->getBuildButtonText()};
    held.insert(held.end(), scroll->getBuildButtons().begin(), scroll->getBuildButtons().end());
    for (UInt c = 0; c < cScroll::kColors; ++c) {
        EXPECT_NE(scroll->getColorUpgrades(c).medalFrame, nullptr) << c;
        for (UInt l = 0; l < cScroll::kLevels; ++l) {
            SCOPED_TRACE("colour " + std::to_string(c) + " level " + std::to_string(l));
            const sUpgradeLevel& level = scroll->getColorUpgrades(c).levels[l];
            // Added before the checks below, so the list may hold null pointers; the loop over it
            // skips them.
            held.push_back(level.medal);
            held.push_back(level.coverMedal);
            EXPECT_EQ(level.maxUpgrade, rulesLoaded.getMaxUpgrade(c, l));
            EXPECT_NE(level.coverMedal, nullptr);
            ASSERT_NE(level.medal, nullptr);
            // maxUpgrade is the index of the last step, so a level with maxUpgrade 3 needs at
            // least 4 sockets.
            ASSERT_GT(level.medal->getSocketCount(), level.maxUpgrade) << "a socket per step";
            for (UInt s = 0; s < level.medal->getSocketCount(); ++s) {
                cUpgradeMedal::cSocket* socket = level.medal->getSocket(s);
                // Started one-shot, a burst without a live time would never end.
                EXPECT_GT(socket->getGem()->getOpenEffect()->getLiveTime(), 0.0f) << s;
            }
        }
    }
    for (cControl* control : held)
        if (control) {
            EXPECT_LT(control->getDeep(), rolls) << "a control at " << control->getPosition().x << ","
                                                 << control->getPosition().y << " over the rolls";
        }
    delete scroll;
    cScavenger::freeAll();
    textures.reset();
}

TEST_F(ScrollTest, TheShippedLayoutWithDamagedNumbersStillOpensAndClosesOnEveryColour)
{
    const std::string shipped = DamagedNumbers::shippedText("shop/scroll.xml");
    auto textures = std::make_unique<HudTest::FakeDeviceResources>();
    // 25 s at most for each phase (the slower roll's 20 s), in frames of a tenth of a second.
    const auto settles = [this](cScroll& _scroll) {
        // Steps until the scroll is at rest, for 250 frames at most, and tells whether it got
        // there. The scavenger is emptied in every frame, so views given up on the way do not pile
        // up.
        for (int f = 0; f < 250 && _scroll.isBusy(); ++f) {
            step(_scroll, 0.1f);
            cScavenger::freeAll();
        }
        return !_scroll.isBusy();
    };
    // The null pointer at the front stands for the shipped layout as it is, which runs through the
    // same steps as the damaged ones.
    std::vector<const char*> numbers{nullptr};
    numbers.insert(numbers.end(), std::begin(DamagedNumbers::kDamages), std::end(DamagedNumbers::kDamages));
    for (const char* number : numbers) {
        SCOPED_TRACE(number ? number : "shipped");
        putShipped();
        // Written after putShipped(), which would otherwise copy the project's file over the
        // damaged one.
        putData("shop/scroll.xml", number ? DamagedNumbers::damaged(shipped, number) : shipped);
        startWith("profiles=\"profiles\"", DamagedNumbers::shippedText("balance.xml"));
        StandIn::install(*resources);
        logic = std::make_unique<cLogic>();
        loadBalance();
        cScroll* scroll = nullptr;
        const std::string failure = TestSupport::failureOf([&] { scroll = new cScroll(nullptr); });
        // This damage also reaches MaxUpgrade, where it goes over the limit of 32. The scroll is
        // never built, so the round cleans up here and goes on to the next number.
        if (number && std::string(number) == "4000000000") {
            // So many steps would only allocate: the layout is refused with a message.
            EXPECT_NE(failure.find("MaxUpgrade is above 32!"), std::string::npos) << failure;
            EXPECT_EQ(scroll, nullptr);
            cScavenger::freeAll();
            logic.reset();
            stop();
            continue;
        }
        ASSERT_NE(scroll, nullptr) << failure;
        for (UInt color = 0; color < cScroll::kColors; ++color) {
            SCOPED_TRACE("colour " + std::to_string(color));
            // The same scroll opens for one colour after another, so each roll-up has to leave it
            // fit for the next opening.
            scroll->showModal(color);
            EXPECT_TRUE(settles(*scroll)) << "still opening";
            // A step bought: its gem's burst plays out and goes, as it would on the shop.
            cUpgradeMedal* medal = scroll->getColorUpgrades(color).levels[0].medal;
            ASSERT_TRUE(medal && medal->getSocketCount() > 0);
            // On the shop the burst plays over the shop screen; here over its gem, enabled so that it runs.
            medal->getSocket(0)->getGem()->enable();
            // The number of live views before the burst, which has to be reached again once the
            // burst is over.
            const size_t views = getLiveViews().size();
            // Step 0 is owned and the gem of step 1 opens, as after a purchase.
            medal->setUpgrade(0);
            medal->openGem(1);
            // Only the shipped numbers promise a burst that shows up in the count; with damaged
            // ones it is enough that nothing stays behind.
            if (!number) {
                EXPECT_EQ(getLiveViews().size(), views + 1) << "the shipped burst plays";
            }
            // 15 seconds of whole frames, so that the burst itself runs and not just the scroll.
            // Emptying the scavenger each time lets finished views leave the count.
            for (int f = 0; f < 150; ++f) {
                frame(0.1f);
                cScavenger::freeAll();
            }
            EXPECT_EQ(getLiveViews().size(), views) << "the gem's burst stayed behind";
            scroll->close();
            EXPECT_TRUE(settles(*scroll)) << "still closing";
        }
        // The next number starts with a new shell, so the scroll and the logic go before the shell
        // stops.
        delete scroll;
        cScavenger::freeAll();
        logic.reset();
        stop();
    }
}
