// The list of players made again from the players' files when "profiles.xml"
// is gone: files that lie about their ID or their name, and who plays on.
#include "unit/config/ConfigFixture.h"

#include "engine/config/ProfileNameRules.h"
#include "engine/config/RecoveredProfileList.h"
#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/util/Conversions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A test puts players' files, and sometimes a list, into the user folder, calls start() and then
// opens one profile at a time. The open profile is the cProfile singleton, so names(), score() and
// close() reach it without a pointer and need one to be open. What was saved is looked at after
// close(), because destroying the profile is what writes it.
class RebuiltListTest : public ConfigTest::ConfigFixture {
protected:
    // The profile goes first: its destructor saves, and for that the constants and managers must
    // still be there. Some tests call this themselves between rounds, followed by SetUp(), so it
    // has to work with no profile open too.
    void TearDown() override
    {
        if (cProfile::exists())
            delete cProfile::getInstance();
        constants.reset();
        ConfigFixture::TearDown();
    }

    // A player's file as the game writes it, with a score to tell it by.
    void putPlayer(const std::string& file, const std::string& name, int score)
    {
        // The name goes into the XML as it stands, so a caller escapes it: "&lt;&gt;" gives a
        // player named by two angle brackets.
        putUser("profiles/" + file, "<Props Player=\"" + name + "\"><prop Name=\"score\" Val=\""
                                        + std::to_string(score) + "\" Type=\"Int\"/></Props>");
    }
    // Written `hoursAgo` before now, as a save of that time leaves it.
    void savedAgo(const std::string& file, int hoursAgo)
    {
        // Files written one after another have nearly the same time. A test that depends on who
        // saved last sets the times itself, once the files are there and before start().
        fs::last_write_time(user / ("profiles/" + file), fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    }
    // Call this after the files are in place. The constants name the profiles folder, so they are
    // written before the managers start, and cConstants is built last.
    void start()
    {
        useConstants("profiles=\"profiles\"");
        startManagers();
        constants = std::make_unique<cConstants>("sys/constants.xml");
    }
    // The reference owns nothing: close() or TearDown() deletes the object through the singleton,
    // after which the reference dangles.
    cProfile& open(const WString& name) { return *new cProfile(name); }
    void close() { delete cProfile::getInstance(); }
    NAME_LIST names() const
    {
        NAME_LIST list;
        cProfile::getInstance()->getNames(list);
        return list;
    }
    // A player who has no score yet reads as 0, which is how a test tells a new player from one
    // whose file was loaded.
    int score() { return profileProperties().intProps["score"]; }
    // This is the raw text of the list. Once the game has written it, the text is UTF-16, so a
    // search in it needs a converted string.
    std::string profilesList() const { return userFile("profiles/profiles.xml"); }

    std::unique_ptr<cConstants> constants;
};

// The ID is padded with zeros to eight digits and grows longer only when it must: 1 is "00000001",
// 123456789 stands as it is, and "0123456789" is refused for its needless zero. The table uses
// long long so that -1 can mean "no ID" beside 4294967295, the largest 32-bit value.
TEST(ProfileFileNames, OnlyTheNameTheGameWritesCarriesAnId)
{
    // Every ID a list can give has its file: 0 and the last one too.
    const std::vector<std::pair<std::string, long long>> cases = {
        {"00000001.xml", 1},           {"00000001.save", 1},       {"123456789.xml", 123456789},
        {"4294967294.xml", 4294967294}, {"00000000.xml", 0},        {"4294967295.xml", 4294967295},
        {"1.xml", -1},                 {"000000001.xml", -1},      {"0000001.xml", -1},
        {"4294967296.xml", -1},        {"99999999999.xml", -1},    {"0123456789.xml", -1},
        {"00000001", -1},              {"profiles.xml", -1},       {"x00000001.xml", -1},
    };
    for (const auto& [name, id] : cases) {
        // No case has the ID 7, so a call that accepts a name but leaves the result unset fails
        // the comparison below.
        UInt found = 7;
        EXPECT_EQ(numberedFileId(name, found), id >= 0) << name;
        if (id >= 0) {
            EXPECT_EQ(found, UInt(id)) << name;
        }
    }
}

// Read leniently, "1.xml" and "000000001.xml" both give the number 1, which is Zed's. If they
// counted, Aaron could take Zed's place in the list or have his own file written over.
TEST_F(RebuiltListTest, AFileUnderAnotherSpellingOfAnIdIsNoPlayersAndIsNeverWritten)
{
    for (const std::string other : {"1.xml", "000000001.xml"}) {
        SCOPED_TRACE(other);
        putPlayer("00000001.xml", "Zed", 5);
        putPlayer(other, "Aaron", 9);
        // The text is kept so that the end of the round can compare the whole file, not just see
        // that it exists.
        const std::string aaron = userFile("profiles/" + other);
        start();

        EXPECT_EQ(cProfile::getCurrentUserName(), L"Zed");
        cProfile& zed = open(L"Zed");
        EXPECT_TRUE(zed.isLoaded());
        EXPECT_EQ(names(), NAME_LIST{L"Zed"});
        EXPECT_EQ(score(), 5);
        close();
        EXPECT_NE(userFile("profiles/00000001.xml").find(ConfigTest::utf16(L"Player=\"Zed\"", false)),
                  std::string::npos)
            << "Zed's file still names Zed";

        // Aaron, made anew, gets a file of its own; deleting it leaves both others.
        cProfile& made = open(L"Aaron");
        // ID 1 is Zed's, and the oddly spelled file holds no ID, so the first free one is 2.
        EXPECT_EQ(made.getProfileID(), "00000002");
        EXPECT_EQ(score(), 0) << "Zed's progress is not Aaron's";
        made.deleteProfile(L"Aaron");
        close();
        EXPECT_TRUE(userHas("profiles/00000001.xml"));
        EXPECT_EQ(userFile("profiles/" + other), aaron);

        // The next spelling needs an empty user folder and fresh managers. The test framework's
        // own TearDown() then ends the last round.
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

// Counting on from the highest file would give the first new player 4294967295 and leave no 32-bit
// ID after it. The new players get 1 and 2 instead.
TEST_F(RebuiltListTest, AStrayFileUnderAHighIdLeavesTheLowerIdsToNewPlayers)
{
    putPlayer("4294967294.xml", "Max", 3);
    const std::string max = userFile("profiles/4294967294.xml");
    start();
    const std::vector<std::pair<const wchar_t*, std::string>> made = {{L"New", "00000001"}, {L"Other", "00000002"}};
    for (const auto& [name, id] : made) {
        cProfile& p = open(name);
        EXPECT_TRUE(p.hasFreeID());
        EXPECT_TRUE(p.isLoaded()) << wideToNarrow(name);
        EXPECT_EQ(p.getProfileID(), id);
        // Closing writes the list, so the second round and the last open work from a list that
        // holds both Max's high ID and the low ones.
        close();
        EXPECT_EQ(userFile("profiles/4294967294.xml"), max) << "Max's file is not written over";
        EXPECT_FALSE(userHas("profiles/4294967295.xml"));
    }
    cProfile& again = open(L"Max");
    EXPECT_TRUE(again.isLoaded()) << "the list written since still reads";
    EXPECT_EQ(again.getProfileID(), "4294967294");
    EXPECT_EQ(score(), 3);
    // The names come back in sorted order, not by ID or by time of making.
    EXPECT_EQ(names(), (NAME_LIST{L"Max", L"New", L"Other"}));
}

TEST_F(RebuiltListTest, ANewPlayerSkipsEveryIdAListedPlayerOrAFileHolds)
{
    // The counter points at a stray file; 1 and 2 are listed, 3 is a file.
    putUser("profiles/profiles.xml", "<Profiles NextID=\"3\" CurrentUser=\"A\">"
                                     "<Profile Name=\"A\" ID=\"1\"/><Profile Name=\"B\" ID=\"2\"/></Profiles>");
    // A ".save" alone, with no ".xml" beside it, is enough to hold the ID.
    putUser("profiles/00000003.save", "level in progress");
    start();
    // The counter offers 3, which the saved level holds, so the next free ID is 4. With 3 given
    // out, the new player would share that level file.
    EXPECT_EQ(open(L"New").getProfileID(), "00000004");
    close();
    EXPECT_EQ(userFile("profiles/00000003.save"), "level in progress");
}

// 0 and 4294967295 are the two ends of the 32-bit range, where a check that takes 0 for "no ID",
// or a counter that adds one, goes wrong.
TEST_F(RebuiltListTest, PlayersUnderTheFirstAndTheLastIdAreListedAgainFromTheirFiles)
{
    putUser("profiles/profiles.xml", "<Profiles NextID=\"2\" CurrentUser=\"Zero\">"
                                     "<Profile Name=\"Zero\" ID=\"0\"/><Profile Name=\"Last\" ID=\"4294967295\"/>"
                                     "</Profiles>");
    putPlayer("00000000.xml", "Zero", 10);
    putPlayer("4294967295.xml", "Last", 20);
    start();
    open(L"Last");
    EXPECT_EQ(score(), 20);
    close();
    // The list is taken away while the managers run on, so the next open has to find both players
    // by their files.
    fs::remove(user / "profiles/profiles.xml");
    for (const auto& [name, expected] : std::vector<std::pair<const wchar_t*, int>>{{L"Zero", 10}, {L"Last", 20}}) {
        cProfile& p = open(name);
        EXPECT_TRUE(p.isLoaded()) << wideToNarrow(name);
        EXPECT_EQ(names(), (NAME_LIST{L"Last", L"Zero"})) << "the rebuild lists both";
        EXPECT_EQ(score(), expected) << wideToNarrow(name);
        close();
    }
    // One past the highest ID is 0 again in 32 bits, and Zero has that, so the new player gets 1.
    EXPECT_EQ(open(L"New").getProfileID(), "00000001");
}

TEST_F(RebuiltListTest, AListWhoseCounterWentRoundGivesAFreeId)
{
    // As an older build left it after giving the last ID.
    putUser("profiles/profiles.xml", "<Profiles NextID=\"0\" CurrentUser=\"Z\">"
                                     "<Profile Name=\"Z\" ID=\"4294967295\"/></Profiles>");
    start();
    // 4294967295 + 1 is 0 in 32 bits, which is the counter stored here. The new player must get
    // neither that 0 nor Z's ID.
    EXPECT_EQ(open(L"New").getProfileID(), "00000001") << "0 names no file";
}

TEST_F(RebuiltListTest, NamesAreHeldToWhatTheNameBoxTakes)
{
    // This is 1048576 letters, far beyond what a name may hold.
    const std::string huge(1 << 20, 'W');
    struct Case {
        std::string inFile;
        WString listed;
    };
    // In the second case the parser yields An&n, an angle bracket, a line feed, a tab and x(1);
    // dropping the signs, control characters and brackets leaves Annx1. In the third nothing is
    // left, so the name is made from the file's ID, 1.
    const std::vector<Case> cases = {
        {huge, WString(kMaxProfileNameLength, L'W')},
        {"An&amp;n&lt;&#10;&#9;x(1)", L"Annx1"},
        {"&lt;&gt;()", L"(player 1)"},
    };
    for (const Case& c : cases) {
        putPlayer("00000001.xml", c.inFile, 4);
        start();
        EXPECT_EQ(cProfile::getCurrentUserName(), c.listed);
        open(c.listed);
        // Opening by the shortened name must find the listed player. If the two differed, a second
        // player would be made and show up here.
        EXPECT_EQ(names(), NAME_LIST{c.listed});
        EXPECT_EQ(score(), 4);
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

TEST_F(RebuiltListTest, NamesInTheListAreHeldAsTheRebuildHoldsThem)
{
    const std::string huge(1 << 20, 'W');
    const WString held(kMaxProfileNameLength, L'W');
    putUser("profiles/profiles.xml",
            "<Profiles NextID=\"8\" CurrentUser=\"" + huge + "\">"
            "<Profile Name=\"" + huge + "\" ID=\"1\"/>"
            "<Profile Name=\"An&amp;n\" ID=\"2\"/>"
            "<Profile Name=\"Ann\" ID=\"3\"/>"
            "<Profile Name=\"&lt;&gt;\" ID=\"4\"/>"
            "<Profile Name=\"(player 5)\" ID=\"5\"/>"
            "<Profile Name=\"Bo (player 6)\" ID=\"6\"/>"
            "<Profile Name=\"(player 5)\" ID=\"7\"/></Profiles>");
    // Just two of the seven entries have a file. Both files carry the name as it was before it was
    // held, and must still be matched to their entries.
    putPlayer("00000001.xml", huge, 1);
    putPlayer("00000003.xml", "Ann", 3);
    start();
    // By ID: 1 is cut to the longest name, 2 loses its sign and becomes Ann, so 3 must be "Ann
    // (player 3)", and 4 has nothing left and becomes "(player 4)". Brackets stay where the number
    // is the entry's own, as for 5 and 6. Entry 7 claims number 5, so it loses them and becomes
    // "player 5".
    const NAME_LIST expected = {L"(player 4)", L"(player 5)", L"Ann",         L"Ann (player 3)",
                                L"Bo (player 6)", held,        L"player 5"};
    // The current user is cut in the same way as the entry; otherwise the two would no longer
    // match.
    EXPECT_EQ(cProfile::getCurrentUserName(), held);
    cProfile& first = open(cProfile::getCurrentUserName());
    EXPECT_TRUE(first.isLoaded());
    EXPECT_EQ(first.getProfileID(), "00000001") << "the player of the long name plays on, no new one";
    EXPECT_EQ(score(), 1);
    EXPECT_EQ(names(), expected);
    close();
    EXPECT_LT(profilesList().size(), 4096u) << "the list is written with the held names";
    EXPECT_LT(userFile("profiles/00000001.xml").size(), 4096u);
    // Read again, the list the game wrote names everyone as before.
    cProfile& again = open(L"Ann (player 3)");
    // The bracketed number is this player's own ID, so the name passes a second reading unchanged.
    EXPECT_EQ(again.getProfileID(), "00000003");
    EXPECT_EQ(score(), 3);
    EXPECT_EQ(names(), expected);
    close();
    // The player opened last has become the current one, in place of the long name.
    EXPECT_EQ(cProfile::getCurrentUserName(), L"Ann (player 3)");
}

TEST_F(RebuiltListTest, EveryPlayersFileIsListedUnderANameOfItsOwn)
{
    putPlayer("00000001.xml", "(player 3)", 1);
    // This file names no one, so its player is called "(player 3)" after its ID. File 1 claims
    // that very name and has to give way.
    putUser("profiles/00000003.xml", "<Props><prop Name=\"score\" Val=\"3\" Type=\"Int\"/></Props>");
    putPlayer("00000002.xml", "Ann", 2);
    putPlayer("00000004.xml", "Ann", 4);
    putPlayer("00000005.xml", "Ann (player 4)", 5);
    start();
    open(L"Ann");
    const NAME_LIST listed = names();
    // File 1 becomes "player 3", because the bracketed number is not its own. File 4 is the second
    // Ann and becomes "Ann (player 4)", so file 5, which claims that name, becomes "Ann player 4".
    EXPECT_EQ(listed, (NAME_LIST{L"(player 3)", L"Ann", L"Ann (player 4)", L"Ann player 4", L"player 3"}));
    close();
    // Each score equals the number of the file it was put in, so the score shows which file a name
    // leads to.
    const std::vector<std::pair<const wchar_t*, int>> players = {
        {L"player 3", 1}, {L"Ann", 2}, {L"(player 3)", 3}, {L"Ann (player 4)", 4}, {L"Ann player 4", 5}};
    for (const auto& [name, expected] : players) {
        cProfile& p = open(name);
        EXPECT_TRUE(p.isLoaded()) << wideToNarrow(name);
        EXPECT_EQ(score(), expected);
        EXPECT_EQ(names().size(), 5u) << "no player was made";
        close();
    }
}

TEST_F(RebuiltListTest, ThePlayerSavedLastPlaysOnAndTheRebuildIsOneLineInSyslog)
{
    putPlayer("00000001.xml", "Ann", 1);
    putPlayer("00000002.xml", "Zoe", 2);
    putPlayer("00000003.xml", "Bob", 3);
    // Cut short in the middle of the name and written last, this is the newest file of the four,
    // since the other three are dated back.
    putUser("profiles/00000004.xml", "<Props Player=\"Dan");
    savedAgo("00000001.xml", 3);
    savedAgo("00000002.xml", 1);
    savedAgo("00000003.xml", 2);
    start();
    // Of the files that read, Zoe's is one hour old, Bob's two and Ann's three.
    EXPECT_EQ(cProfile::getCurrentUserName(), L"Zoe") << "a damaged file is no player who played";
    cProfile& zoe = open(cProfile::getCurrentUserName());
    EXPECT_TRUE(zoe.isLoaded());
    EXPECT_EQ(score(), 2);
    close();
    const std::string log = syslog();
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    // The first and the last place found are the same when the name stands there once.
    EXPECT_EQ(log.find("profiles.xml"), log.rfind("profiles.xml")) << "said once: " << log;
    // The count includes the damaged file: it is listed, though it can't be the current player.
    EXPECT_NE(log.find("rebuilt from the players' files: 4 players"), std::string::npos) << log;
}

TEST_F(RebuiltListTest, AFileFarLargerThanARecordIsListedUnreadAndKeptAsideByTheLoad)
{
    // Read whole, a gigabyte there held the start for seconds and took gigabytes.
    struct Case {
        std::size_t bytes;
        WString listed;
        NAME_LIST all;
    };
    // The limit itself is still read and one byte more is not. The unread file gives no name, so
    // its player is listed by ID as "(player 2)", which sorts before Ann.
    const std::vector<Case> cases = {
        {cProfile::kMostRecordBytes, L"Dan", {L"Ann", L"Dan"}},
        {cProfile::kMostRecordBytes + 1, L"(player 2)", {L"(player 2)", L"Ann"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        putPlayer("00000001.xml", "Ann", 1);
        putPlayer("00000002.xml", "Dan", 2);
        std::string padded = userFile("profiles/00000002.xml");
        // Spaces after the closing tag leave the XML valid, so the size alone decides between the
        // two cases.
        padded.resize(c.bytes, ' ');
        putUser("profiles/00000002.xml", padded);
        // File 2 was written just now and is the newest. It makes Dan current when it is read, and
        // Ann has to take over when it is not.
        savedAgo("00000001.xml", 1);
        start();
        const Bool read = c.bytes <= cProfile::kMostRecordBytes;
        EXPECT_EQ(cProfile::getCurrentUserName(), read ? c.listed : L"Ann") << "the last saved one that reads";
        cProfile& second = open(c.listed);
        EXPECT_EQ(names(), c.all) << "no player was made";
        EXPECT_EQ(second.isLoaded(), read);
        close();
        EXPECT_EQ(fs::exists(user / "profiles/00000002.xml.damaged"), !read);
        // Ann's progress is untouched by the file set aside next to hers.
        open(L"Ann");
        EXPECT_EQ(score(), 1);
        close();
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

TEST_F(RebuiltListTest, ADamagedListIsKeptAsideRebuiltAndTheLogSaysWhyInPlainLines)
{
    // Ann's file is 00000001.xml; Bob's, where a row has him, 00000002.xml.
    const auto annAs = [](const std::string& id) {
        // Several IDs are chosen for what a careless reading makes of them. 4294967296 is 2^32 and
        // becomes 0 in 32 bits, 18446744073709551617 is 2^64 + 1 and wraps to 1, Ann's real
        // number, and "2b" read up to the letter is 2.
        return "<Profiles NextID=\"2\" CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"" + id + "\"/></Profiles>";
    };
    const struct {
        const char* what;
        std::string list;
        // True puts Bob's file beside Ann's. The rebuild then has to list two players, and the
        // count in the log follows.
        bool bob;
    } cases[] = {
        {"cut short", "<Profiles NextID=\"2\" CurrentUser=\"Ann\" NowPlaying=\"1\"><Profile Name=\"An", false},
        {"no XML", std::string("\x01\x02garbage\xFF", 11), false},
        // An ID that is no 32-bit player number must not become player 0.
        {"an ID below zero", annAs("-1"), false},
        {"an ID above 32 bits", annAs("4294967296"), false},
        {"an ID of 20 digits", annAs("18446744073709551617"), false},
        {"an ID that is no number", annAs("one"), false},
        // Read off the front, such an ID names some other player's file.
        {"an ID with an exponent", annAs("1e3"), false},
        {"an ID with a tail", annAs("2b"), false},
        // A number, but not hers: she would start afresh beside her own file.
        {"another player's number", annAs("3"), false},
        {"the number 0", annAs("0"), false},
        {"the last number", annAs("4294967295"), false},
        {"four billion", annAs("4000000000"), false},
        // The second entry would be dropped, and Bob's file with him.
        {"two entries of one number",
         "<Profiles NextID=\"3\" CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"01\"/><Profile Name=\"Bob\" ID=\"1\"/>"
         "</Profiles>",
         true},
        {"two entries of one number, Bob first",
         "<Profiles NextID=\"3\" CurrentUser=\"Ann\"><Profile Name=\"Bob\" ID=\"1\"/><Profile Name=\"Ann\" ID=\"1\"/>"
         "</Profiles>",
         true},
        // A number whose file holds another player: Ann would play, and be
        // saved, on Bob's progress, and Bob would be gone.
        {"the number of another player's file", "<Profiles NextID=\"3\" CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"2\"/></Profiles>",
         true},
        {"two players' numbers swapped",
         "<Profiles NextID=\"3\" CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"2\"/><Profile Name=\"Bob\" ID=\"1\"/>"
         "</Profiles>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putPlayer("00000001.xml", "Ann", 7);
        if (c.bob)
            putPlayer("00000002.xml", "Bob", 9);
        putUser("profiles/profiles.xml", c.list);
        // The log may already hold lines of earlier rounds, so its length is noted and just the
        // part after it is checked below.
        const std::size_t logged = syslog().size();
        start();
        EXPECT_EQ(cProfile::getCurrentUserName(), L"Ann");
        cProfile& ann = open(L"Ann");
        EXPECT_TRUE(ann.isLoaded());
        EXPECT_EQ(ann.getProfileID(), "00000001");
        EXPECT_EQ(score(), 7);
        EXPECT_EQ(names(), c.bob ? (NAME_LIST{L"Ann", L"Bob"}) : NAME_LIST{L"Ann"});
        close();
        // The copy is compared byte for byte, which matters for the lists that are no readable
        // XML.
        EXPECT_EQ(userFile("profiles/profiles.xml.damaged"), c.list) << "the damaged list is kept aside as it was";
        if (c.bob) {
            cProfile& bob = open(L"Bob");
            EXPECT_EQ(bob.getProfileID(), "00000002");
            EXPECT_EQ(score(), 9) << "Bob's progress is his";
            close();
        }
        // These are files that would appear if a wrong ID from the table were believed and Ann
        // started afresh under it.
        for (const char* file : {"00000000.xml", "00000003.xml", "4294967295.xml", "4000000000.xml"})
            EXPECT_FALSE(fs::exists(user / "profiles" / file)) << "no player was made afresh as " << file;
        const std::string log = syslog().substr(logged);
        EXPECT_EQ(log.find("not found"), std::string::npos) << "the list was there: " << log;
        EXPECT_EQ(log.find("cProfile::"), std::string::npos) << "no call stack: " << log;
        EXPECT_NE(log.find("The profile list \"profiles/profiles.xml\" can't be read: it is rebuilt from the players' "
                           "files: " + std::string(c.bob ? "2" : "1") + " players."),
                  std::string::npos)
            << log;
        constants.reset();
        resources.reset();
        files.reset();
        fs::remove_all(user);
    }
}

TEST_F(RebuiltListTest, AListOfRightIdsIsReadAsItIs)
{
    // A player listed before her first save has no file yet: no file of hers
    // lies elsewhere, so the list is not damaged.
    putUser("profiles/profiles.xml", "<Profiles NextID=\"4\" CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"1\"/>"
                                     "<Profile Name=\"New\" ID=\"3\"/><Profile Name=\"Bob\" ID=\"2\"/></Profiles>");
    putPlayer("00000001.xml", "Ann", 7);
    putPlayer("00000002.xml", "Bob", 9);
    start();
    cProfile& ann = open(L"Ann");
    // The list has New before Bob; the sorted names show all three were read, New without a file
    // among them.
    EXPECT_EQ(names(), (NAME_LIST{L"Ann", L"Bob", L"New"}));
    EXPECT_EQ(ann.getProfileID(), "00000001");
    close();
    EXPECT_FALSE(userHas("profiles/profiles.xml.damaged"));
    EXPECT_EQ(syslog().find("rebuilt"), std::string::npos) << syslog();
}

TEST_F(RebuiltListTest, TheCurrentPlayerADamagedListStillNamesPlaysOn)
{
    // Zoe saved last; the list, damaged elsewhere, makes Ann current.
    const struct {
        const char* what;
        std::string list;
        // False leaves the name out of file 1. The rebuild then calls its player "(player 1)", and
        // the name Ann leads there just through the ID 1 in the damaged list.
        bool annNamed;
        const wchar_t* current;
    } cases[] = {
        {"by her name", "<Profiles CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"1\"/><Profile Name=\"Zoe\" ID=\"x\"/></Profiles>",
         true, L"Ann"},
        {"by her name, listed wrong",
         "<Profiles CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"3\"/><Profile Name=\"Zoe\" ID=\"2\"/></Profiles>", true,
         L"Ann"},
        {"by her ID, her file naming no one",
         "<Profiles CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"1\"/><Profile Name=\"Zoe\" ID=\"2\"/>"
         "<Profile Name=\"Zoe\" ID=\"2\"/></Profiles>",
         false, L"(player 1)"},
        {"not at all: cut short", "<Profiles CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"1\"", true, L"Zoe"},
        {"not at all: nobody's name", "<Profiles CurrentUser=\"Cy\"><Profile Name=\"Zoe\" ID=\"x\"/></Profiles>", true,
         L"Zoe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.annNamed)
            putPlayer("00000001.xml", "Ann", 1);
        else
            putUser("profiles/00000001.xml", "<Props><prop Name=\"score\" Val=\"1\" Type=\"Int\"/></Props>");
        putPlayer("00000002.xml", "Zoe", 2);
        // By time alone Zoe would be current, so Ann can become current only through what the list
        // says.
        savedAgo("00000001.xml", 3);
        savedAgo("00000002.xml", 1);
        putUser("profiles/profiles.xml", c.list);
        start();
        EXPECT_EQ(cProfile::getCurrentUserName(), c.current);
        open(cProfile::getCurrentUserName());
        // File 1 holds the score 1 and file 2 the score 2, so this proves that the right file was
        // loaded behind the name.
        EXPECT_EQ(score(), std::wstring(c.current) == L"Zoe" ? 2 : 1);
        close();
        // The choice must also reach the list that is written on closing, or the next start would
        // choose anew.
        EXPECT_NE(profilesList().find(ConfigTest::utf16(L"CurrentUser=\"" + std::wstring(c.current) + L"\"", false)),
                  std::string::npos);
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

} // namespace
