/*
 * Sets up a data folder with a generated rules document and gives tests short calls to open a
 * player and load the balance over it. startWith() has to run first: it writes the documents,
 * starts the managers and builds the constants, after which loadBalance() and openPlayer() can be
 * used in any number of rounds. The balance and the constants are owned by the fixture, while the
 * player and the profile are single global objects, made with new and found again through
 * getInstance(). TearDown() removes whatever of these a test left open and clears the static
 * hooks, so nothing reaches the next test.
 */
#pragma once
// The file manager, the resource manager, the constants (profiles in
// "profiles/") and a small rules document: two acts, the first with three
// stages needing 100, 30 and 30 stars, the second with two needing 10 and 20.
// Players and the balance made by a test are gone after it.

#include "unit/config/ConfigFixture.h"

#include "Common/cBalance.h"
#include "Common/cPlayer.h"

#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"

#include <memory>
#include <string>

namespace PlayerTest {

// Every colour and level has one upgrade step, but colour 2 level 1 has three.
inline std::string upgradesXml()
{
    // Builds Color0 to Color5, each with Level0 to Level2; the result is placed inside the
    // document of balanceXml().
    std::string xml = "<Upgrades>";
    for (int color = 0; color < 6; ++color) {
        xml += "<Color" + std::to_string(color) + ">";
        for (int level = 0; level < 3; ++level) {
            const std::string tag = "Level" + std::to_string(level);
            // MaxUpgrade is the highest index, not the count: 2 goes with Upgrade0, Upgrade1 and
            // Upgrade2. One price is written in hexadecimal, 0x10 being 16.
            if (color == 2 && level == 1)
                xml += "<" + tag + " MaxUpgrade=\"2\"><Upgrade0 Price=\"5\"/><Upgrade1 Price=\"0x10\" CoinPrice=\"3\""
                       " Autobuy=\"1\" NeedHouseCount=\"2\"/><Upgrade2 Price=\"40\"/></" + tag + ">";
            else
                xml += "<" + tag + "><Upgrade0/></" + tag + ">";
        }
        xml += "</Color" + std::to_string(color) + ">";
    }
    return xml + "</Upgrades>";
}

inline std::string balanceXml()
{
    // The first act spells out nearly all its values, while the second leaves many out and has
    // empty LevelScores, ComboMatch and MatchLength elements. The chances of its stages add up to
    // 1 in the first act, as 0.1 + 0.2 + 0.3 + 0.4; the last stage of the second act has a
    // negative one.
    return R"(<?xml version="1.0"?>
<Balance AutoComboEnable="0" MultiplyStarsBonusByDif="true">
 <TimePack time="7"/>
 <DefaultItem MovingSpeed="500" EyesCloseDelay="1,2"/>
 <Hearts TimePerHeart="60" HeartsCount="4"/>
 <BuyPacks TonusCost="12"/>
 <Acts count="2">
  <Act0 minDifficulty="2" rangeDifficulty="3" blockers="2" blockersPerDifficulty="1.5">
   <Stages count="3">
    <Stage0 needStars="100" crystals="3" winScores="500"/>
    <Stage1 needStars="30" lockedProbability="0.5" binded1Probability="0.5" binded2Probability="0" blockedProbability="0"/>
    <Stage2 needStars="30" lockedProbability="0.1" binded1Probability="0.2" binded2Probability="0.3" blockedProbability="0.4"/>
   </Stages>
   <LevelStars normal="1" bronze="2" silver="3" gold="4" bronzeBonus="5" silverBonus="6" goldBonus="7" multiBonusByDif="1"/>
   <LevelScores normalBonus="8" bronzeBonus="9" silverBonus="10" goldBonus="11"/>
   <Time><Row difficulty="5" gold="50"/><Late difficulty="0" bronze="1" silver="2" gold="3" start="4"/><Row difficulty="2"/></Time>
   <ItemScores>
    <Crystal>40</Crystal><ForceCrystalWeight>0.5</ForceCrystalWeight><FreeMultiplier>1</FreeMultiplier><BlockedMultiplier>2</BlockedMultiplier>
    <Match><Level0><Up0>10</Up0></Level0><Level1><Up0>20</Up0><Up1>21</Up1><Up2>22</Up2></Level1><Level2><Up0>30</Up0></Level2></Match>
    <Blockers><Free>0</Free><Locked>1</Locked><Binded1>2</Binded1><Binded2>3</Binded2><Blocked>4</Blocked></Blockers>
    <LongMatch min="4" max="6"><Length4>1.5</Length4><Length5>2</Length5><Length6>3</Length6></LongMatch>
    <ComboMatch time="1" max="2"><Combo1>5</Combo1><Combo2>9</Combo2></ComboMatch>
   </ItemScores>
   <MatchLength match="4" upgrade1="5" upgrade2="6"/>
  </Act0>
  <Act1 minDifficulty="1" rangeDifficulty="1" blockersOnlyStart="1">
   <Stages count="2">
    <Stage0 needStars="10" winScores="2000"/>
    <Stage1 needStars="20" lockedProbability="-0.2" binded1Probability="0.5" binded2Probability="0.5" blockedProbability="0"/>
   </Stages>
   <LevelStars gold="40"/><LevelScores/>
   <Time><Row difficulty="3"/><Row difficulty="5" bronze="6"/></Time>
   <ItemScores>
    <Crystal>80</Crystal><ForceCrystalWeight>0</ForceCrystalWeight><FreeMultiplier>1</FreeMultiplier><BlockedMultiplier>1</BlockedMultiplier>
    <Match><Level0><Up0>1</Up0></Level0><Level1><Up0>2</Up0></Level1><Level2><Up0>3</Up0></Level2></Match>
    <Blockers><Free>0</Free><Locked>0</Locked><Binded1>0</Binded1><Binded2>0</Binded2><Blocked>0</Blocked></Blockers>
    <LongMatch><Length0>1.25</Length0></LongMatch>
    <ComboMatch/>
   </ItemScores>
   <MatchLength/>
  </Act1>
 </Acts>
 )" + upgradesXml() + "\n</Balance>\n";
}

