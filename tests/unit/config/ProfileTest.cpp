/*
 * Opens, saves, damages and deletes player profiles in a scratch user folder and compares the
 * files byte by byte. A test calls startWith, opens a profile, which becomes the single cProfile
 * instance, changes the shared property maps and closes it, which saves. On disk there is one
 * list, profiles.xml, and one numbered property file per player, beside which a .save may lie. The
 * hook, the bounds and the property maps are global and are reset around each test. A restart is
 * played by dropping constants, resources and files, in that order, before startWith runs again.
 */
#include "unit/config/ConfigFixture.h"

#include "engine/config/PlayerProfileName.h"
#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/util/Conversions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using namespace Engine;
using ConfigTest::utf16;
namespace fs = std::filesystem;

namespace {

// Both kinds of file begin with it, but the list has a line break after it and a property file
// goes straight on with its root tag. The expected texts below differ accordingly.
const std::wstring kDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// Stands in for the player object until it exists: its hook gives every new or
// opened profile the player's defaults.
struct cPlayerStandIn {
    static void profileInitFunc()
    {
        ++hookRuns;
        profileProperties().intProps["gp_Level"] = 1;
        profileProperties().wstringProps["pl_Title"] = L"Novice";
    }
    // Counts the runs of the hook, so that a test can tell the run on construction from the one
    // for a new profile. SetUp sets it back to zero.
    static inline int hookRuns = 0;

    explicit cPlayerStandIn(const WString& name)
    {
        // The hook is set before the profile is built because the constructor already runs it. An
        // empty name is first turned into the last or the default player's. The new profile is
        // reached through cProfile::getInstance() and deleted by close().
        cProfile::initFunc = &profileInitFunc;
        new cProfile(choosePlayerProfileName(name));
    }
};

class ProfileTest : public ConfigTest::ConfigFixture {
protected:
    // The hook starts out null, so a profile opened by a test that sets none holds just what its
    // file and the test put there.
    void SetUp() override
    {
        ConfigFixture::SetUp();
        cProfile::initFunc = nullptr;
        cPlayerStandIn::hookRuns = 0;
    }
    // The profile goes first, because closing it writes files and needs the constants and managers
    // still standing. The bounds are a pointer of their own beside the maps and are set back to
    // null here; the constants are dropped before the base class drops the managers.
    void TearDown() override
    {
        close();
        cProfile::initFunc = nullptr;
        profileProperties().bounds = nullptr;
        constants.reset();
        ConfigFixture::TearDown();
    }

    // The attributes go word for word into the game section. The constants file is written before
    // the managers start and read after them. Another call within one test needs the old constants
    // and managers reset first.
    void startWith(const std::string& gameAttributes = "profiles=\"profiles\"")
    {
        useConstants(gameAttributes);
        startManagers();
        constants = std::make_unique<cConstants>("sys/constants.xml");
    }
    // The instance registers itself, so the pointer need not be kept. The reference returned is
    // valid until close() deletes the instance.
    cProfile& open(const WString& name) { return *new cProfile(name); }
    cProfile& current() { return *cProfile::getInstance(); }
    // Deleting the instance is what saves it. With no profile open this does nothing, so TearDown
    // may call it after a test that has already closed its own.
    void close()
    {
        if (cProfile::exists())
            delete cProfile::getInstance();
    }

    std::string list() const { return userFile("profiles/profiles.xml"); }
    // The root text must end with a space, as the program writes one before the closing bracket:
    // NextID="2" followed by a space gives <Profiles NextID="2" >. Each entry brings its own line
    // break, and there is none after the last tag.
    static std::string listBytes(const std::wstring& root, const std::wstring& entries)
    {
        return utf16(kDeclaration + L"\n<Profiles " + root + L">\n" + entries + L"</Profiles>");
    }
    // A list as a damaged or older program may have left it (any XML form reads).
    void putList(const std::string& root, const std::string& entries)
    {
        // Written as plain bytes without a UTF-16 mark, which reads just as well. The program's
        // own form returns as soon as it writes the list, so only then is it compared with
        // listBytes.
        putUser("profiles/profiles.xml", "<?xml version=\"1.0\"?>\n<Profiles " + root + ">\n"
                                             + entries + "</Profiles>\n");
    }
    bool has(const std::string& name) const { return userHas("profiles/" + name); }
    // Ann (ID 1) and Bob (ID 2), each closed with a score of their own.
    void twoPlayers(int annScore, int bobScore)
    {
        // Starts the managers itself, so a test calling this must not have started them before. It
        // leaves NextID at 3, Bob as the current user and no profile open.
        startWith();
        open(L"Ann");
        profileProperties().intProps["score"] = annScore;
        close();
        open(L"Bob");
        profileProperties().intProps["score"] = bobScore;
        close();
    }

    std::unique_ptr<cConstants> constants;
};

} // namespace

TEST_F(ProfileTest, FirstStartWritesTheListAtOnceAndThePropertiesAtClose)
{
    startWith();
    // open() installs no hook, unlike cPlayerStandIn, so the test sets it by hand to count its
    // runs.
    cProfile::initFunc = &cPlayerStandIn::profileInitFunc;
    EXPECT_FALSE(cProfile::isHeadersExist());
    cProfile& p = open(L"Default");
    EXPECT_TRUE(p.isLoaded());
    EXPECT_EQ(p.getProfileID(), "00000001");
    EXPECT_EQ(cPlayerStandIn::hookRuns, 2) << "once on construction, once for the new profile";
    // The list is on disk with NowPlaying at 1 while the profile is open and drops to 0 at close.
    // The property file appears only with the first save.
    EXPECT_EQ(list(), listBytes(L"NextID=\"2\" CurrentUser=\"Default\" NowPlaying=\"1\" ",
                                L"<Profile Name=\"Default\" ID=\"1\" />\n"));
    EXPECT_FALSE(has("00000001.xml"));
    EXPECT_EQ(cProfile::getCurrentUserName(), L"Default");

    close();
    EXPECT_EQ(list(), listBytes(L"NextID=\"2\" CurrentUser=\"Default\" NowPlaying=\"0\" ",
                                L"<Profile Name=\"Default\" ID=\"1\" />\n"));
    EXPECT_EQ(userFile("profiles/00000001.xml"),
              utf16(kDeclaration + L"<Props Player=\"Default\" ><prop Name=\"gp_Level\" Val=\"1\" Type=\"Int\" />"
                                   L"<prop Name=\"pl_Title\" Val=\"Novice\" Type=\"WString\" /></Props>"));
    EXPECT_TRUE(profileProperties().intProps.empty()) << "closing empties the property maps";
    // No temporary file may stay beside the list once it has been written.
    EXPECT_FALSE(fs::exists(user / "profiles/profiles.xml.tmp"));
}

