// The matcher: what it reads of its document, the prototype registry, the
// queues with their merges, passes and cancel, the max-match record, the
// clamped patterns and the shipped document.

#include "unit/Common/PlayerFixture.h"
#include "unit/Game/GridFixture.h"
#include "unit/Game/MatcherFixture.h"
#include "unit/Ui/FakeXML.h"

#include "Game/Board/Matches/cMatcher.h"

#include "engine/config/cStringManager.h"
#include "engine/util/Conversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

using namespace MatcherTest;
using GridTest::Grid;

namespace {

// Counts how often each document is asked for and then serves it as usual. Paths are counted in
// lower case, so different spellings of one path share an entry, and look-ups in requests must use
// lower case as well.
class CountingResources : public cResourceManager {
public:
    iXML* getXML(const String& _path) override
    {
        ++requests[toLowerAscii(_path)];
        return cResourceManager::getXML(_path);
    }
    std::map<String, int> requests;
};

const char* const kStrings = R"(<Strings>
 <s><text>ComboKey</text><translation>Combo XXX!</translation></s>
 <s><text>Single0</text><translation>+XXX</translation></s>
</Strings>)";

const char* const kMatches = R"(<Matches>
 <TypicalMatch0 Tag="zero"/>
 <DragonMatch Tag="dragon"/>
</Matches>)";

class Matcher : public PlayerTest::PlayerFixture {
protected:
    // The managers over a data folder with the matcher's document (and more
    // files), then the matcher.
    void begin(const std::string& _matches, const std::map<std::string, std::string>& _more = {})
    {
        // The files have to be in place before the managers start, because the matcher's
        // constructor reads its document straight away.
        putData("game/board/matches.xml", _matches);
        putData("balance.xml", PlayerTest::balanceXml());
        putData("sys/strings.xml", kStrings);
        for (const auto& [path, bytes] : _more)
            putData(path, bytes);
        startManagersAndMatcher();
    }
    void startManagersAndMatcher()
    {
        useConstants("profiles=\"profiles\"");
        start();
        // resources takes ownership, and the raw pointer is kept only to read the counts. The
        // exchange comes before the matcher is built, so the request made by its constructor is
        // counted too.
        counting = new CountingResources;
        resources.reset(counting);
        constants = std::make_unique<cConstants>("sys/constants.xml");
        strings = std::make_unique<cStringManager>();
        matcher = std::make_unique<cMatcher>();
    }
    void TearDown() override
    {
        // The matcher goes first, while the strings and the base fixture's managers still exist.
        // Only after that can surviving probes be counted. The static counter is then set back to
        // 0, so that one leak does not fail the later tests as well.
        matcher.reset();
        strings.reset();
        PlayerFixture::TearDown();
        EXPECT_EQ(ProbeMatch::alive, 0) << "a match outlived its matcher";
        ProbeMatch::alive = 0;
    }

    cPlayer& playerWithFirstAct(Bool _complete)
    {
        cPlayer& player = openPlayer(L"Tester");
        player.setActComplete(0, _complete);
        return player;
    }

    CountingResources* counting = nullptr;
    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cMatcher> matcher;
};

// Writes each record as key:text:size, with :last on the closing one, joined by bars. tellp is 0
// while nothing is written, which keeps the bar away from the first entry.
std::string describe(const cMatcher::SCORE_TEXTS& _texts)
{
    std::ostringstream out;
    for (const auto& text : _texts)
        out << (out.tellp() ? " | " : "") << text.key << ":" << wideToNarrow(text.text) << ":" << text.size
            << (text.isLast ? ":last" : "");
    return out.str();
}

// Gives the three lengths, a slash, then the point counts of the match-bomb pattern and of pattern
// 0 from the bomb, frog and extinguisher lists. A list without patterns counts as 0, as in 4 5 5 /
// 0 0 0 0.
std::string describeSpecial(const cMatcher& _matcher)
{
    std::ostringstream out;
    out << _matcher.getBombMatchLength() << " " << _matcher.getLineLightningMatchLength() << " "
        << _matcher.getCrossLightningMatchLength() << " / " << _matcher.getMatchBombPattern().getPoints().size();
    for (auto get : {&cMatcher::getBombPattern, &cMatcher::getFrogPattern, &cMatcher::getExtinguisherPattern})
        out << " " << (_matcher.*get)(0).getPoints().size();
    return out.str();
}

// The children of a pattern element: one cell per point.
std::string cells(int _points)
{
    std::string xml;
    for (int i = 0; i < _points; ++i)
        xml += "<C Point=\"" + std::to_string(i) + ",0\"/>";
    return xml;
}

