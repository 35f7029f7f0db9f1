// The base match: the analysis (colour, colour set, matched flags, junctions and
// corners, the first node), its silent bonus by the three lengths, cancel and
// the colour test.

#include "unit/Game/GridFixture.h"

#include "Game/Board/Matches/cBasicMatch.h"

#include <gtest/gtest.h>

#include <functional>

using namespace GridTest;

namespace {

using MatchDir = cBasicCell::eCellDirection;

// Counts the analysis calls it receives.
class CountingItem : public cBasicItem {
public:
    using cBasicItem::cBasicItem;
    // Keeps the match that asked and not just a count, so a test can tell who called. The base
    // version is not run.
    void matchAnalyze(cBasicMatch* _match) override { seen.push_back(_match); }
    std::vector<cBasicMatch*> seen;
};

// A hand-made L: E1 -right-> K -down-> E2, with E1 the first node.
struct HandL {
    CountingItem e1{Item::COLOR_1, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE};
    CountingItem k{Item::COLOR_1, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE};
    // A different colour from the other two, so the colour set (1 and 3) can be told from the
    // colour of the match, which is 1.
    CountingItem e2{Item::COLOR_3, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE};
    cBasicMatch* match = new cBasicMatch();

    explicit HandL(MatchDir _second = cBasicCell::CELL_DOWN)
    {
        // The node added first is the first node, so E1 has that place until an analysis moves it.
        match->addNode(&e1);
        match->addNode(&k);
        match->addNode(&e2);
        match->addArc(&e1, &k, cBasicCell::CELL_RIGHT);
        // The turn at K comes from this arc: right then down is a corner, right then right is a
        // straight line.
        match->addArc(&k, &e2, _second);
    }
    // Runs before the item members are destroyed, so the match is gone while its nodes still
    // exist.
    ~HandL() { match->realise(); }
};

} // namespace