TEST_F(ProfileTest, PropertyFileHoldsTheThirteenMapsInTheirOrder)
{
    startWith();
    cProfile& p = open(L"Default");
    sProfileProperties& props = profileProperties();
    // The maps are filled in exactly the reverse of the order expected in the file, so the order
    // found there can't come from that of the assignments.
    props.wstringProps["w"] = L"\u0416 <&>";
    props.stringProps["s"] = "a\"b";
    props.vector2Props["v"] = Vector2(0.5f, 2);
    props.uint16Props["u16"] = 65535;
    props.boolProps["b"] = true;
    props.colorProps["red"] = DXColor(1, 0, 0, 1);
    // Within one map the names decide the order: dim is written before red though it was set after
    // it. Its alpha and red are 0 and leading zeros are dropped, so 0x00001234 is written as
    // 0x1234.
    props.colorProps["dim"] = DXColor(0, 0x12 / 255.0f, 0x34 / 255.0f, 0);
    props.longLongProps["ll"] = -5000000000LL;
    props.ulongProps["ul"] = 4000000000u;
    props.longProps["l"] = -2;
    props.uintProps["ach_MaxComboLength"] = 3;
    props.intProps["gp_LastRandomStage"] = 7;
    // Reals are written with six significant digits: a third becomes 0.333333 and 1234567 becomes
    // 1.23457e+06. Neither comes back exactly, so these two are not compared after the reload.
    props.doubleProps["d"] = 1.0 / 3;
    props.floatProps["f"] = 1234567.0f;
    p.save();
    EXPECT_EQ(userFile("profiles/00000001.xml"),
              utf16(kDeclaration + L"<Props Player=\"Default\" >"
                                   L"<prop Name=\"f\" Val=\"1.23457e+06\" Type=\"Float\" />"
                                   L"<prop Name=\"d\" Val=\"0.333333\" Type=\"Double\" />"
                                   L"<prop Name=\"gp_LastRandomStage\" Val=\"7\" Type=\"Int\" />"
                                   L"<prop Name=\"ach_MaxComboLength\" Val=\"3\" Type=\"UInt\" />"
                                   L"<prop Name=\"l\" Val=\"-2\" Type=\"Long\" />"
                                   L"<prop Name=\"ul\" Val=\"4000000000\" Type=\"ULong\" />"
                                   L"<prop Name=\"ll\" Val=\"-5000000000\" Type=\"LongLong\" />"
                                   L"<prop Name=\"dim\" Val=\"0x1234\" Type=\"DXColor\" />"
                                   L"<prop Name=\"red\" Val=\"0xffff0000\" Type=\"DXColor\" />"
                                   L"<prop Name=\"b\" Val=\"1\" Type=\"Bool\" />"
                                   L"<prop Name=\"u16\" Val=\"65535\" Type=\"UInt16\" />"
                                   L"<prop Name=\"v\" Val=\"0.5 2\" Type=\"Vector2\" />"
                                   L"<prop Name=\"s\" Val=\"a&quot;b\" Type=\"String\" />"
                                   L"<prop Name=\"w\" Val=\"\u0416 &lt;&amp;&gt;\" Type=\"WString\" />"
                                   L"</Props>"));

    // Closing empties the maps and opening fills them from the file, so the values checked below
    // have been through the text. The reference props holds across both, since the maps belong to
    // one global object.
    close();
    open(L"Default");
    EXPECT_TRUE(current().isLoaded());
    EXPECT_EQ(props.wstringProps["w"], L"\u0416 <&>");
    EXPECT_EQ(props.stringProps["s"], "a\"b");
    EXPECT_EQ(props.vector2Props["v"], Vector2(0.5f, 2));
    EXPECT_EQ(props.colorProps["red"].toARGB(), 0xFFFF0000u);
    EXPECT_EQ(props.colorProps["dim"].toARGB(), 0x00001234u) << "six digits read with alpha 0";
    EXPECT_EQ(props.ulongProps["ul"], 4000000000u);
    EXPECT_EQ(props.longLongProps["ll"], -5000000000LL);
    EXPECT_EQ(props.uint16Props["u16"], 65535);
    EXPECT_EQ(props.intProps["gp_LastRandomStage"], 7);
    EXPECT_EQ(props.longProps["l"], -2);
    EXPECT_TRUE(props.boolProps["b"]);
}

