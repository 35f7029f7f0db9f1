// The upgrade medal from a small node: gems shown and opened by count, the
// parts scaled about the medal, the kinds of background pictures, the selected
// frame and socket clicks.

#include "unit/Common/ShellFixture.h"

#include "Shop/cUpgradeMedal.h"

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"

#include <string>
#include <typeinfo>

using namespace Engine;

namespace {

// Loads a cUpgradeMedal from this node and checks it through its own methods, without drawing or a
// mouse. The node has three sockets, one background of each kind and a frame of its own for the
// selected state, which gives the tests their numbers. makeMedal() builds and shows the medal, and
// each test deletes it at its end. Gems are read by visibility and opening bursts by the gem's
// number of children.
const char* const kMedal = R"(<Button position="100,100" size="80,60" anim_columns="4" anim_rows="1" frames_count="4"
    frame_normal="0" frame_hover="1" frame_pressed="2" frame_disabled="3" frame_selected="3" Visible="1" Enable="1">
  <OpenAnimation Amplitude="0.2" Level="1" Tetta="1" Time="0.5"/>
  <Background>
    <P anim_columns="4" anim_rows="2" sliceTopLeft="8,8" sliceBottomRight="8,8" position="90,100" size="20,20"/>
    <P sliceTopLeft="8,8" position="100,90"/>
    <P position="100,100" size="10,10"/>
  </Background>
  <BackPyro><Glow LiveTime="1" position="100,100"/></BackPyro>
  <Sockets>
    <S position="70,140" size="20,20" Visible="1" Enable="1"><Gem size="16,16"><OpenEffect LiveTime="0.5"/></Gem><LockPicture/></S>
    <S position="100,140" size="20,20" Visible="1" Enable="1"><Gem size="16,16"><OpenEffect LiveTime="0.5"/></Gem></S>
    <S position="130,140" size="20,20" Visible="1" Enable="1"><Gem size="16,16"><OpenEffect LiveTime="0.5"/></Gem></S>
  </Sockets>
</Button>)";

class UpgradeMedalTest : public ShellTest::ShellFixture {
protected:
    void TearDown() override
    {
        // What the scavenger still holds is freed before the base fixture takes the shell down.
        cScavenger::freeAll();
        ShellFixture::TearDown();
    }
    // The medal is made with new and returned by reference: the caller owns it and ends with
    // "delete &medal".
    cUpgradeMedal& makeMedal(UInt _level = 1)
    {
        putData("medal.xml", kMedal);
        startShell();
        cUpgradeMedal* medal = new cUpgradeMedal(nullptr);
        // The tag is the medal's level, the first number a socket click reports.
        medal->setTag(_level);
        medal->loadXML(cResourceManager::getInstance()->getXML("medal.xml"));
        medal->show();
        medal->enable();
        return *medal;
    }
    // The gems shown, as a string of 1 and 0 by socket.
    static std::string gems(cUpgradeMedal& _medal)
    {
        std::string shown;
        for (UInt i = 0; i < _medal.getSocketCount(); ++i) {
            cUpgradeMedal::cSocket* socket = _medal.getSocket(i);
            // A socket shows either its gem or its empty effect. Every call checks this for all
            // sockets, so a test that only compares the string covers it too.
            EXPECT_NE(socket->getGem()->isVisible(), socket->getEmptyEffect()->isVisible()) << "socket " << i;
            shown += socket->getGem()->isVisible() ? '1' : '0';
        }
        return shown;
    }
    // Bursts under a gem besides its own two effects.
    static size_t bursts(cUpgradeMedal& _medal, UInt _socket)
    {
        // The subtraction is unsigned: a gem with fewer than two children would give a huge number
        // and not pass as "no bursts".
        return _medal.getSocket(_socket)->getGem()->getChildren().size() - 2;
    }
};

} // namespace

TEST_F(UpgradeMedalTest, SetUpgradeShowsGemsByCountAndIgnoresTooManySockets)
{
    cUpgradeMedal& medal = makeMedal();
    ASSERT_EQ(medal.getSocketCount(), 3u);
    medal.setUpgrade(0);
    EXPECT_EQ(gems(medal), "000");
    medal.setUpgrade(3);
    EXPECT_EQ(gems(medal), "111");
    medal.setUpgrade(4);
    EXPECT_EQ(gems(medal), "111");
    EXPECT_EQ(medal.getGemCount(), 3u);
    // The count may go down as well; gems fill from socket 0, so 1 gives "100".
    medal.setUpgrade(1);
    EXPECT_EQ(gems(medal), "100");
    // Only the first socket has a LockPicture in the node, so it is the one asked.
    EXPECT_FALSE(medal.getSocket(0)->getLockPicture()->isVisible()) << "locks wait for the scroll";
    delete &medal;
}