std::string pattern(int _points) { return "<P>" + cells(_points) + "</P>"; }

} // namespace

// In the full case ComboKey has an entry in kStrings and is translated, while Plain XXX has none
// and is used as it stands. A missing Size reads as 1. The bomb list holds patterns of 2 and 3
// points, so the 2 in 9 2 4 5 shows that index 0 is the first one written.
TEST_F(Matcher, ReadsTextsThresholdsAndPatternsWithTheirDefaults)
{
    const struct {
        const char* name;
        std::string document;
        const char* combo;
        const char* single;
        const char* special;
    } cases[] = {
        {"full",
         "<M><Combo><T Combo=\"1\" String=\"ComboKey\" Size=\"1.5\"/><T Combo=\"3\" String=\"Plain XXX\"/></Combo>"
         "<Single><T String=\"Single0\"/><T String=\"Other\" Size=\"2\"/></Single>"
         "<SpecMatches BombMatchLength=\"3\" LineLightningMatchLength=\"6\" CrossLightningMatchLength=\"7\">"
         "<MatchBombPattern>" + cells(9) + "</MatchBombPattern>"
         "<BombPatterns>" + pattern(2) + pattern(3) + "</BombPatterns><FrogPatterns>" + pattern(4) + "</FrogPatterns>"
         "<ExtinguisherPatterns>" + pattern(5) + "</ExtinguisherPatterns></SpecMatches></M>",
         "1:Combo XXX!:1.5 | 3:Plain XXX:1:last", "0:+XXX:1 | 1:Other:2:last", "3 6 7 / 9 2 4 5"},
        {"no SpecMatches: the defaults, empty patterns", "<M/>", "", "", "4 5 5 / 0 0 0 0"},
        {"one record is the last; a record without keys", "<M><Combo><T/></Combo></M>", "0::1:last", "",
         "4 5 5 / 0 0 0 0"},
        {"patterns outside SpecMatches and empty lengths are not read",
         "<M><BombPatterns>" + pattern(2) + "</BombPatterns><SpecMatches BombMatchLength=\"\"/></M>", "", "",
         "4 5 5 / 0 0 0 0"},
    };
    std::map<std::string, std::string> files;
    for (size_t i = 0; i < std::size(cases); ++i)
        files["cases/" + std::to_string(i) + ".xml"] = cases[i].document;
    begin("<Matches/>", files);
    // The fixture's matcher is removed because each round builds its own. This way no two exist at
    // once, and no document can show values read from an earlier one.
    matcher.reset();
    for (size_t i = 0; i < std::size(cases); ++i) {
        cMatcher fresh;
        fresh.loadXML(resources->getXML("cases/" + std::to_string(i) + ".xml"));
        EXPECT_EQ(describe(fresh.getComboTexts()), cases[i].combo) << cases[i].name;
        EXPECT_EQ(describe(fresh.getSingleTexts()), cases[i].single) << cases[i].name;
        EXPECT_EQ(describeSpecial(fresh), cases[i].special) << cases[i].name;
    }
}

namespace {

// An element whose children are given, some of which cannot be fetched.
class ListXML : public UiTest::FakeXML {
public:
    ListXML() : FakeXML({}) {}
    Bool get(const String& _tag, iXML*& _node) override
    {
        auto found = named.find(_tag);
        if (found == named.end())
            return false;
        _node = found->second;
        return true;
    }
    // A null entry in items is counted by getChildCount but fails here, which makes a child that
    // exists and cannot be fetched. On failure _node is left untouched.
    Bool get(UInt _index, iXML*& _node, String*) override
    {
        if (_index >= items.size() || !items[_index])
            return false;
        _node = items[_index];
        return true;
    }
    using FakeXML::get;
    UInt getChildCount() const override { return UInt(items.size()); }

    // Neither container owns its nodes: whoever fills them must keep the nodes alive for as long
    // as the list is read.
    std::map<String, iXML*> named;
    std::vector<iXML*> items;
};

} // namespace

TEST_F(Matcher, AChildThatCannotBeFetchedLeavesAGapInTheSingleKeys)
{
    begin("<Matches/>");
    UiTest::FakeXML first(ATTRIBUTE_MAP{{L"String", L"Single0"}});
    UiTest::FakeXML third(ATTRIBUTE_MAP{{L"String", L"Third"}, {L"Combo", L"9"}});
    ListXML single;
    // Three children are counted and the middle one fails. The third therefore gets key 2, not 1,
    // and its Combo value of 9 is ignored.
    single.items = {&first, nullptr, &third};
    ListXML root;
    root.named["Single"] = &single;
    matcher->loadXML(&root);
    EXPECT_EQ(describe(matcher->getSingleTexts()), "0:+XXX:1 | 2:Third:1:last")
        << "a single text's key is its place, whatever its attributes say";
}