TEST_F(ProfileTest, ANumberThatCannotBeRightKeepsTheValueBefore)
{
    struct Case {
        const char* type;
        const wchar_t* text;
        const wchar_t* stored; // as written back; null: nothing stored
    };
    // The value before is 7: the default the player object wrote.
    const std::vector<Case> cases = {
        {"Int", L"abc", L"7"},         {"Int", L"12", L"12"},          {"Long", L"", L"7"},
        {"Int", L" -12 ", L"-12"},     {"Int", L"12.5", L"7"},         {"Int", L"99999999999", L"7"},
        {"UInt", L"-1", L"7"},         {"UInt", L"0x1F", L"7"},        {"ULong", L"0x1F", L"31"},
        {"UInt", L"4e9", L"7"},        {"ULong", L"4e9", L"7"},        {"UInt", L"4000000000", L"4000000000"},
        {"UInt", L"4294967296", L"7"}, {"Bool", L"2", L"1"},           {"Bool", L"4e9", L"1"},
        {"Bool", L"1", L"1"},          {"Bool", L"0", L"0"},           {"Bool", L"NaN", L"1"},
        {"Float", L"x", L"7"},         {"Float", L"NaN", L"7"},        {"Float", L"inf", L"7"},
        {"Float", L"1e39", L"7"},      {"Float", L"4e9", L"4e+09"},    {"Float", L"2.5", L"2.5"},
        {"Double", L"", L"7"},         {"Double", L"nan", L"7"},       {"Double", L"2.5", L"2.5"},
        {"DXColor", L"FF0000", L"0xff0000"},                           {"Vector2", L"3", L"3 0"},
        {"UInt16", L"70000", L"7"},    {"LongLong", L"zz", L"7"},      {"String", L"a b", L"a b"},
        {"float", L"9", nullptr},      {"", L"9", nullptr},
    };
    // The limits behind some rows: 4294967296 is 2 to the 32nd, one more than a UInt holds, 70000
    // is above the 65535 of a UInt16, and 1e39 is above the largest float, about 3.4e38.
    // Hexadecimal is taken for ULong but refused for UInt. Type names are matched by case, so
    // "float" is unknown and stores nothing.
    sProfileProperties& props = profileProperties();
    for (const Case& c : cases) {
        props.clear();
        // The first call lays down the value before and the second is the one under test. A Bool
        // starts from 1, so that a refused text, which keeps 1, can be told from an accepted "0".
        cProfile::setProperty(c.type, "k", c.type == std::string("Bool") ? L"1" : L"7");
        cProfile::setProperty(c.type, "k", c.text);
        // The maps were cleared, so the elements written are those of the single name k, and for
        // an unknown type the text must be empty.
        const std::wstring expected =
            c.stored ? L"<prop Name=\"k\" Val=\"" + std::wstring(c.stored) + L"\" Type=\""
                           + narrowToWide(c.type) + L"\" />"
                     : L"";
        EXPECT_EQ(props.toXmlElements(), expected) << c.type << " " << wideToNarrow(c.text);
    }
}

TEST_F(ProfileTest, ANumberOutsideItsBoundsKeepsItsDefaultAndTheRecordSaysSoOnce)
{
    // The function returns whether the name has bounds at all; for "free" it returns false, and
    // the limits it filled in must be ignored. "few" may reach 2, the other names a thousand
    // million.
    profileProperties().bounds = [](const String& _name, Double& _low, Double& _high) {
        _low = 0.0;
        _high = _name == "few" ? 2.0 : 1e9;
        return _name != "free";
    };
    putUser("profiles/profiles.xml", "<Profiles NextID=\"2\" CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"1\"/></Profiles>");
    putUser("profiles/00000001.xml",
            "<Props Player=\"Ann\"><prop Name=\"count\" Val=\"4000000000\" Type=\"UInt\"/>"
            "<prop Name=\"few\" Val=\"3\" Type=\"Int\"/><prop Name=\"low\" Val=\"-1\" Type=\"Int\"/>"
            "<prop Name=\"time\" Val=\"nan\" Type=\"Float\"/><prop Name=\"free\" Val=\"-5\" Type=\"Int\"/>"
            "<prop Name=\"kept\" Val=\"2\" Type=\"Int\"/></Props>");
    startWith();
    // These are the values that a refused number falls back to. The hook writes them before the
    // record is read over them.
    cProfile::initFunc = [] {
        sProfileProperties& props = profileProperties();
        props.uintProps["count"] = 3;
        props.intProps["few"] = 1;
        props.intProps["low"] = 0;
        props.floatProps["time"] = 0.5f;
    };
    cProfile& ann = *new cProfile(L"Ann");
    EXPECT_TRUE(ann.isLoaded());
    sProfileProperties& props = profileProperties();
    // Four numbers are refused: 4000000000 fits a UInt but is above 1e9, 3 is above the 2 of
    // "few", -1 is below 0, and nan is no number. They share one line in the log, which names the
    // first in the order of the file.
    EXPECT_EQ(props.uintProps["count"], 3u);
    EXPECT_EQ(props.intProps["few"], 1);
    EXPECT_EQ(props.intProps["low"], 0);
    EXPECT_EQ(props.floatProps["time"], 0.5f);
    EXPECT_EQ(props.intProps["free"], -5) << "a name without bounds takes its type's range";
    EXPECT_EQ(props.intProps["kept"], 2);
    EXPECT_NE(syslog().find("The record \"profiles/00000001.xml\" holds 4 numbers that can't be right (the first: "
                            "count \"4000000000\"): each keeps its default."),
              std::string::npos)
        << syslog();
}

TEST_F(ProfileTest, KnownNameKeepsItsIdAndNewNameTakesTheNextOne)
{
    startWith();
    open(L"Ann");
    profileProperties().intProps["score"] = 40;
    close();
    open(L"Bob");
    close();

    struct Case {
        const wchar_t* name;
        const char* id;
        const wchar_t* nextId;
        int score;
    };
    // The rows build on each other. Bob and Ann are known, so NextID stays at 3; "ann" differs
    // from Ann in case only and is still a new player, who takes 3 and moves NextID to 4.
    const std::vector<Case> cases = {
        {L"Bob", "00000002", L"3", 0},
        {L"Ann", "00000001", L"3", 40},
        {L"ann", "00000003", L"4", 0},
    };
    for (const Case& c : cases) {
        cProfile& p = open(c.name);
        EXPECT_TRUE(p.isLoaded());
        EXPECT_EQ(p.getProfileID(), c.id);
        EXPECT_EQ(profileProperties().intProps["score"], c.score);
        // The piece sought lies in the middle of the file, so it is converted without the byte
        // order mark.
        EXPECT_NE(list().find(utf16(L"NextID=\"" + std::wstring(c.nextId) + L"\"", false)),
                  std::string::npos)
            << wideToNarrow(c.name);
        close();
    }
    // getNames adds to the list it is given, so the name already there must survive. The names
    // come sorted by character code, which puts the small "ann" after Bob.
    NAME_LIST names = {L"first"};
    open(L"Bob").getNames(names);
    EXPECT_EQ(names, (NAME_LIST{L"first", L"Ann", L"Bob", L"ann"}));
}