TEST(BasicMatchTest, AnalysisFindsJunctionsAndCornersAndMovesTheFirstNode)
{
    struct Case {
        const char* name;
        std::function<std::string()> run;
        std::string expected;
    };
    // Each result: first node, cross flag, cross node, colour, colours.
    const auto text = [](cBasicMatch& m, std::map<const cBasicItem*, std::string> names) {
        // The digits come out in ascending order and not in node order: colours 1, 0, 3 along the
        // L read 013.
        std::string colours;
        for (auto colour : m.getColors())
            colours += std::to_string(colour);
        // A node missing from the map gives an empty name, so an unexpected node fails the
        // comparison instead of passing as a dash.
        return names[m.getFirstNode()] + " " + std::to_string(m.isCrossMatch()) + " " + names[m.getCrossNode()] + " "
             + std::to_string(m.getColor()) + " " + colours;
    };
    const std::vector<Case> cases = {
        {"a corner becomes the first node",
         [&] {
             HandL l;
             l.match->analyze();
             return text(*l.match, {{&l.e1, "E1"}, {&l.k, "K"}, {&l.e2, "E2"}, {nullptr, "-"}});
         },
         "K 1 K 1 13"},
        {"the first node stays when it is fixed, while the cross is still found",
         [&] {
             HandL l;
             // Has to come before the analysis, which is the step that would move the first node
             // to K.
             l.match->setFirstNodeFixed(true);
             l.match->analyze();
             return text(*l.match, {{&l.e1, "E1"}, {&l.k, "K"}, {&l.e2, "E2"}, {nullptr, "-"}});
         },
         "E1 1 K 1 13"},
        {"a straight node is no corner",
         [&] {
             HandL l(cBasicCell::CELL_RIGHT);
             l.match->analyze();
             return text(*l.match, {{&l.e1, "E1"}, {&l.k, "K"}, {&l.e2, "E2"}, {nullptr, "-"}});
         },
         "E1 0 - 1 13"},
        {"a corner at a colour-0 item of level 1 is refused",
         [&] {
             HandL l;
             // The refused item is an arm end and not the corner itself: the items next to the
             // turn are tested as well.
             l.e2.setColor(Item::COLOR_0);
             l.e2.setLevel(Item::LEVEL_1);
             l.match->analyze();
             return text(*l.match, {{&l.e1, "E1"}, {&l.k, "K"}, {&l.e2, "E2"}, {nullptr, "-"}});
         },
         "E1 0 - 1 01"},
        {"a colour-0 corner of level 0 counts",
         [&] {
             HandL l;
             l.k.setColor(Item::COLOR_0);
             l.match->analyze();
             return text(*l.match, {{&l.e1, "E1"}, {&l.k, "K"}, {&l.e2, "E2"}, {nullptr, "-"}});
         },
         "K 1 K 1 013"},
        {"the cross node stays the candidate when a later analysis finds none",
         [&] {
             HandL l;
             l.match->analyze();
             // Put back to E1 so that the K in the result proves that the second analysis moved it
             // again, even though its cross flag is 0.
             l.match->setFirstNode(&l.e1);
             l.k.setLevel(Item::LEVEL_2);
             l.k.setColor(Item::COLOR_0);
             l.match->analyze();
             return text(*l.match, {{&l.e1, "E1"}, {&l.k, "K"}, {&l.e2, "E2"}, {nullptr, "-"}});
         },
         "K 0 K 1 013"},
        {"a T searched from its bar end: the junction in node order",
         [&] {
             Grid grid({"000", ".0.", ".0."});
             cBasicMatch* m = new cBasicMatch();
             // The match serves as the graph of the search, so it gets its nodes and arcs in
             // search order, with the bar end as the first node.
             grid.at(0, 0)->checkMatch(m);
             m->analyze();
             const std::string seen = text(*m, {{grid.at(0, 0), "start"}, {grid.at(1, 0), "bar middle"}});
             m->realise();
             return seen;
         },
         "bar middle 1 bar middle 0 0"},
        {"a straight run of three keeps the search's start",
         [&] {
             Grid grid({"1", "1", "1"});
             cBasicMatch* m = new cBasicMatch();
             grid.at(0, 1)->checkMatch(m);
             m->analyze();
             // The text is built before realise, while the match can still be asked. The flags 222
             // show all three items matched.
             const std::string seen = text(*m, {{grid.at(0, 1), "middle"}, {nullptr, "-"}}) + " "
                                    + std::string(grid.flags());
             m->realise();
             return seen;
         },
         "middle 0 - 1 1 222"},
        {"an empty match has no colour",
         [&] {
             // Without nodes the colour list is empty, which leaves two spaces in a row in the
             // expected text. The last two digits say that COLOR_ANY is accepted and COLOR_0 is
             // not.
             cBasicMatch m;
             m.analyze();
             return text(m, {{nullptr, "-"}}) + " " + std::to_string(m.hasColor(Item::COLOR_ANY))
                  + std::to_string(m.hasColor(Item::COLOR_0));
         },
         "- 0 - 7  10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

TEST(BasicMatchTest, AnalysisAsksEveryNodeAndColoursCountAnyNode)
{
    HandL l;
    l.match->analyze();
    // One analysis asks a node once, even though K and its neighbours are also looked at for the
    // corner.
    EXPECT_EQ(l.e1.seen.size(), 1u);
    EXPECT_EQ(l.e2.seen, std::vector<cBasicMatch*>{l.match});
    EXPECT_TRUE(l.match->hasColor(Item::COLOR_3)) << "a node's colour";
    EXPECT_TRUE(l.match->hasColor(Item::COLOR_1));
    EXPECT_FALSE(l.match->hasColor(Item::COLOR_2));
    EXPECT_TRUE(l.e1.isMatched() && l.k.isMatched() && l.e2.isMatched());

    cBasicMatch* copy = new cBasicMatch(*l.match);
    // The copy takes over the cross flag, the first node and the colour but not the cross node, so
    // on a copy the flag can be true while the node is null.
    EXPECT_EQ(copy->getCrossNode(), nullptr);
    EXPECT_TRUE(copy->isCrossMatch());
    EXPECT_EQ(copy->getFirstNode(), &l.k);
    EXPECT_EQ(copy->getColor(), Item::COLOR_1);
    copy->realise();

    cBasicMatch* cancelled = new cBasicMatch(*l.match);
    // Set by hand so that K carries both flags; cancel has to clear matching as well as matched.
    // The copy refers to the same items, so the flags of the original's nodes change too.
    l.k.setMatching(true);
    cancelled->cancel();
    EXPECT_FALSE(l.e1.isMatched() || l.k.isMatched() || l.k.isMatching() || l.e2.isMatched());
}

TEST(BasicMatchTest, TheSilentBonusFollowsTheThreeLengths)
{
    // The three numbers are the node counts from which each bonus is made; rows and start give the
    // match that is measured against them.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Pos start;
        UInt bomb, line, cross;
        bool matcher;
        std::vector<std::string> calls;
    };
    // When the bomb and line lengths are both reached, the line wins. A match with a cross is
    // measured by the cross length alone: the L has 5 nodes, so a length of 5 gives the cross
    // bolt, and a length of 6 gives nothing even though 5 is above the other two.
    const std::vector<Case> cases = {
        {"three in a row: below every length", {"111"}, {0, 0}, 4, 5, 5, true, {}},
        {"three reach the bomb length", {"111"}, {0, 0}, 3, 5, 5, true, {"match bomb at 0,0"}},
        // The first arc leaves the start to the right (3): the bolt runs across, (3 + 1) mod 4 = 0.
        {"a line length bolt runs across the line", {"111"}, {0, 0}, 3, 3, 5, true, {"bolt 0 at 0,0"}},
        {"a column's bolt runs across it", {"1", "1", "1"}, {0, 0}, 3, 3, 5, true, {"bolt 1 at 0,0"}},
        {"a cross at its length", {"111", "1..", "1.."}, {0, 0}, 4, 5, 5, true, {"cross bolt at 0,0"}},
        {"a cross below its length makes nothing, bomb and line reached",
         {"111", "1..", "1.."}, {0, 0}, 3, 3, 6, true, {}},
        {"no matcher, no bonus", {"1111"}, {0, 0}, 3, 3, 3, false, {}},
    };
    for (const Case& c : cases) {
        RecordingBonus bonus;
        bonus.bomb = c.bomb;
        bonus.line = c.line;
        bonus.cross = c.cross;
        bonus.matcher = c.matcher;
        Grid grid(c.rows);
        cBasicMatch* m = new cBasicMatch();
        ASSERT_TRUE(grid.at(c.start.col, c.start.row)->checkMatch(m)) << c.name;
        // Has to run before match(), since the choice of bonus rests on the cross flag and the
        // first node found here.
        m->analyze();
        m->match();
        EXPECT_EQ(bonus.calls, c.calls) << c.name;
        // The boards hold nothing but the nodes of the match, so each cell has to end up empty,
        // with or without a bonus.
        for (const std::string& row : grid.colours())
            EXPECT_EQ(row.find_first_not_of('.'), std::string::npos) << c.name << ": every node destroyed";
    }
}
