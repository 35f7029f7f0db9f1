// The unlock panel: the medal picture by colour or by act (and in the shipped
// documents), what it shows when the act or the colour has no medal, the
// delayed fade-in, one handler for every answer, and a new panel while the
// old one still fades out.

#include "unit/Ui/DialogFixture.h"

#include "Shop/cUnlockUpgradePanel.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/config/cStringManager.h"
#include "unit/support/FailureText.h"
#include "unit/support/LiveViews.h"

using namespace Engine;
using namespace DialogTest;

namespace {

// Drives cUnlockUpgradePanel with small documents built here and with the shipped ones, all put in
// as data by SetUp. A panel gets its medal from a colour or from an act, and the tests read back
// which pictures are visible. Answers come through note(), which adds to this list. The tests
// share the list, so each clears it just before the key or click it measures. A test either
// disposes of its panel itself or leaves it to TearDown.
std::vector<std::string> unlockAnswers;

// The caption is "M" and the number, so medal 2 carries "M2", the one text that SetUp's string
// table translates.
std::string medal(int _c)
{
    return "<Medal" + std::to_string(_c) + " Picture=\"textures/shop/medal" + std::to_string(_c)
         + ".png\" size=\"20,20\" Visible=\"1\" CaptionText=\"M" + std::to_string(_c) + "\"/>";
}

// _acts goes into the document as it stands, so an empty string leaves out ActsMedal altogether.
// _medals cuts the list short: with 4 the positions are 0 to 3, and colour 4 finds no picture.
std::string panel(const std::string& _acts, int _medals = 6)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<P Picture=\"ui/frame.png\" size=\"300,200\">"
                      "<YesButton Picture=\"ui/button.png\" size=\"100,40\" Visible=\"1\" Enable=\"1\"/>"
                      "<NoButton Picture=\"ui/button.png\" size=\"100,40\" Visible=\"1\" Enable=\"1\"/>"
                      "<Caption Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" size=\"200,40\" Visible=\"1\"/>"
                    + _acts + "<MedalPictures>";
    for (int c = 0; c < _medals; ++c)
        xml += medal(c);
    return xml + "</MedalPictures></P>\n";
}

class UnlockUpgradePanelTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        unlockAnswers.clear();
        // All six pictures are put in, so every medal that medal() can name has its file, also in
        // the documents that list only four.
        for (int c = 0; c < 6; ++c) {
            const std::string name = "textures/shop/medal" + std::to_string(c) + ".png";
            putData(name, TextTest::shipped(name));
        }
        for (const char* name : {"shop/unlockupgradepanel.xml", "shop/unlockelementpanel.xml"})
            putData(name, TextTest::shipped(name));
        putData("sys/strings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>"
                                   "<s><text>M2</text><translation>Earth</translation></s></Strings>\n");
        putData("p/plain.xml", panel(""));
        putData("p/acts.xml", panel("<ActsMedal><Act0 medalColor=\"4\"/><Act1 medalColor=\"5\"/></ActsMedal>"));
        // Act1 has no colour: it keeps its place, so Act2 stays the act 2.
        putData("p/gap.xml", panel("<ActsMedal><Act0 medalColor=\"1\"/><Act1/><Act2 medalColor=\"3\"/></ActsMedal>"));
        putData("p/four.xml", panel("", 4));
        begin();
        strings = std::make_unique<cStringManager>();
    }
    void TearDown() override
    {
        // Tests that use showElement() or showUpgrade() may end with a panel alive. It goes first,
        // while the string manager and the fixture's shell still stand; exists() covers the tests
        // that have already deleted theirs.
        if (cUnlockUpgradePanel::exists())
            delete cUnlockUpgradePanel::getInstance();
        strings.reset();
        DialogFixture::TearDown();
    }
    // The positions of the shown medal pictures.
    static std::vector<size_t> shown(cUnlockUpgradePanel& _panel)
    {
        // The panel is shown here, so a caller can check the caption's visibility straight
        // afterwards. The result is empty when no medal shows.
        _panel.show();
        std::vector<size_t> positions;
        for (size_t i = 0; i < _panel.getMedalPictures().size(); ++i)
            if (_panel.getMedalPictures()[i]->isVisible())
                positions.push_back(i);
        return positions;
    }
    // The view passed in is ignored: one call adds one "ok", so the list's length is the number of
    // answers.
    static void note(cView*) { unlockAnswers.push_back("ok"); }

    std::unique_ptr<cStringManager> strings;
};

} // namespace

