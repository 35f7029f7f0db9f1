// The player's record in the profile: keys, types, the values of a new player,
// and the player's life from opening a profile to closing it.

#include "unit/Common/PlayerFixture.h"

#include "engine/config/ProfileProperties.h"
#include "engine/util/Conversions.h"
#include "unit/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <type_traits>
#include <regex>
#include <string>
#include <vector>

using namespace Engine;
using ConfigTest::utf16;

namespace {

using PlayerLifeTest = PlayerTest::PlayerFixture;

// The hooks of the last test capture nothing and reach its log and the path of the record through
// these two variables. The pointer is set only while that log is alive.
std::vector<std::string>* playerCalls = nullptr;
std::filesystem::path profileFile;

// The properties of a profile file as "name=value:type", in file order.
std::vector<std::string> propertiesOf(const std::string& utf16File)
{
    // Skips the two bytes of the byte order mark, then keeps the first byte of each pair, which is
    // the whole character for ASCII text in little-endian UTF-16. An empty text or a lone last
    // byte adds nothing.
    std::string narrow;
    for (std::size_t i = 2; i + 1 < utf16File.size(); i += 2)
        narrow.push_back(utf16File[i]);
    std::vector<std::string> found;
    // Matches only the exact form the game saves, down to the space before the closing slash.
    // Records written by hand in these tests, which lack that space, would give no properties.
    const std::regex prop("<prop Name=\"([^\"]*)\" Val=\"([^\"]*)\" Type=\"([^\"]*)\" />");
    for (std::sregex_iterator it(narrow.begin(), narrow.end(), prop), end; it != end; ++it)
        found.push_back((*it)[1].str() + "=" + (*it)[2].str() + ":" + (*it)[3].str());
    return found;
}

// A saved record (UTF-16 of ASCII text) as narrow text, without its declaration,
// as a damaged copy written by hand would be.
std::string recordText(const std::string& utf16File)
{
    std::string narrow;
    for (std::size_t i = 2; i + 1 < utf16File.size(); i += 2)
        narrow.push_back(utf16File[i]);
    return std::regex_replace(narrow, std::regex("<\\?xml[^>]*>"), "");
}

// Compares the whole text, so "pi_Stars=8:ULong" is found only if name, value and type are all
// right.
bool has(const std::vector<std::string>& properties, const std::string& property)
{
    return std::find(properties.begin(), properties.end(), property) != properties.end();
}

} // namespace

TEST_F(PlayerLifeTest, ARecordOfNumbersThatCannotBeRightLeavesEachItsDefault)
{
    // The test saves one sound record with values unlike a new player's, then damages a copy of it
    // in each round. A value that falls back to its default can thus be told from one that was
    // kept.
    startWith();
    cPlayer& player = openPlayer(L"Ann");
    player.setStars(5);
    player.setCurrentAct(1);
    player.setComicsState(1);
    player.setItemAvailable(0, 0, true);
    cPlayer::save();
    closePlayer();
    const std::string narrow = recordText(propertyFile());
    // The bounds are tighter than the type: 4000000000 is refused here, while 400000000 stars come
    // back unharmed in the accessor test below. The last one, 1e39, is beyond what a float can
    // hold.
    for (const char* number : {"4e9", "nan", "4000000000", "-1", "1e39"}) {
        SCOPED_TRACE(number);
        // Every number of the record, the flags too, as a damaged file holds them.
        const std::string damaged = std::regex_replace(narrow, std::regex("Val=\"[-0-9.]+\""), "Val=\"" + std::string(number) + "\"");
        putUser("profiles/00000001.xml", damaged);
        // The log only grows, so each round remembers where it starts and searches from there;
        // otherwise the message of an earlier round would satisfy it.
        const std::size_t logged = syslog().size();
        cPlayer& again = openPlayer(L"Ann");
        EXPECT_TRUE(cProfile::getInstance()->isLoaded());
        EXPECT_EQ(again.getStars(), 0u);
        EXPECT_EQ(again.getCurrentAct(), 0u);
        EXPECT_EQ(again.getComicsState(), 0u);
        EXPECT_EQ(again.getHeartsLastLifeTime(), 0.0f);
        // Colours 1, 2 and 4 are those a new player has. Colour 0 was open in the saved record, so
        // seeing it closed shows that the flags fall back as well as the counts.
        for (UInt color = 0; color < 6; ++color)
            EXPECT_EQ(again.isItemAvailable(color, 0), color == 1 || color == 2 || color == 4)
                << "the colours a new player plays, " << color;
        EXPECT_NE(syslog().find("numbers that can't be right", logged), std::string::npos) << syslog().substr(logged);
        closePlayer();
        // closePlayer() has just written the record again, and the number is sought in UTF-16
        // because the saved file is in it, unlike the damaged copy.
        EXPECT_EQ(propertyFile().find(utf16(L"Val=\"" + narrowToWide(number) + L"\"", false)), std::string::npos)
            << "saved back with its defaults";
    }
    // A record of numbers in their bounds keeps every one.
    putUser("profiles/00000001.xml", narrow);
    // The same hand-made copy with its numbers untouched: it shows that the defaults above came
    // from the numbers and not from the narrow text.
    cPlayer& kept = openPlayer(L"Ann");
    EXPECT_EQ(kept.getStars(), 5u);
    EXPECT_EQ(kept.getCurrentAct(), 1u);
    EXPECT_EQ(kept.getComicsState(), 1u);
    EXPECT_TRUE(kept.isItemAvailable(0, 0));
}