// Base for tests that need a player or the balance; it adds them to the folders and managers of
// ConfigFixture.
class PlayerFixture : public ConfigTest::ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The hook is static and outlives a test, so it is cleared before each one as well as
        // after.
        Engine::cProfile::initFunc = nullptr;
    }
    void TearDown() override
    {
        // The balance goes first and the constants only after the player and the profile, the
        // reverse of how they were made.
        balance.reset();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        // Closing a player closes its profile too, so this finds one only where a test opened a
        // profile by itself.
        if (Engine::cProfile::exists())
            delete Engine::cProfile::getInstance();
        Engine::cProfile::initFunc = nullptr;
        cPlayer::updateAchievementsHook = nullptr;
        cPlayer::updateTutorialsHook = nullptr;
        cPlayer::saveGameHook = nullptr;
        constants.reset();
        ConfigFixture::TearDown();
    }

    // The managers and the constants over a data folder holding the rules document.
    void startWith(const std::string& gameAttributes = "profiles=\"profiles\"",
                   const std::string& rules = balanceXml())
    {
        // Both documents are put in place before the managers start, and the constants object is
        // built last.
        putData("balance.xml", rules);
        useConstants(gameAttributes);
        startManagers();
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
    }
    // Takes down what startWith() and loadBalance() made, in reverse order, so that a test can
    // start again with other rules. An open player or profile is left as it is.
    void stop()
    {
        balance.reset();
        constants.reset();
        resources.reset();
        files.reset();
    }
    // The reference holds until the next loadBalance(), stop() or the end of the test, as the
    // fixture owns the balance.
    cBalance& loadBalance()
    {
        balance = std::make_unique<cBalance>();
        return *balance;
    }
    // The new player is not lost: it registers itself, and closePlayer() or TearDown() deletes it
    // through getInstance(). An empty name leaves the choice of the profile to the player.
    cPlayer& openPlayer(const Engine::WString& name) { return *new cPlayer(name); }
    // Closing also writes the profile, so values set before it are in the file afterwards.
    // References from openPlayer() are dead from here on.
    void closePlayer() { delete cPlayer::getInstance(); }
    // The bytes of a saved record. The default id is that of the first profile made in a fresh
    // folder; ID 1 in the list becomes the eight digits 00000001.
    std::string propertyFile(const std::string& id = "00000001") const
    {
        return userFile("profiles/" + id + ".xml");
    }

    // Declared before the balance, so it is destroyed after it even without TearDown().
    std::unique_ptr<Engine::cConstants> constants;
    std::unique_ptr<cBalance> balance;
};

} // namespace PlayerTest