TEST_F(UnlockUpgradePanelTest, TheMedalIsChosenByColourOrByTheActsMedalColour)
{
    // An act of -1 means the colour decides. With an act from 0 up, its medalColor decides: act 1
    // of p/acts.xml has 5, so picture 5 shows. The rows with colour 0 and an empty result also
    // prove that a missing act does not fall back to picture 0.
    const struct {
        const char* doc;
        UInt colour;
        Int act;
        std::vector<size_t> medals;
    } cases[] = {
        {"p/plain.xml", 2, -1, {2}},
        {"p/four.xml", 2, -1, {2}},
        {"p/four.xml", 4, -1, {}}, // no picture at that position
        {"p/acts.xml", 0, 1, {5}},
        {"p/acts.xml", 0, 0, {4}},
        {"p/acts.xml", 0, 2, {}}, // beyond the list
        {"p/plain.xml", 0, 3, {}}, // no ActsMedal at all
        {"p/gap.xml", 0, 1, {}},   // the act without a colour
        {"p/gap.xml", 0, 2, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.doc) + " colour " + std::to_string(c.colour) + " act " + std::to_string(c.act));
        auto* made = new cUnlockUpgradePanel(c.doc, c.colour, c.act);
        EXPECT_EQ(shown(*made), c.medals);
        // Checked both ways: the caption shows with a medal and hides without one.
        EXPECT_EQ(made->getCaption()->isVisible(), !c.medals.empty());
        // Deleted within the round, so the next document's panel starts with no other one alive.
        delete made;
    }
    cUnlockUpgradePanel made("p/four.xml", 2, -1);
    EXPECT_EQ(made.getCaption()->getText(), L"Earth") << "the caption is the medal's string-table text";
}