TEST_F(UpgradeMedalTest, OpenGemBurstsOnlyTheNewlyOwnedSockets)
{
    cUpgradeMedal& medal = makeMedal();
    // Two gems are owned without any burst. openGem(2) then adds nothing, and openGem(3) opens
    // only socket 2, the one between the old count and the new.
    medal.setUpgrade(2);
    medal.openGem(2);
    EXPECT_EQ(bursts(medal, 0) + bursts(medal, 1) + bursts(medal, 2), 0u) << "nothing new to open";
    medal.openGem(3);
    EXPECT_EQ(gems(medal), "111");
    EXPECT_EQ(medal.getGemCount(), 3u);
    EXPECT_EQ(bursts(medal, 1), 0u);
    ASSERT_EQ(bursts(medal, 2), 1u);
    medal.openGem(4);
    EXPECT_EQ(bursts(medal, 2), 1u) << "a count above the sockets is ignored";
    delete &medal;
}

TEST_F(UpgradeMedalTest, ScalingMovesThePartsAboutTheMedalWhichStaysPut)
{
    cUpgradeMedal& medal = makeMedal();
    // The order matters to the background test below: the medal is part 0, the backgrounds are 1
    // to 3, the effect is 4 and the sockets are 5 to 7.
    ASSERT_EQ(medal.getParts().size(), 1u + 3u + 1u + 3u) << "medal, backgrounds, effect, sockets";
    medal.setScale(0.5f);
    EXPECT_EQ(medal.getPosition(), Vector2(100.0f, 100.0f));
    EXPECT_EQ(medal.getSize(), Vector2(40.0f, 30.0f));
    // Socket 0 lies at (70,140), which is (-30,40) from the medal. Half of that is (-15,20), added
    // to (100,100).
    EXPECT_EQ(medal.getSocket(0)->getPosition(), Vector2(85.0f, 120.0f));
    EXPECT_EQ(medal.getSocket(2)->getSize(), Vector2(10.0f, 10.0f));
    // The scale applies to the loaded layout, not to the current one: multiplying by 1 would leave
    // the socket at (85,120).
    medal.setScale(1.0f);
    EXPECT_EQ(medal.getSocket(0)->getPosition(), Vector2(70.0f, 140.0f));
    delete &medal;
}

TEST_F(UpgradeMedalTest, BackgroundsAreFramesOnlyWithSlicesAndNoFrameGrid)
{
    cUpgradeMedal& medal = makeMedal();
    const auto& parts = medal.getParts();
    // typeid on a reference gives the object's exact type, so a cBorder cannot pass for a cPicture
    // even by inheritance.
    const auto& part1 = *parts[1].control;
    const auto& part2 = *parts[2].control;
    const auto& part3 = *parts[3].control;
    EXPECT_EQ(typeid(part1), typeid(cPicture)) << "a frame grid wins over slices";
    EXPECT_EQ(typeid(part2), typeid(cBorder)) << "slices alone make a nine-slice frame";
    EXPECT_EQ(typeid(part3), typeid(cPicture)) << "neither makes a picture";
    // The offset is taken from the medal's position: (100,90) less (100,100).
    EXPECT_EQ(parts[2].offset, Vector2(0.0f, -10.0f));
    delete &medal;
}

TEST_F(UpgradeMedalTest, ASelectedMedalKeepsItsFrameInEveryState)
{
    cUpgradeMedal& medal = makeMedal();
    medal.setSelected(true);
    // These states have frames 0, 1 and 2 of their own, so a 3 can only come from the selection.
    for (eButtonState state : {BS_NORMAL, BS_HOVER, BS_PRESSED}) {
        medal.setState(state);
        EXPECT_EQ(medal.getAnimFrame(), 3u) << state;
    }
    medal.setSelected(false);
    // The loop ended on BS_PRESSED, and clearing the selection brings back that state's frame
    // without another setState().
    EXPECT_EQ(medal.getAnimFrame(), 2u) << "the pressed state's own frame again";
    delete &medal;
}

TEST_F(UpgradeMedalTest, ASocketClickReportsTheLevelAndTheSocket)
{
    // Static, so the handler's lambda can write to them without a capture. 99 is neither the level
    // nor a socket's index, so it shows that nothing was written.
    static UInt level = 99, socket = 99;
    cUpgradeMedal& medal = makeMedal(2);
    cUpgradeMedal::onSocketClick(medal.getSocket(1));
    EXPECT_EQ(level, 99u) << "no handler, nothing happens";
    medal.setSocketClickHandler([](UInt _level, UInt _socket) {
        level = _level;
        socket = _socket;
    });
    cUpgradeMedal::onSocketClick(medal.getSocket(1));
    EXPECT_EQ(level, 2u);
    EXPECT_EQ(socket, 1u);
    delete &medal;
}