TEST_F(Matcher, PrototypesAreReadOnceAndEveryRequestGetsItsOwnCopy)
{
    begin(kMatches);
    KindMatch::loads = 0;
    const String document = "game/board/matches.xml";
    EXPECT_EQ(counting->requests[document], 1) << "the constructor reads the texts";

    KindMatch* first = matcher->createMatch<KindMatch>("TypicalMatch0");
    KindMatch* second = matcher->createMatch<KindMatch>("TypicalMatch0");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->tag, L"zero");
    EXPECT_EQ(second->tag, L"zero");
    EXPECT_EQ(KindMatch::loads, 1);
    // The second request comes from the first createMatch, which reads the prototype's element;
    // the second createMatch copies what is already registered.
    EXPECT_EQ(counting->requests[document], 2);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(matcher->createMatch<KindMatch>("TypicalMatch9"), nullptr);
    EXPECT_EQ(counting->requests[document], 3) << "a missing id is looked up once and remembered";

    // prepareMatch registers the prototype ahead of createMatch, which then only copies it:
    // together they raise loads from 1 to 2, not to 3.
    matcher->prepareMatch<KindMatch>("DragonMatch");
    KindMatch* dragon = matcher->createMatch<KindMatch>("DragonMatch");
    ASSERT_TRUE(dragon);
    EXPECT_EQ(dragon->tag, L"dragon");
    // The stored prototype is a KindMatch and no OtherKind, so the request gives null and does not
    // read the element anew.
    EXPECT_EQ(matcher->createMatch<OtherKind>("DragonMatch"), nullptr) << "an id keeps the class it was read as";
    EXPECT_EQ(KindMatch::loads, 2);
    for (KindMatch* copy : {first, second, dragon})
        copy->realise();
}

TEST_F(Matcher, AMatchTouchingTwoQueuedOnesLeavesOneHoldingAllTheirItems)
{
    begin(kMatches);
    Grid grid({"000000", "111111"});
    auto at = [&grid](UInt c) { return grid.at(c, 0); };
    // left covers columns 0 and 1, right 3 and 4. The match added later on 1, 2 and 3 shares a
    // piece with each, so a single merge would leave two queued matches holding the same piece.
    ProbeMatch* left = (new ProbeMatch)->with({at(0), at(1)});
    ProbeMatch* right = (new ProbeMatch)->with({at(3), at(4)});
    ProbeMatch* apart = (new ProbeMatch)->with({grid.at(0, 1), grid.at(1, 1)});
    matcher->addMatch(left);
    matcher->addMatch(right);
    matcher->addMatch(apart);
    EXPECT_EQ(matcher->getQueue(), (cMatcher::QUEUE{left, right, apart})) << "nothing shared: each is queued";
    EXPECT_EQ(apart->analyses, 1);

    matcher->addMatch((new ProbeMatch)->with({at(1), at(2), at(3)}));
    EXPECT_EQ(ProbeMatch::alive, 2) << "the new match and the first it merged into are gone";
    ASSERT_EQ(matcher->getQueue().size(), 2u);
    // The queue was left, right, apart. The survivor now stands behind apart, so a match that
    // takes others over does not keep its place.
    EXPECT_EQ(matcher->getQueue()[0], apart);
    ProbeMatch* survivor = static_cast<ProbeMatch*>(matcher->getQueue()[1]);
    EXPECT_EQ(survivor, right);
    EXPECT_EQ(survivor->getNodeCount(), 5u);
    for (UInt c = 0; c < 5; ++c)
        EXPECT_TRUE(survivor->hasNode(at(c))) << c;
    EXPECT_EQ(survivor->analyses, 2) << "the survivor is analysed again after taking the others over";

    matcher->addMatch(apart);
    EXPECT_EQ(matcher->getQueue().size(), 2u) << "a queued match added again is only analysed again";
    EXPECT_EQ(apart->analyses, 2);
}