TEST_F(UnlockUpgradePanelTest, TheShippedElementPanelGivesEachActItsMedal)
{
    const struct {
        Int act;
        UInt colour;
    } cases[] = {{1, 0}, {2, 3}, {3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        cUnlockUpgradePanel made("Shop/UnlockElementPanel.xml", 0, c.act);
        // Four entries for acts 1 to 3: the act number is the index itself, and entry 0 keeps its
        // place in the list.
        EXPECT_EQ(made.getActColours().size(), 4u);
        EXPECT_EQ(made.getColour(), c.colour);
        // The braces make a list of one element. For act 1 the colour is 0 and the list is {0};
        // parentheses would give an empty vector instead.
        EXPECT_EQ(shown(made), std::vector<size_t>{c.colour});
    }
    cUnlockUpgradePanel upgrade("Shop/UnlockUpgradePanel.xml", 4, -1);
    EXPECT_EQ(shown(upgrade), std::vector<size_t>{4});
}

TEST_F(UnlockUpgradePanelTest, TheShippedElementPanelsOnlyButtonAnswersWithTheShopsHandler)
{
    // The shop sets only the no-handler of this panel; a button that answered
    // yes would close it and leave the shop's buttons locked for good.
    auto* made = new cUnlockUpgradePanel("Shop/UnlockElementPanel.xml", 0, 1);
    made->setOnNo(&note);
    made->show();
    made->enable();
    // The yes button may be hidden or disabled; either is enough to keep it from being clicked.
    EXPECT_FALSE(made->getYesButton()->isVisible() && made->getYesButton()->isEnabled());
    cTextAnimButton* ok = made->getNoButton();
    ASSERT_TRUE(ok->isVisible() && ok->isEnabled());
    unlockAnswers.clear();
    // The button's handler is called directly, so neither the mouse nor the button's position
    // plays a part.
    ok->getUnclickHandler()(ok);
    EXPECT_EQ(unlockAnswers, std::vector<std::string>{"ok"});
    delete made;
}

TEST_F(UnlockUpgradePanelTest, EveryAnswerRunsTheOkHandler)
{
    for (UInt answer : {KEY_SPACE, KEY_ESCAPE, KEY_RETURN}) {
        SCOPED_TRACE(answer);
        unlockAnswers.clear();
        auto* made = new cUnlockUpgradePanel("p/plain.xml", 0, -1);
        made->setOnOk(&note);
        // This turns Enter off for the panel, hence the 0 expected for KEY_RETURN below, while
        // Space and Escape each give one answer through the same handler.
        made->confirmByEnter = false;
        made->show();
        made->enable();
        key(answer);
        EXPECT_EQ(unlockAnswers.size(), answer == KEY_RETURN ? 0u : 1u);
        delete made;
    }
}

TEST_F(UnlockUpgradePanelTest, TheElementPanelFadesInAfterItsDelay)
{
    cUnlockUpgradePanel* made = cUnlockUpgradePanel::showElement(2);
    EXPECT_EQ(made->getColour(), 3u);
    // After 0.4 s the panel still waits. The next two frames bring it to 0.62 s, past the delay,
    // and the last is only 0.02 s long so that the fade is caught under way.
    frame(0.2f);
    frame(0.2f);
    EXPECT_FALSE(made->isVisible());
    EXPECT_TRUE(made->isDelayed());
    frame(0.2f);
    frame(0.02f);
    EXPECT_FALSE(made->isDelayed());
    EXPECT_TRUE(made->isVisible());
    EXPECT_LT(made->getTransparency(), 1.0f) << "fading in";

    // The upgrade panel is there at once.
    cUnlockUpgradePanel* upgrade = cUnlockUpgradePanel::showUpgrade(1);
    // No frame runs between the call and this check, so the panel has no delay at all.
    EXPECT_TRUE(upgrade->isVisible());
}

TEST_F(UnlockUpgradePanelTest, EnterSpaceAndEscapeAnswerAShownPanelAndNoKeyAHiddenOne)
{
    for (UInt answer : {KEY_RETURN, KEY_SPACE, KEY_ESCAPE}) {
        SCOPED_TRACE(answer);
        // The element's panel waits hidden for its delay: a key then is not for it.
        cUnlockUpgradePanel* element = cUnlockUpgradePanel::showElement(2);
        element->setOnOk(&note);
        unlockAnswers.clear();
        // The same key is sent twice: now, when it must do nothing, and again once the panel
        // shows. The check after it makes sure that the panel was still waiting.
        key(answer);
        ASSERT_TRUE(element->isDelayed());
        EXPECT_TRUE(unlockAnswers.empty()) << "a hidden panel answered";
        // Bounded to 100 frames, 5 s in all, so a panel that never appears fails the next check
        // instead of hanging the test.
        for (int f = 0; f < 100 && element->isDelayed(); ++f)
            frame(0.05f);
        ASSERT_TRUE(element->isVisible());
        key(answer);
        EXPECT_EQ(unlockAnswers, std::vector<std::string>{"ok"});

        // "A new upgrade is ready!" answers the same keys from its first frame.
        cUnlockUpgradePanel* upgrade = cUnlockUpgradePanel::showUpgrade(1);
        upgrade->setOnOk(&note);
        // The element panel's "ok" is still in the list and would be counted again.
        unlockAnswers.clear();
        key(answer);
        EXPECT_EQ(unlockAnswers, std::vector<std::string>{"ok"});
        delete upgrade;
    }
}

TEST_F(UnlockUpgradePanelTest, ANewPanelReplacesOneThatStillFadesOut)
{
    cUnlockUpgradePanel* first = cUnlockUpgradePanel::showUpgrade(1);
    for (int i = 0; i < 20; ++i)
        frame(0.1f);
    key(KEY_SPACE);
    // The check goes by address, so it can also be asked about a panel that is already gone.
    ASSERT_TRUE(viewLivesAt(first)) << "closing fades the panel out first";
    cUnlockUpgradePanel* second = nullptr;
    // The old panel must go during this construction, as no frame runs in between. The new one's
    // memory is taken before its constructor starts, while the old panel still lives, so the two
    // addresses differ and the check on the first cannot find the second by mistake.
    EXPECT_EQ(TestSupport::failureOf([&] { second = new cUnlockUpgradePanel("p/plain.xml", 2, -1); }),
              "<no failure>");
    EXPECT_FALSE(viewLivesAt(first));
    EXPECT_EQ(cUnlockUpgradePanel::getInstance(), second);
    // Five more seconds, so that an end of the old panel's fade that came late and took the new
    // panel with it would show.
    for (int i = 0; i < 50; ++i)
        frame(0.1f);
    EXPECT_TRUE(viewLivesAt(second));
}