TEST_F(PlayerLifeTest, ARecordWithNoColourToPlayGetsANewPlayersColoursBack)
{
    // Each number was sound alone, yet no board could be filled: "Board has
    // no colour to play!" at every Play, as the record was saved back.
    startWith();
    cPlayer& player = openPlayer(L"Ann");
    player.setStars(5);
    // Open at the second level only. It does not count as a colour to play, as the cases with the
    // first levels switched off show, and it tells whether other items survive the mending.
    player.setItemAvailable(3, 1, true);
    // An upgrade a new player does not have, so that its return to 0 can be seen once the colour
    // is given back.
    player.setItemUpgrade(1, 0, 2);
    cPlayer::save();
    closePlayer();
    const std::string narrow = recordText(propertyFile());
    // what is switched off | with what | whether a colour is left to play |
    // whether colour 3's second level stays open
    const struct {
        // A regular expression for the names whose values are replaced. A new player has colours
        // 1, 2 and 4, so [124] takes the last colour away, while [12] leaves colour 4 and nothing
        // may be mended. The broad pattern zeroes every number in the record.
        const char* keys;
        // Both 0 and -0 mean switched off; the minus sign must not make a flag count as set.
        const char* value;
        bool playable;
        bool levelOneStays;
    } cases[] = {
        {"iu_ItemAvailable_[0-9]_[0-9]", "0", false, false},
        {"iu_ItemAvailable_[0-9]_0", "-0", false, true},
        {"[A-Za-z_0-9]+", "0", false, false},
        {"[A-Za-z_0-9]+", "-0", false, false},
        {"iu_ItemAvailable_[124]_0", "0", false, true},
        {"iu_ItemAvailable_[12]_0", "0", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " = " + c.value);
        // The name is captured and put back as $1, so only the value changes and properties with
        // other names stay as saved.
        const std::string damaged = std::regex_replace(
            narrow, std::regex("Name=\"(" + std::string(c.keys) + ")\" Val=\"[-0-9.]+\""),
            "Name=\"$1\" Val=\"" + std::string(c.value) + "\"");
        putUser("profiles/00000001.xml", damaged);
        const std::size_t logged = syslog().size();
        cPlayer& again = openPlayer(L"Ann");
        EXPECT_TRUE(cProfile::getInstance()->isLoaded());
        // The full message with the path is looked for, and only from this round's start in the
        // log.
        const bool mended = syslog().find("\"profiles/00000001.xml\" gives no colour to play with: it gets a new "
                                          "player's colours back.",
                                          logged)
                         != std::string::npos;
        EXPECT_EQ(mended, !c.playable) << syslog().substr(logged);
        // Colour 4 is open in every case, either because it was left alone or because it was given
        // back. Colours 1 and 2 come back only with the mending; in the last case they stay off,
        // as the record says.
        for (UInt color = 0; color < 6; ++color)
            EXPECT_EQ(again.isItemAvailable(color, 0), color == 4 || (!c.playable && (color == 1 || color == 2)))
                << "colour " << color;
        // Giving a colour back also restores its upgrade state: the upgrade 2 saved above returns
        // to 0, and the upgraded flag is on even where the record had it at 0.
        if (!c.playable) {
            EXPECT_EQ(again.getItemUpgrade(1, 0), 0u) << "as a new player's";
            EXPECT_TRUE(again.isItemUpgraded(1, 0));
        }
        EXPECT_EQ(again.isItemAvailable(3, 1), c.levelOneStays) << "the other items stay";
        closePlayer();
        // Opened a second time from what closing wrote, so the colours must have reached the file
        // and not only the player in memory.
        cPlayer& saved_back = openPlayer(L"Ann");
        EXPECT_TRUE(saved_back.isItemAvailable(4, 0)) << "the colours are saved";
        closePlayer();
    }
}