TEST_F(Matcher, MatchesThatAreNotReadyWaitAndTheTestQueueRunsApart)
{
    begin(kMatches);
    // The act is complete, so a record could be written; a length that is still 0 further down
    // means that the test pass left it alone.
    cPlayer& player = playerWithFirstAct(true);
    EXPECT_FALSE(matcher->matchAll()) << "an empty queue";
    EXPECT_EQ(player.getMaxMatchLength(), 0u);

    Grid grid({"0000", "1111"});
    ProbeMatch* waiting = (new ProbeMatch)->with({grid.at(0, 0), grid.at(1, 0), grid.at(2, 0)});
    waiting->ready = false;
    matcher->addMatch(waiting);
    matcher->addTestMatch((new ProbeMatch)->with({grid.at(0, 1), grid.at(1, 1)}));
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_FALSE(matcher->matchAll()) << pass;
    EXPECT_TRUE(matcher->hasMatches());
    EXPECT_EQ(matcher->getTestQueue().size(), 1u) << "play passes leave the test queue alone";

    EXPECT_TRUE(matcher->testMatchAll());
    EXPECT_FALSE(matcher->testMatchAll());
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"0000", "..11"}));
    EXPECT_EQ(matcher->getComboCount(), 0u);
    EXPECT_EQ(matcher->getComboColor(), cBasicItem::COLOR_ANY) << "test matches are not scored";
    EXPECT_EQ(player.getMaxMatchLength(), 0u);

    waiting->ready = true;
    EXPECT_TRUE(matcher->matchAll());
    EXPECT_FALSE(matcher->hasMatches());
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"...0", "..11"}));
}

// The record takes the sum over one pass, 3 + 4 = 7, not the longer match alone. A higher record
// of 9 stays, and with act 0 incomplete nothing is written.
TEST_F(Matcher, OnePassAddsUpItsMatchesForTheLongestMatchRecord)
{
    begin(kMatches);
    const struct {
        Bool actComplete;
        UInt before;
        UInt after;
    } cases[] = {{true, 0, 7}, {true, 9, 9}, {false, 0, 0}};
    for (const auto& c : cases) {
        cPlayer& player = playerWithFirstAct(c.actComplete);
        player.setMaxMatchLength(c.before);
        Grid grid({"0000", "1111"});
        matcher->addMatch((new ProbeMatch)->with({grid.at(0, 0), grid.at(1, 0), grid.at(2, 0)}));
        matcher->addMatch((new ProbeMatch)->with({grid.at(0, 1), grid.at(1, 1), grid.at(2, 1), grid.at(3, 1)}));
        EXPECT_TRUE(matcher->matchAll());
        EXPECT_FALSE(matcher->hasMatches());
        EXPECT_EQ(player.getMaxMatchLength(), c.after) << c.actComplete << " " << c.before;
        closePlayer();
    }
}

TEST_F(Matcher, CancelClearsThePlayQueueAndTheFlagsOfItsItems)
{
    begin(kMatches);
    matcher->cancel();
    EXPECT_FALSE(matcher->hasMatches()) << "nothing to cancel";

    // Two moves of one colour make a combo of 1, which cancel keeps.
    Grid played({"000", "000"});
    // The first fixed move starts the combo at count 0 and the second, of the same colour, raises
    // it to 1. Without the fixed first node neither would start one.
    for (UInt row = 0; row < 2; ++row) {
        ProbeMatch* move = (new ProbeMatch)->with({played.at(0, row), played.at(1, row), played.at(2, row)});
        move->setFirstNodeFixed(true);
        matcher->addMatch(move);
        matcher->matchAll();
    }
    ASSERT_EQ(matcher->getComboCount(), 1u);

    Grid grid({"0000", "1111", "2222"});
    // One queued match is ready and one is waiting, so cancel has to clear both kinds. The third
    // goes to the test queue, which cancel must not touch.
    matcher->addMatch((new ProbeMatch)->with({grid.at(0, 0), grid.at(1, 0), grid.at(2, 0)}));
    ProbeMatch* waiting = (new ProbeMatch)->with({grid.at(0, 1), grid.at(1, 1), grid.at(2, 1)});
    waiting->ready = false;
    matcher->addMatch(waiting);
    matcher->addTestMatch((new ProbeMatch)->with({grid.at(0, 2), grid.at(1, 2), grid.at(2, 2)}));
    // Sets a further flag on one piece of each queued match; cancel has to take it back along with
    // the matched flag.
    for (UInt row = 0; row < 2; ++row)
        grid.at(0, row)->setMatching(true);
    matcher->cancel();
    // Read in threes, one group per column with rows 0 to 2: the first three columns end in 2 for
    // the test match in row 2, and column 3, which no match used, is 000.
    EXPECT_FALSE(matcher->hasMatches());
    // Column-major: the test queue's row keeps its matched flag (2).
    EXPECT_EQ(grid.flags(), "002002002000");
    EXPECT_EQ(matcher->getTestQueue().size(), 1u);
    EXPECT_EQ(matcher->getComboCount(), 1u);
    EXPECT_EQ(matcher->getComboColor(), cBasicItem::COLOR_0);
}