TEST_F(ProfileTest, DeletingTheOnlyProfileRemovesEveryFileOfIt)
{
    startWith();
    open(L"Solo");
    current().save();
    putUser("profiles/00000001.save", "level");
    // The first eight characters of this name are Solo's ID. A deletion that matched by that
    // prefix alone would take this file as well.
    putUser("profiles/000000012.xml", "another profile's");
    ASSERT_TRUE(has("00000001.xml"));

    current().deleteProfile(L"Solo");
    EXPECT_FALSE(has("profiles.xml"));
    EXPECT_FALSE(has("00000001.xml"));
    EXPECT_FALSE(has("00000001.save"));
    EXPECT_TRUE(has("000000012.xml")) << "only the ID and a dot make a file the profile's";
    EXPECT_EQ(current().getProfiles().size(), 0u);
    // No profile is current after the last one is deleted, so asking for its ID throws instead of
    // giving an empty text.
    EXPECT_THROW(current().getProfileID(), cString);

    close();
    EXPECT_FALSE(has("profiles.xml")) << "closing after a delete saves nothing";
    EXPECT_FALSE(has("00000001.xml"));
    // The stray file is still in the folder at this point. IDs are padded to eight digits, so 12
    // would be written 00000012 and nine digits with leading zeros can't be a record.
    EXPECT_EQ(cProfile::getCurrentUserName(), L"") << "a file under a name the game never writes is no player's";
}

TEST_F(ProfileTest, DeletingOneOfSeveralMakesTheFirstRemainingNameCurrent)
{
    // IDs whose texts are prefixes of one another.
    putList("NextID=\"100000001\" CurrentUser=\"Zed\" NowPlaying=\"0\"",
            "<Profile Name=\"Zed\" ID=\"1\"/>\n<Profile Name=\"Bob\" ID=\"10000000\"/>\n"
            "<Profile Name=\"Ann\" ID=\"100000000\"/>\n");
    // 10000000 is the beginning of 100000000. Deleting Bob must take his two files and leave both
    // of Ann's, whose names start with the same eight digits.
    putUser("profiles/10000000.xml", "<Props/>");
    putUser("profiles/10000000.save", "bob");
    putUser("profiles/100000000.xml", "<Props/>");
    putUser("profiles/100000000.save", "ann");
    startWith();

    open(L"Zed");
    // Deleting a name that is not listed changes nothing and does not throw.
    current().deleteProfile(L"Nobody");
    current().deleteProfile(L"Bob");
    EXPECT_EQ(current().getCurrentUser(), L"Ann") << "even though Zed was open";
    // The list is written back sorted by name, Ann before Zed, although it was read with Zed
    // first. NowPlaying stays 1 because a profile is still open.
    EXPECT_EQ(list(), listBytes(L"NextID=\"100000001\" CurrentUser=\"Ann\" NowPlaying=\"1\" ",
                                L"<Profile Name=\"Ann\" ID=\"100000000\" />\n"
                                L"<Profile Name=\"Zed\" ID=\"1\" />\n"));
    EXPECT_FALSE(has("10000000.xml"));
    EXPECT_FALSE(has("10000000.save"));
    EXPECT_TRUE(has("100000000.xml"));
    EXPECT_TRUE(has("100000000.save"));
    close();
    EXPECT_EQ(cProfile::getCurrentUserName(), L"Ann");
}

TEST_F(ProfileTest, NineDigitIdIsWrittenWhole)
{
    putList("NextID=\"123456789\" CurrentUser=\"A\" NowPlaying=\"0\"", "<Profile Name=\"A\" ID=\"7\"/>\n");
    startWith();
    cProfile& p = open(L"New");
    // Eight digits are the least an ID is padded to, not the most: a ninth digit is kept both in
    // the file name and in the list.
    EXPECT_EQ(p.getProfileID(), "123456789");
    close();
    EXPECT_EQ(list(), listBytes(L"NextID=\"123456790\" CurrentUser=\"New\" NowPlaying=\"0\" ",
                                L"<Profile Name=\"A\" ID=\"7\" />\n"
                                L"<Profile Name=\"New\" ID=\"123456789\" />\n"));
    EXPECT_TRUE(has("123456789.xml"));
}

TEST_F(ProfileTest, NextIdNeverFallsOnAListedId)
{
    struct Case {
        std::string root;
        const char* newId;
    };
    // Listed are 1 and 5, so the next ID is at least 5 + 1 = 6. A NextID of 2, a missing one and
    // an unreadable one are all raised to that, while 9 is already past it and stays.
    const std::vector<Case> cases = {
        {"NextID=\"2\" CurrentUser=\"A\"", "00000006"},
        {"CurrentUser=\"A\"", "00000006"},
        {"NextID=\"junk\"", "00000006"},
        {"NextID=\"9\"", "00000009"},
    };
    for (const Case& c : cases) {
        putList(c.root, "<Profile Name=\"A\" ID=\"1\"/>\n<Profile Name=\"B\" ID=\"5\"/>\n");
        // The managers are started for the first row only; each later row replaces the list under
        // the running file manager.
        if (!constants)
            startWith();
        cProfile& p = open(L"New");
        EXPECT_EQ(p.getProfileID(), c.newId) << c.root;
        // Deleting the new player takes its files away too. Left behind, a file numbered 6 or 9
        // would push the ID of the next row further up.
        current().deleteProfile(L"New");
        close();
    }
}