// A record that leaves any one colour to play, the last as well as the first,
// keeps its colours as they are.
TEST_F(PlayerLifeTest, ARecordWithAnyOneColourToPlayKeepsItsColours)
{
    startWith();
    // All rounds use the same profile, each starting from the record the round before left.
    // Colours 0, 3 and 5 are not among a new player's, so a needless mending would show in the
    // flags as well as in the log.
    for (UInt only = 0; only < 6; ++only) {
        SCOPED_TRACE("only colour " + std::to_string(only));
        cPlayer& player = openPlayer(L"Ann");
        for (UInt color = 0; color < 6; ++color)
            player.setItemAvailable(color, 0, color == only);
        cPlayer::save();
        closePlayer();
        const std::size_t logged = syslog().size();
        cPlayer& again = openPlayer(L"Ann");
        EXPECT_EQ(syslog().find("gives no colour to play with", logged), std::string::npos) << syslog().substr(logged);
        for (UInt color = 0; color < 6; ++color)
            EXPECT_EQ(again.isItemAvailable(color, 0), color == only) << "colour " << color;
        closePlayer();
    }
}

TEST_F(PlayerLifeTest, TheLongestRecordIsReadWellWithinTheLimit)
{
    // Every property the player has, at its longest text, at every index any
    // indexed one takes: the most a record the game writes can hold.
    startWith();
    cPlayer& player = openPlayer(L"Ann");
    // Picks the value with the most characters: for signed types the lowest, as -2147483648 is one
    // longer than 2147483647, and for unsigned ones the largest. A float counts as signed here.
    const auto longest = [](auto _value) {
        using T = decltype(_value);
        if constexpr (std::is_same_v<T, bool>)
            return true;
        else
            return std::is_signed_v<T> ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
    };
// PLAYER_PROPERTIES expands one of three macros for each property, according to whether it has no
// index, one, or a colour and a level. Only the type and the setter are used here.
#define LONGEST_PLAIN(T, map, getter, setter, key) player.setter(longest(T()));
// Fifty indices reach the last house, 49, and go beyond the other ranges seen in these tests, such
// as the 44 tutorials.
#define LONGEST_INDEXED(T, map, getter, setter, key) \
    for (UInt i = 0; i < 50; ++i)                    \
        player.setter(i, longest(T()));
// Six colours with three levels each, the same ranges as in the rules document.
#define LONGEST_PAIRED(T, map, getter, setter, key) \
    for (UInt c = 0; c < 6; ++c)                    \
        for (UInt l = 0; l < 3; ++l)                \
            player.setter(c, l, longest(T()));
    // Works from the list of properties itself, so one added there is measured without a change to
    // this test.
    PLAYER_PROPERTIES(LONGEST_PLAIN, LONGEST_INDEXED, LONGEST_PAIRED)
#undef LONGEST_PLAIN
#undef LONGEST_INDEXED
#undef LONGEST_PAIRED
    cPlayer::save();
    closePlayer();
    const std::size_t size = propertyFile().size();
    // Asks for ten times as much room as the longest record needs, so the limit on reading cannot
    // turn away a record the game wrote itself.
    EXPECT_LT(size * 10, cProfile::kMostRecordBytes) << size << " bytes";
    openPlayer(L"Ann");
    // Says that the record was accepted as a file; the extreme values in it are not compared.
    EXPECT_TRUE(cProfile::getInstance()->isLoaded());
    std::cout << "the longest record: " << size << " bytes\n";
}