TEST_F(Matcher, APatternPastTheEndOfItsListIsTheLastOneAndIsLoggedOnce)
{
    begin("<Matches><SpecMatches><BombPatterns>" + pattern(1) + pattern(2)
          + "</BombPatterns><FrogPatterns/></SpecMatches></Matches>");
    EXPECT_EQ(matcher->getBombPattern(1).getPoints().size(), 2u);
    // Requests 7 and 3 both lie past a list of two and get the very object at index 1, not a copy,
    // which is why addresses are compared. They are two misses, yet the log must hold a single
    // note.
    EXPECT_EQ(&matcher->getBombPattern(7), &matcher->getBombPattern(1));
    EXPECT_EQ(&matcher->getBombPattern(3), &matcher->getBombPattern(1));
    // An empty list has no last pattern to fall back on, so a pattern without points is returned,
    // and isForAll must be false on it.
    EXPECT_TRUE(matcher->getFrogPattern(0).getPoints().empty());
    EXPECT_FALSE(matcher->getFrogPattern(0).isForAll());
    const std::string log = syslog();
    size_t bombNotes = 0;
    for (size_t at = log.find("no bomb pattern"); at != std::string::npos; at = log.find("no bomb pattern", at + 1))
        ++bombNotes;
    EXPECT_EQ(bombNotes, 1u) << log;
    EXPECT_NE(log.find("no frog pattern 0 of 0"), std::string::npos) << log;
}

TEST_F(Matcher, TheShippedDocumentHasAPatternForEveryUpgradeAndEveryMatchId)
{
    namespace fs = std::filesystem;
    // The shipped files are used as they are, so begin is not called: it would write its own small
    // documents over them. They must be copied before the managers start.
    for (const char* file : {"game/board/matches.xml", "balance.xml", "sys/strings.xml"}) {
        fs::create_directories((data / file).parent_path());
        fs::copy_file(fs::path(SHIPPED_DATA_DIR) / file, data / file, fs::copy_options::overwrite_existing);
    }
    startManagersAndMatcher();
    loadBalance();
    const cMatcher& shipped = *matcher;

    // The bomb is the colour-4, the frog the colour-2 level-1 and the extinguisher the colour-3 piece.
    const struct {
        const char* name;
        UInt color, level;
        const cBoardPattern& (cMatcher::*get)(const UInt&) const;
    } lists[] = {{"bomb", 4, 2, &cMatcher::getBombPattern},
                 {"frog", 2, 1, &cMatcher::getFrogPattern},
                 {"extinguisher", 3, 2, &cMatcher::getExtinguisherPattern}};
    // The highest upgrade is included: a piece that can reach upgrade 2 needs the patterns 0, 1
    // and 2.
    for (const auto& list : lists)
        for (UInt upgrade = 0; upgrade <= balance->getMaxUpgrade(list.color, list.level); ++upgrade) {
            const cBoardPattern& found = (shipped.*list.get)(upgrade);
            EXPECT_FALSE(found.getPoints().empty()) << list.name << " " << upgrade;
            if (upgrade > 0) {
                // A request past the list gives the last pattern again, so two neighbours at the
                // same address mean that the list is too short.
                EXPECT_NE(&found, &(shipped.*list.get)(upgrade - 1)) << list.name << " " << upgrade;
            }
        }
    EXPECT_EQ(syslog().find("pattern"), std::string::npos) << "no request fell past a list";
    EXPECT_EQ(shipped.getMatchBombPattern().getPoints().size(), 9u);
    EXPECT_EQ(shipped.getComboTexts().size(), 6u);
    EXPECT_EQ(shipped.getSingleTexts().size(), 5u);
    EXPECT_EQ(shipped.getComboTexts()[1].text, L"Combo +XXX");
    for (const char* id : {"TypicalMatch0", "TypicalMatch5", "DragonMatch", "ElectroSnakeMatch"}) {
        // Each id is read as a KindMatch here, so the check shows only that its element can be
        // found in the document.
        KindMatch* copy = matcher->createMatch<KindMatch>(id);
        EXPECT_TRUE(copy) << id;
        if (copy)
            copy->realise();
    }
}