TEST_F(ProfileTest, AListThatCannotBeReadIsRebuiltFromThePlayersFiles)
{
    // Ann and Bob as this program writes them, an older player's file without
    // its name, a player's file too damaged to read and Ann's level in progress.
    const std::string oldFile = "<Props><prop Name=\"score\" Val=\"3\" Type=\"Int\"/></Props>";
    const std::string damagedFile = "<Props Player=\"Dan";
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"cut short", [this] { putUser("profiles/profiles.xml", list().substr(0, 100)); }},
        {"random bytes", [this] { putUser("profiles/profiles.xml", std::string("\x9c\x01\xfe<\x00\x13", 6)); }},
        {"missing", [this] { fs::remove(user / "profiles/profiles.xml"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        twoPlayers(4, 7);
        putUser("profiles/00000001.save", "Ann's level");
        putUser("profiles/00000003.xml", oldFile);
        putUser("profiles/00000004.xml", damagedFile);
        // The list is spoilt after both players were closed, since a later close would write it
        // whole again.
        c.spoil();
        // Bob played last.
        const auto now = fs::file_time_type::clock::now();
        for (const char* file : {"00000001.xml", "00000003.xml", "00000004.xml"})
            fs::last_write_time(user / "profiles" / file, now - std::chrono::hours(2));
        // An hour ago against two hours for the others makes Bob's file the newest. The times are
        // set by hand because files written within one test may be too close together to tell
        // apart.
        fs::last_write_time(user / "profiles/00000002.xml", now - std::chrono::hours(1));
        // A new start finds the files.
        constants.reset();
        resources.reset();
        files.reset();
        startWith();

        // The player object asks for the last player: no new player is made.
        cProfile::initFunc = &cPlayerStandIn::profileInitFunc;
        cPlayerStandIn player(L"");
        EXPECT_TRUE(current().isLoaded());
        EXPECT_EQ(current().getCurrentUser(), L"Bob") << "the player saved last";
        NAME_LIST names;
        current().getNames(names);
        // A file that names no player gets a name made from its ID. That holds for number 4 too:
        // its text breaks off inside the name Dan, which is therefore not used. The bracket sorts
        // before the letters.
        EXPECT_EQ(names, (NAME_LIST{L"(player 3)", L"(player 4)", L"Ann", L"Bob"}));
        EXPECT_EQ(profileProperties().intProps["score"], 7);
        close();
        EXPECT_EQ(userFile("profiles/00000004.xml"), damagedFile) << "only read to rebuild the list";

        // Each player opens its own progress; a new one takes an ID of its own.
        const std::vector<std::tuple<const wchar_t*, const char*, int>> players = {
            {L"Ann", "00000001", 4}, {L"Bob", "00000002", 7}, {L"(player 3)", "00000003", 3}};
        // Player 4 is left out, as that record can't be read. The other three must find their own
        // scores under their old IDs.
        for (const auto& [name, id, score] : players) {
            cProfile& p = open(name);
            EXPECT_TRUE(p.isLoaded());
            EXPECT_EQ(p.getProfileID(), id);
            EXPECT_EQ(profileProperties().intProps["score"], score);
            close();
        }
        // The rebuilt list counts on from the highest ID found, the damaged file's 4 included, so
        // Eve gets 5.
        EXPECT_EQ(open(L"Eve").getProfileID(), "00000005");
        close();
        EXPECT_EQ(userFile("profiles/00000001.save"), "Ann's level");
        EXPECT_EQ(cProfile::getCurrentUserName(), L"Eve") << "the rebuilt list is written";
        // Running TearDown and SetUp by hand gives the next case a fresh fixture, and the user
        // folder is emptied in between. The last SetUp is matched by the TearDown that the test
        // framework runs.
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

TEST_F(ProfileTest, APlayerNamedInItsFileWithoutAListIsOpenedByTheStartAndSaved)
{
    // The played player alone: a start with the list cut short opens it.
    twoPlayers(4, 7);
    open(L"Ann").deleteProfile(L"Bob");
    close();
    // A hundred bytes are the two of the mark and 49 characters: the 39 of the declaration, the
    // line break and the nine of "<Profiles". The cut falls before any attribute, so nothing of
    // the list can be used.
    putUser("profiles/profiles.xml", list().substr(0, 100));
    // The name is already found without any open profile, by way of the players' files.
    EXPECT_EQ(cProfile::getCurrentUserName(), L"Ann");
    EXPECT_EQ(choosePlayerProfileName(L""), L"Ann");
    cProfile& ann = open(L"Ann");
    EXPECT_TRUE(ann.isLoaded());
    EXPECT_EQ(profileProperties().intProps["score"], 4);
    close();
    // NextID is 2 and no longer the 3 of the lost list: it is worked out anew from the files, and
    // Bob's went with his deletion.
    EXPECT_EQ(list(), listBytes(L"NextID=\"2\" CurrentUser=\"Ann\" NowPlaying=\"0\" ",
                                L"<Profile Name=\"Ann\" ID=\"1\" />\n"));
    EXPECT_NE(syslog().find("rebuilt from the players' files"), std::string::npos) << syslog();
}

TEST_F(ProfileTest, ANewProfileNeverLoadsAFileItDidNotWrite)
{
    // A list that lost track of a player whose files stayed behind.
    putList("NextID=\"2\" CurrentUser=\"Ann\"", "<Profile Name=\"Ann\" ID=\"1\"/>\n");
    putUser("profiles/00000002.xml", "<Props><prop Name=\"score\" Val=\"9\" Type=\"Int\"/></Props>");
    putUser("profiles/00000005.save", "a level in progress");
    startWith();
    cProfile& p = open(L"New");
    // NextID said 2, but a record numbered 2 and a level numbered 5 are in the folder. The new
    // player gets the number after the highest of any file, so neither file is taken for this
    // player's.
    EXPECT_EQ(p.getProfileID(), "00000006");
    // count() is used because reading through the square brackets would itself add the entry.
    EXPECT_EQ(profileProperties().intProps.count("score"), 0u);
    close();
    EXPECT_EQ(userFile("profiles/00000005.save"), "a level in progress");
}

TEST_F(ProfileTest, MarkupAndCyrillicNamesRoundTrip)
{
    startWith();
    // Markup is nothing a player can type: the name is held to the name box's
    // characters at once, and a property's value keeps its markup.
    const WString name = L"A&B <\"x\"> 'y' \u0416\u0443\u043a";
    const WString held = L"AB x y \u0416\u0443\u043a";
    open(name);
    profileProperties().wstringProps["motto"] = name;
    close();
    EXPECT_NE(list().find(utf16(L"CurrentUser=\"AB x y \u0416\u0443\u043a\" ", false)), std::string::npos);
    // The value keeps all its markup: the five characters that XML reserves are written as
    // entities and come back unchanged below.
    EXPECT_NE(userFile("profiles/00000001.xml").find(utf16(L"A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos; ", false)),
              std::string::npos);
    EXPECT_EQ(cProfile::getCurrentUserName(), held);

    // Both spellings must lead to the one profile. The typed name is reduced to the allowed
    // characters before it is looked up; otherwise the first round would add a second player.
    for (const WString& again : {name, held}) {
        cProfile& p = open(again);
        EXPECT_TRUE(p.isLoaded());
        EXPECT_EQ(p.getProfiles().size(), 1u) << "the name was found, not added again";
        EXPECT_EQ(profileProperties().wstringProps["motto"], name);
        close();
    }
}

TEST_F(ProfileTest, DamagedPropertyFileFailsTheLoadAndLosesNothingElse)
{
    twoPlayers(10, 20);
    putUser("profiles/00000001.xml", "<Props><prop Name=\"score\" Val=\"1");

    cProfile::initFunc = &cPlayerStandIn::profileInitFunc;
    cProfile& p = open(L"Ann");
    EXPECT_FALSE(p.isLoaded());
    // A record that fails to load costs the player neither the place in the list nor, below, the
    // standing as current user.
    EXPECT_EQ(p.getProfiles().size(), 2u);
    EXPECT_EQ(userFile("profiles/00000001.xml.damaged"), "<Props><prop Name=\"score\" Val=\"1") << "kept aside";
    close();
    EXPECT_EQ(cProfile::getCurrentUserName(), L"Ann");

    cProfile& bob = open(L"Bob");
    EXPECT_TRUE(bob.isLoaded());
    EXPECT_EQ(profileProperties().intProps["score"], 20);
    EXPECT_EQ(bob.getProfiles().size(), 2u);
}

TEST_F(ProfileTest, ARecordThatCouldNotBeReadIsNeverSavedOverWhatAWriteHeld)
{
    // A folder stands where Ann's file goes: her save is held, and opening her
    // again can't read her record. Once the folder goes, the retry writes her
    // progress, and the record that was never read leaves it alone.
    twoPlayers(10, 20);
    open(L"Ann");
    profileProperties().intProps["score"] = 30;
    fs::remove(user / "profiles/00000001.xml");
    fs::create_directory(user / "profiles/00000001.xml");
    // The save throws, yet the file manager holds on to the bytes for a later attempt. Closing
    // right after meets the same folder and must not throw.
    EXPECT_THROW(current().save(), cString);
    close();
    cProfile& unread = open(L"Ann");
    EXPECT_FALSE(unread.isLoaded());
    // With the folder out of the way the held write can succeed. The profile still open was never
    // read, so its nearly empty maps must not be saved over that file at close.
    fs::remove(user / "profiles/00000001.xml");
    files->retryFailedWrites();
    EXPECT_EQ(unread.getProfiles().size(), 2u);
    close();
    open(L"Ann");
    // 30 comes from the held write alone: the record on disk before the folder held 10, and an
    // unread record would have no score at all.
    EXPECT_EQ(profileProperties().intProps["score"], 30) << "the progress the retry wrote";
}

TEST_F(ProfileTest, ADamagedRecordTakesItsLevelInProgressAsideWithIt)
{
    // Kept aside, and, where it can't be (every name for a copy taken), left as
    // it is: a fresh record of the player never judges the level nor writes
    // over either file.
    for (const bool everyCopyTaken : {false, true}) {
        SCOPED_TRACE(everyCopyTaken ? "every copy taken" : "kept aside");
        twoPlayers(10, 20);
        const std::string damaged = "<Props Player=\"Ann\"><prop Name=\"score\" Val=\"1";
        putUser("profiles/00000001.xml", damaged);
        putUser("profiles/00000001.save", "Ann's level");
        putUser("profiles/00000002.save", "Bob's level");
        if (everyCopyTaken) {
            // The copies are named .damaged and then .damaged.2 up to .damaged.99. With these 99
            // names taken, the record can't be moved aside.
            putUser("profiles/00000001.xml.damaged", "1");
            for (int n = 2; n <= 99; ++n)
                putUser("profiles/00000001.xml.damaged." + std::to_string(n), std::to_string(n));
        }
        // The managers are dropped and started again so that the files planted above are found as
        // a start would find them.
        constants.reset();
        resources.reset();
        files.reset();
        startWith();

        // The first opening fails and reports the loss; the second one, after the close, gives the
        // player a fresh record.
        EXPECT_FALSE(open(L"Ann").isLoaded());
        close();
        cProfile& fresh = open(L"Ann");
        EXPECT_TRUE(fresh.isLoaded()) << "the player plays on with a fresh record";
        EXPECT_EQ(profileProperties().intProps.count("score"), 0u);
        // The file manager no longer shows the level even where it could not be moved and is still
        // on disk, as the check of its bytes further down proves.
        EXPECT_FALSE(files->isExist("profiles/00000001.save")) << "no level of the lost record to judge";
        if (everyCopyTaken) {
            // The damaged record still occupies the name, so saving the fresh one is refused with
            // an exception. The close that follows has to leave that file alone too.
            EXPECT_THROW(fresh.save(), cString);
        }
        close();
        if (everyCopyTaken) {
            EXPECT_EQ(userFile("profiles/00000001.xml"), damaged) << "the only record is never written over";
            EXPECT_EQ(userFile("profiles/00000001.save"), "Ann's level");
            EXPECT_NE(syslog().find("belongs to the record that can't be read: it stays with it, untouched."),
                      std::string::npos)
                << syslog();
        } else {
            EXPECT_EQ(userFile("profiles/00000001.xml.damaged"), damaged);
            EXPECT_EQ(userFile("profiles/00000001.save.damaged"), "Ann's level");
            EXPECT_NE(syslog().find("\"profiles/00000001.save\" belongs to the record that can't be read: it is "
                                    "kept with it as \"profiles/00000001.save.damaged\"."),
                      std::string::npos)
                << syslog();
        }
        EXPECT_EQ(userFile("profiles/00000002.save"), "Bob's level") << "another player's level stays";
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

TEST_F(ProfileTest, WhatIsNoFileWhereTheRecordGoesIsKeptAsideAtTheStart)
{
    // Left out of the index, such a thing read as a record never written: she
    // played from a fresh one, and every save failed on a folder or replaced a pipe.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        const char* reason;
        fs::file_type kept;
    };
    // Each row plants something that is not a regular file and gives the reason the log must name.
    // A broken link counts as well: it has an entry in the folder although nothing can be opened
    // through it.
    const Case cases[] = {
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "Is a directory",
         fs::file_type::directory},
        {"a pipe", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "Not a regular file",
         fs::file_type::fifo},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "Not a regular file",
         fs::file_type::symlink},
        {"a link that leads nowhere", [](const fs::path& at) { fs::create_symlink("/nonexistent-drive/x", at); },
         "No such file or directory", fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        twoPlayers(10, 20);
        putUser("profiles/00000001.save", "Ann's level");
        constants.reset();
        resources.reset();
        files.reset();
        // Planted after the managers are gone and before the new start, because it is the start
        // that must find the thing and move it aside.
        fs::remove(user / "profiles/00000001.xml");
        c.plant(user / "profiles/00000001.xml");
        startWith();

        EXPECT_FALSE(open(L"Ann").isLoaded()) << "she is told her record can't be read";
        // symlink_status looks at the link itself and does not follow it. This shows that the link
        // was moved, and not whatever it points to.
        EXPECT_EQ(fs::symlink_status(user / "profiles/00000001.xml.damaged").type(), c.kept);
        EXPECT_EQ(userFile("profiles/00000001.save.damaged"), "Ann's level") << "her level goes with it";
        const std::string log = syslog();
        EXPECT_NE(log.find("The user folder's copy of \"profiles/00000001.xml\" can't be read (" + std::string(c.reason)
                           + "): it is kept as \"profiles/00000001.xml.damaged\""),
                  std::string::npos)
            << log;
        close();
        cProfile& fresh = open(L"Ann");
        EXPECT_TRUE(fresh.isLoaded());
        EXPECT_NO_THROW(fresh.save()) << "saves work again";
        close();
        // The name is free again after the move, so the fresh record is written there as an
        // ordinary file.
        EXPECT_TRUE(fs::is_regular_file(user / "profiles/00000001.xml"));
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

TEST_F(ProfileTest, AFolderWhereTheListGoesIsKeptAsideAndTheListRebuilt)
{
    twoPlayers(10, 20);
    constants.reset();
    resources.reset();
    files.reset();
    fs::remove(user / "profiles/profiles.xml");
    fs::create_directory(user / "profiles/profiles.xml");
    startWith();

    // Ann's and Bob's records are untouched, so the list rebuilt from them has both players and
    // Bob keeps his score of 20.
    cProfile& bob = open(L"Bob");
    EXPECT_TRUE(bob.isLoaded());
    EXPECT_EQ(profileProperties().intProps["score"], 20);
    EXPECT_EQ(bob.getProfiles().size(), 2u);
    close();
    EXPECT_TRUE(fs::is_directory(user / "profiles/profiles.xml.damaged"));
    EXPECT_TRUE(fs::is_regular_file(user / "profiles/profiles.xml")) << "the rebuilt list is written";
    const std::string log = syslog();
    EXPECT_NE(log.find("\"profiles/profiles.xml\" can't be read (Is a directory)"), std::string::npos) << log;
    EXPECT_NE(log.find("\"profiles/profiles.xml\" can't be read: it is rebuilt"), std::string::npos) << log;
}

TEST_F(ProfileTest, ARecordFarLargerThanAnyIsKeptAsideUnread)
{
    // Read, a gigabyte of zeros held Change player for seconds and took gigabytes.
    twoPlayers(10, 20);
    const std::string record = userFile("profiles/00000001.xml");
    // The padding is added in pairs of a space and a zero byte, which is one space in UTF-16LE, so
    // the text stays well formed. The length is passed along because the zero byte would otherwise
    // end the string. Record and limit are both even, so the loop stops exactly on the limit.
    std::string padded = record;
    while (padded.size() < cProfile::kMostRecordBytes)
        padded += std::string(" \0", 2);
    putUser("profiles/00000001.xml", padded);
    EXPECT_TRUE(open(L"Ann").isLoaded()) << "a record of the most bytes is read";
    EXPECT_EQ(profileProperties().intProps["score"], 10);
    close();

    // The limit is 4194304 bytes, so one more gives the 4194305 that the log line below must name.
    // The whole padded text is put again, since the close before has saved the record over it.
    putUser("profiles/00000001.xml", padded + " ");
    EXPECT_FALSE(open(L"Ann").isLoaded()) << "one byte more is refused";
    close();
    EXPECT_EQ(fs::file_size(user / "profiles/00000001.xml.damaged"), cProfile::kMostRecordBytes + 1);
    const std::string log = syslog();
    EXPECT_NE(log.find("\"profiles/00000001.xml\" can't be read (it is 4194305 bytes, far more than a player's "
                       "record can be)"),
              std::string::npos)
        << log;
}

TEST_F(ProfileTest, DeletingTheOnlyProfileOnAReadOnlyFolderFailsAndKeepsIt)
{
    startWith();
    open(L"Solo");
    current().save();
    // The folder is photographed before the fault, names and contents, so that the last comparison
    // would notice a half-done deletion or a stray temporary file.
    const auto before = TestSupport::folderContents(user);
    {
        TestSupport::FailingFolder readOnly(user, Platform::eFolderFault::READ_ONLY);
        EXPECT_THROW(current().deleteProfile(L"Solo"), cString) << "the caller must learn that nothing was deleted";
        // A deletion that failed must leave the memory as it was too: the player is still listed,
        // current and under the same ID.
        EXPECT_EQ(current().getProfiles().size(), 1u);
        EXPECT_EQ(current().getCurrentUser(), L"Solo");
        EXPECT_EQ(current().getProfileID(), "00000001");
        // Closed while the folder still refuses writes, so that this save fails as well and can't
        // change the files compared below.
        close();
    }
    EXPECT_EQ(TestSupport::folderContents(user), before);
    EXPECT_EQ(cProfile::getCurrentUserName(), L"Solo");
}

TEST_F(ProfileTest, AFolderWhereWritesFailKeepsEveryFileAndTheProfileLoads)
{
    for (const auto fault : {Platform::eFolderFault::FULL, Platform::eFolderFault::READ_ONLY}) {
        SCOPED_TRACE(fault == Platform::eFolderFault::FULL ? "full" : "read-only");
        twoPlayers(4, 7);
        putUser("profiles/00000002.save", "a level in progress");
        const auto before = TestSupport::folderContents(user);
        {
            TestSupport::FailingFolder failing(user, fault);
            // Opening writes the list, which fails here. That failure only goes to the log, as
            // checked below, and the record is still read.
            cProfile& bob = open(L"Bob");
            EXPECT_TRUE(bob.isLoaded()) << "a list that can't be written is no profile that can't be read";
            EXPECT_EQ(profileProperties().intProps["score"], 7);
            EXPECT_THROW(bob.save(), cString) << "the caller decides what a failed save means";
            // Where save() throws, closing must swallow the same failure, as it happens inside a
            // destructor.
            close();
            cProfile& carl = open(L"Carl");
            EXPECT_TRUE(carl.isLoaded());
            // A new player can be made and played although nothing of it reaches the disk. The
            // list in memory still gives out ID 3.
            EXPECT_EQ(carl.getProfileID(), "00000003");
            close();
        }
        EXPECT_EQ(TestSupport::folderContents(user), before);
        EXPECT_NE(syslog().find("void cProfile::saveHeaders()"), std::string::npos) << syslog();
        TearDown();
        fs::remove_all(user);
        SetUp();
    }
}

TEST_F(ProfileTest, ProfilesFolderComesFromTheConstant)
{
    struct Case {
        std::string constant;
        String dir;
    };
    // The folder name gets a closing slash when it has none. Without the constant it is empty, and
    // the list lies in the user folder itself.
    for (const Case& c : std::vector<Case>{{"profiles=\"saves/\"", "saves/"},
                                           {"profiles=\"saves\"", "saves/"},
                                           {"", ""}}) {
        startWith(c.constant);
        EXPECT_EQ(cProfile::getProfilesDir(), c.dir) << c.constant;
        open(L"P");
        EXPECT_TRUE(userHas(c.dir + "profiles.xml")) << c.constant;
        close();
        // Only the managers are renewed between the rows. The user folder stays, which does no
        // harm because each row looks in a folder of its own or has its profile already closed.
        constants.reset();
        resources.reset();
        files.reset();
    }
}

TEST_F(ProfileTest, PlayerWithoutANameOpensTheLastUserOrTheDefault)
{
    startWith("profiles=\"profiles\" DefaultPlayerName=\"Hero\"");
    EXPECT_EQ(choosePlayerProfileName(L"Given"), L"Given");

    // The name is looked for in the order of a name given, the open profile, the list's current
    // user and the constant. Nothing is open or listed yet, so the constant decides.
    cPlayerStandIn first(L"");
    EXPECT_EQ(current().getCurrentUser(), L"Hero") << "no list yet: the constant's name";
    EXPECT_EQ(profileProperties().intProps["gp_Level"], 1) << "the player's hook gave its defaults";
    // Hero is deleted so that no list is left over, and Zed then becomes the only name the next
    // step can find.
    current().deleteProfile(L"Hero");
    close();
    open(L"Zed");

    cPlayerStandIn second(L"");
    EXPECT_EQ(current().getCurrentUser(), L"Zed") << "the open profile's name";
    close();
    open(L"Ann");
    close();

    // Ann was closed before this, so there is no open profile to ask and the name can only come
    // from the list on disk.
    cPlayerStandIn third(L"");
    EXPECT_EQ(current().getCurrentUser(), L"Ann") << "the list's current user";
}

TEST_F(ProfileTest, PlayerNameFallsBackToDefaultWithoutTheConstant)
{
    startWith();
    EXPECT_EQ(choosePlayerProfileName(L""), L"Default");
    // Asked twice because the first lookup of the constant may leave an empty entry behind, which
    // must not be taken for a name.
    EXPECT_EQ(choosePlayerProfileName(L""), L"Default") << "also once the lookup left an empty entry";
}

TEST_F(ProfileTest, StoreOpenedWithoutANameLeavesTheListAlone)
{
    // A list whose current user is missing, as a damaged file may be.
    putList("NextID=\"3\" NowPlaying=\"1\"",
            "<Profile Name=\"Ann\" ID=\"1\"/>\n<Profile Name=\"Bob\" ID=\"2\"/>\n");
    const std::string before = list();
    startWith();
    // A list exists but names no current user, so the name chosen is empty and not the default.
    // The profile opened with it belongs to no player.
    cPlayerStandIn player(L"");
    EXPECT_EQ(current().getCurrentUser(), L"");
    // Both calls would normally write. For a profile without a name they must do nothing, or a
    // list holding no one would replace Ann and Bob.
    current().createProfile();
    current().save();
    EXPECT_EQ(list(), before) << "it never read the list, so it neither rewrites nor deletes it";
    close();
    EXPECT_EQ(list(), before);

    // Opening by a real name reads the list again and finds Bob under his old ID, so the nameless
    // session cost nothing.
    open(L"Bob");
    EXPECT_EQ(current().getProfileID(), "00000002") << "the profiles are all still listed";
}