TEST_F(PlayerLifeTest, NewPlayerStartsWithTheInitialRecord)
{
    startWith();
    cPlayer& player = openPlayer(L"Ann");
    EXPECT_TRUE(cProfile::getInstance()->isLoaded());
    cPlayer::save();
    // The record is read while the player is still open, right after the explicit save. The sum
    // below comes to 284, and a property added to what a new player or a reset writes makes it
    // fail until the sum is brought up to date.
    const std::vector<std::string> saved = propertiesOf(propertyFile());

    // 3 totals, 4 offers, 15 x 3 achievement flags, and what reset writes:
    // 6 + 2 + 4 + 2 + 2 + 5 + 2 x 50 + 1 + 6 x 3 x 3 + 1 + 5 + 4 + 3 + 43.
    EXPECT_EQ(saved.size(), 3u + 4u + 45u + 232u);
    // The indexed names are mostly the last of their range, such as act 3, house 49, achievement
    // 14 and tutorial 42. The list of absent ones then names the next index, 4, 15 and 43, so the
    // two lists together pin where each range ends.
    for (const char* property :
         {"pi_Coins=0:ULong", "pi_Scores=0:ULong", "pi_Stars=0:ULong", "pi_MinDifficulty=0:ULong",
          "gp_HeartsCount=0:UInt", "gp_HeartsLastLifeTime=0:Float", "gp_LastRandomStage=0:Int",
          "gp_CurrentAct=0:UInt", "gp_EarnedStars=0:ULong", "gp_ActComplete_3=0:Bool", "gp_HouseGrupped_49=0:Bool",
          "iu_ItemAvailable_1_0=1:Bool", "iu_ItemAvailable_2_0=1:Bool", "iu_ItemAvailable_4_0=1:Bool",
          "iu_ItemUpgraded_4_0=1:Bool", "iu_ItemAvailable_0_0=0:Bool", "iu_ItemAvailable_1_1=0:Bool",
          "iu_ItemUpgrade_5_2=0:UInt", "ach_AchieveTaked_14=0:Bool", "ach_AchievePostedTwitter_11=0:Bool",
          "ach_MaxUsesOfOneFrog=0:UInt", "tut_TutorialShowed_42=0:Bool", "mo_FreeTellAFriend=0:Bool"})
        EXPECT_TRUE(has(saved, property)) << property;
    // Neither the initialisation nor reset writes these.
    for (const char* absent : {"gp_LevelsComplete", "pi_LastCoins", "ach_MaxComboLength", "Nibiru_click_count",
                               "ach_AchieveTaked_15", "tut_TutorialShowed_43", "gp_ActComplete_4"})
        for (const std::string& property : saved)
            EXPECT_NE(property.substr(0, property.find('=')), absent);

    // A value never stored reads as zero and is stored from then on.
    EXPECT_EQ(player.getLevelsComplete(), 0u);
    // One past the last tutorial a reset writes, so only this read can have stored it.
    EXPECT_FALSE(player.isTutorialShowed(43));
    // The reads above changed only the values in memory; a second save is needed before the file
    // can show them.
    cPlayer::save();
    const std::vector<std::string> again = propertiesOf(propertyFile());
    EXPECT_TRUE(has(again, "gp_LevelsComplete=0:UInt"));
    EXPECT_TRUE(has(again, "tut_TutorialShowed_43=0:Bool"));
}

TEST_F(PlayerLifeTest, AccessorsUseTheirKeysAndTypes)
{
    startWith();
    cPlayer& player = openPlayer(L"Ann");
    // The live maps the player works on, one for each type, so what a setter writes shows here at
    // once, before any save.
    sProfileProperties& props = profileProperties();

    player.setItemAvailable(3, 0, true);
    // Looking up an absent key with [] adds it as false, so a setter using another key makes this
    // fail instead of throwing.
    EXPECT_TRUE(props.boolProps["iu_ItemAvailable_3_0"]) << "colour first, then level";
    // The same two numbers the other way round must name another item.
    EXPECT_FALSE(player.isItemAvailable(0, 3));
    player.setActComplete(2, true);
    // Acts 1 and 3 are the neighbours of the one set: an index off by one in the key would show in
    // either of them.
    EXPECT_FALSE(player.isActComplete(1));
    EXPECT_FALSE(player.isActComplete(3));
    EXPECT_TRUE(props.boolProps["gp_ActComplete_2"]);
    player.setTutorialShowed(42, true);
    EXPECT_TRUE(props.boolProps["tut_TutorialShowed_42"]);

    // UInt and ULong are one C++ type but two types in the profile file.
    player.setStars(400000000u);
    player.setCurrentAct(3);
    player.setLastRandomStage(2);
    player.setHeartsProgressValue(0.5f);
    player.setItemUpgrade(5, 2, 7);
    player.setNibiruClickCount(9);
    player.setHouseBuilded(12, true);
    EXPECT_EQ(props.ulongProps["pi_Stars"], 400000000u);
    // count() is used because [] would itself create the key whose absence is being checked.
    EXPECT_EQ(props.uintProps.count("pi_Stars"), 0u);
    EXPECT_EQ(props.uintProps["gp_CurrentAct"], 3u);
    EXPECT_EQ(props.ulongProps.count("gp_CurrentAct"), 0u);
    EXPECT_EQ(props.intProps["gp_LastRandomStage"], 2);
    EXPECT_FLOAT_EQ(props.floatProps["gp_HeartsProgressValue"], 0.5f);
    EXPECT_EQ(props.uintProps["iu_ItemUpgrade_5_2"], 7u);
    EXPECT_EQ(props.uintProps["Nibiru_click_count"], 9u);
    EXPECT_TRUE(props.boolProps["gp_HouseBuilded_12"]);

    // What the profile file held comes back through the getters.
    closePlayer();
    // The old reference died with closePlayer(), so the values have to be read through the new
    // one.
    cPlayer& reopened = openPlayer(L"Ann");
    EXPECT_EQ(reopened.getStars(), 400000000u);
    EXPECT_EQ(reopened.getCurrentAct(), 3u);
    EXPECT_EQ(reopened.getLastRandomStage(), 2);
    EXPECT_FLOAT_EQ(reopened.getHeartsProgressValue(), 0.5f);
    EXPECT_EQ(reopened.getItemUpgrade(5, 2), 7u);
    EXPECT_EQ(reopened.getNibiruClickCount(), 9u);
    EXPECT_TRUE(reopened.isHouseBuilded(12));
    EXPECT_TRUE(reopened.isItemAvailable(3, 0));
    EXPECT_TRUE(reopened.isTutorialShowed(42));
}

// The achievements read the statistics every frame: a value once stored is
// read without an allocation, whatever the length of its key.
TEST_F(PlayerLifeTest, ReadingAStoredValueAllocatesNothing)
{
    // Without a working count the test would pass whatever the getters did, so it is skipped
    // instead.
    if (!TestSupport::AllocationCount::countingWorks())
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    startWith();
    cPlayer& player = openPlayer(L"Ann");
    struct Case {
        const char* getter;
        std::function<UInt()> read;
    };
    // The getters cover a long key, a plain flag, one index and two indices. Level 12 lies outside
    // the three levels a new player's record has, so that value is stored by the first read.
    const Case cases[] = {
        {"getMaxUnformalsDestroyedByOneBomb", [&] { return player.getMaxUnformalsDestroyedByOneBomb(); }},
        {"isAllItemsUpgraded", [&] { return UInt(player.isAllItemsUpgraded()); }},
        {"isActComplete(3)", [&] { return UInt(player.isActComplete(3)); }},
        {"getItemUpgrade(5, 12)", [&] { return player.getItemUpgrade(5, 12); }},
    };
    for (const Case& c : cases) {
        const UInt first = c.read(); // stores the value a new player lacks
        // Counts from its construction, so it must come after the first read, which may allocate
        // while it stores the value.
        TestSupport::AllocationCount allocations;
        EXPECT_EQ(c.read(), first) << c.getter;
        EXPECT_EQ(allocations.count(), 0u) << c.getter;
    }
    // Shows that the last case did go through the store, under a key with a two-digit level.
    EXPECT_EQ(profileProperties().uintProps.count("iu_ItemUpgrade_5_12"), 1u) << "stored under its key";
}

TEST_F(PlayerLifeTest, ResetKeepsTheCoinsScoresAndAchievements)
{
    startWith();
    cPlayer& player = openPlayer(L"Ann");
    // Each value differs from what a reset would write, so both outcomes can be seen. Those up to
    // the free tweet must survive; those from the stars on must go back to a new player's.
    player.setCoins(5);
    player.setScores(900);
    player.setLastScores(800);
    player.setLastCoins(4);
    player.setLevelsComplete(12);
    player.setMaxComboLength(6);
    player.setNibiruClickCount(3);
    player.setAchieveTaked(2, true);
    player.setFreeTweet(true);
    player.setStars(70);
    player.setCurrentAct(2);
    player.setCurrentStage(1);
    player.setItemAvailable(0, 0, true);
    // Switched off against the default: a reset has to write true for this colour, not just clear
    // everything.
    player.setItemAvailable(1, 0, false);
    player.setHouseBuilded(3, true);
    player.setTutorialShowed(5, true);
    player.setGoldGamesCount(4);
    player.setLastRandomStage(3);

    // Works on the open player in memory, and the checks read it directly without a save between.
    player.reset();
    EXPECT_EQ(player.getCoins(), 5u);
    EXPECT_EQ(player.getScores(), 900u);
    EXPECT_EQ(player.getLastScores(), 800u);
    EXPECT_EQ(player.getLastCoins(), 4u);
    EXPECT_EQ(player.getLevelsComplete(), 12u);
    EXPECT_EQ(player.getMaxComboLength(), 6u);
    EXPECT_EQ(player.getNibiruClickCount(), 3u);
    EXPECT_TRUE(player.isAchieveTaked(2));
    EXPECT_TRUE(player.isFreeTweet());
    EXPECT_EQ(player.getStars(), 0u);
    EXPECT_EQ(player.getCurrentAct(), 0u);
    EXPECT_EQ(player.getCurrentStage(), 0u);
    EXPECT_FALSE(player.isItemAvailable(0, 0));
    EXPECT_TRUE(player.isItemAvailable(1, 0));
    EXPECT_FALSE(player.isHouseBuilded(3));
    EXPECT_FALSE(player.isTutorialShowed(5));
    EXPECT_EQ(player.getGoldGamesCount(), 0u);
    EXPECT_EQ(player.getLastRandomStage(), 0);
}

TEST_F(PlayerLifeTest, StoredProfileReplacesTheInitialValuesItHolds)
{
    // The list gives Ann the ID 1, which leads to the record 00000001.xml written next.
    putUser("profiles/profiles.xml",
            "<Profiles NextID=\"2\" CurrentUser=\"Ann\" NowPlaying=\"0\"><Profile Name=\"Ann\" ID=\"1\"/></Profiles>");
    // Holds just two values, both unlike a new player's: 9 stars, and colour 2 switched off.
    putUser("profiles/00000001.xml", "<Props><prop Name=\"pi_Stars\" Val=\"9\" Type=\"ULong\"/>"
                                     "<prop Name=\"iu_ItemAvailable_2_0\" Val=\"0\" Type=\"Bool\"/></Props>");
    startWith();
    // An empty name with no profile open takes the current user of the list.
    cPlayer& player = openPlayer(L"");
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Ann") << "the list's current user";
    EXPECT_EQ(player.getStars(), 9u);
    // The record wins even when it switches off something a new player starts with: the initial
    // values are laid down first and the file's go over them.
    EXPECT_FALSE(player.isItemAvailable(2, 0));
    EXPECT_TRUE(player.isItemAvailable(1, 0)) << "keys the file lacks keep their initial values";
    // Checked with count(), which does not add the key, so it proves that the initial values were
    // stored though the file has only two.
    EXPECT_TRUE(profileProperties().boolProps.count("ach_AchieveTaked_14"));
}

TEST_F(PlayerLifeTest, PlayerOpensTheProfileByTheNameChain)
{
    // For an empty name the order is: the profile already open, then the current user of the list,
    // then the name in the constants. The test goes through the three in its own order, starting
    // with the constants because there is no list yet.
    startWith("profiles=\"profiles\" DefaultPlayerName=\"Hero\"");
    // No list yet: the constant's name.
    openPlayer(L"");
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Hero");
    cPlayer::getInstance()->setStars(11);
    closePlayer();

    // A second name is a profile of its own.
    cPlayer& other = openPlayer(L"Zed");
    // A profile that shared Hero's record would show 11 here.
    EXPECT_EQ(other.getStars(), 0u);
    other.setStars(22);
    closePlayer();

    // The profile already open is opened again; values not yet saved survive.
    new cProfile(L"Hero");
    // Written straight into the live map and not saved, while the file still holds 11. Reading 33
    // through the new player proves that the open profile was kept and not loaded again.
    profileProperties().ulongProps["pi_Stars"] = 33;
    cPlayer& again = openPlayer(L"");
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Hero");
    EXPECT_EQ(again.getStars(), 33u);
    closePlayer();

    // No profile open: the list's current user, the one opened last.
    EXPECT_EQ(openPlayer(L"").getStars(), 33u);
    // Zed was opened before, but Hero came after it, so the list names Hero.
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Hero");
    closePlayer();
    EXPECT_EQ(openPlayer(L"Zed").getStars(), 22u);
    // Opening a known name again adds no entry: Hero was opened three times and Zed twice, yet
    // there are two profiles.
    EXPECT_EQ(cProfile::getInstance()->getProfiles().size(), 2u);
}

TEST_F(PlayerLifeTest, OnlyOnePlayerAndOnlyOneProfile)
{
    startWith();
    cPlayer& first = openPlayer(L"Ann");
    first.setStars(5);
    const char* refused = nullptr;
    // The refusal is thrown as a plain text, hence the catch by const char*. The first player must
    // come through untouched, which the checks after it confirm.
    try {
        new cPlayer(L"Bob");
    } catch (const char* e) {
        refused = e;
    }
    EXPECT_STREQ(refused, "Object already exist.");
    EXPECT_EQ(cPlayer::getInstance(), &first);
    EXPECT_EQ(first.getStars(), 5u);
    closePlayer();

    // A profile opened by someone else refuses a second one for another name,
    // and no player remains.
    new cProfile(L"Ann");
    // Here the profile refuses, not the player, and the constructor puts its own signature on the
    // line above the reason.
    const std::string failure = TestSupport::failureOf([] { new cPlayer(L"Bob"); });
    EXPECT_EQ(failure, "cPlayer::cPlayer( const WString& _name )\nObject already exist.");
    // A constructor that fails must not leave its half-made object registered, or the next player
    // could not be opened.
    EXPECT_FALSE(cPlayer::exists());
    // No player owns this profile, so the test has to delete it before it opens the next one.
    delete cProfile::getInstance();

    // A player without a profile goes quietly; saving with nothing open does nothing.
    cPlayer::save();
    openPlayer(L"Ann");
    // Takes the profile away from under the open player, whose destructor then has to cope without
    // one.
    delete cProfile::getInstance();
    closePlayer();
    EXPECT_FALSE(cPlayer::exists());
}

TEST_F(PlayerLifeTest, OwnersOfCopiesHearOfANewPlayerAndTheLevelIsSavedAfterTheProfile)
{
    startWith();
    std::vector<std::string> log;
    playerCalls = &log;
    // Reads a flag of the profile at the moment of the call. The flag is saved by a first player
    // below, so "achievements 1" can only be logged once the profile has been loaded.
    cPlayer::updateAchievementsHook = [] {
        playerCalls->push_back(std::string("achievements ") + (cPlayer::getInstance()->isAchieveTaked(1) ? "1" : "0"));
    };
    cPlayer::updateTutorialsHook = [] { playerCalls->push_back("tutorials"); };
    profileFile = user / "profiles/00000001.xml";
    cPlayer::saveGameHook = [] {
        // Looks at the file on disk, not at the player: 8 stars are there only if the profile was
        // written before this hook was called.
        const bool written = has(propertiesOf(TestSupport::readFile(profileFile)), "pi_Stars=8:ULong");
        playerCalls->push_back(written ? "level after the profile" : "level before the profile");
    };
    // The first player leaves a taken achievement and 3 stars in the file, so the later 8 cannot
    // be there before the save under test.
    openPlayer(L"Ann").setAchieveTaked(1, true);
    cPlayer::getInstance()->setStars(3);
    closePlayer();
    // Drops what the first player logged, so that the comparison below sees the second opening
    // alone.
    log.clear();

    cPlayer& player = openPlayer(L"Ann");
    // The whole log is compared, so the achievements must hear first, the tutorials second, and
    // each exactly once.
    EXPECT_EQ(log, (std::vector<std::string>{"achievements 1", "tutorials"})) << "after the profile loaded";
    player.setStars(8);
    cPlayer::save();
    EXPECT_EQ(log.back(), "level after the profile");
    // The log is a local of this test, so the pointer to it is cleared before it goes.
    playerCalls = nullptr;
}
