// The match graph: its invariants (each node once, the first node, one arc per
// pair keeping the first direction, copies with their own arcs), its look-ups
// and the flag callbacks.

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/Matches/cMatchGraph.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace Engine;

namespace {

using Graph = cMatchGraph;
using Dir = cBasicCell::eCellDirection;

// Four records and a letter for each, so that a graph can be compared as text. The map is keyed by
// the addresses of this object's own members, so a copied Items would have names for the wrong
// records.
struct Items {
    cBasicItem a, b, c, d;
    // The null entry gives a missing node a visible sign, such as the first node of an empty
    // graph.
    std::map<const cBasicItem*, char> names{{&a, 'A'}, {&b, 'B'}, {&c, 'C'}, {&d, 'D'}, {nullptr, '-'}};

    std::string nodes(const Graph::NODES_LIST& _list)
    {
        std::string text;
        for (const cBasicItem* node : _list)
            text += names[node];
        return text;
    }
    // Writes an arc as "A>B:0", from item1 to item2 with the direction as one digit. In the cases
    // below 0 is CELL_DOWN and 1 is CELL_LEFT. A failed look-up gives "none".
    std::string arc(const Graph::sArc* _arc)
    {
        if (!_arc)
            return "none";
        return std::string{names[_arc->item1], '>', names[_arc->item2], ':', char('0' + _arc->direction)};
    }
    std::string arcs(const Graph::ARC_LIST& _list)
    {
        std::string text;
        for (const Graph::sArc* each : _list)
            text += (text.empty() ? "" : " ") + arc(each);
        return text;
    }
    // Nodes, first node and arcs.
    std::string describe(Graph& _graph)
    {
        // With nodes A and B and one arc down this gives "AB first A | A>B:0". Without arcs the
        // text ends after the bar and a space.
        return nodes(_graph.getNodeList()) + " first " + names[_graph.getFirstNode()] + " | "
             + arcs(_graph.getArcList());
    }
};

} // namespace

TEST(MatchGraphTest, EdgeCases)
{
    struct Case {
        const char* name;
        std::function<std::string(Items&)> run;
        std::string expected;
    };
    // Each case builds its graphs from fresh items and returns a text, so order, first node and
    // arcs are all checked by one comparison.
    const std::vector<Case> cases = {
        {"a node added twice stands once; the first added is the first node",
         [](Items& i) {
             Graph g;
             g.addNode(&i.b);
             g.addNode(&i.a);
             g.addNode(&i.b);
             return i.describe(g);
         },
         "BA first B | "},
        {"after clear the next node is the first node again",
         [](Items& i) {
             Graph g;
             g.addNode(&i.a);
             g.addNode(&i.b);
             g.addArc(&i.a, &i.b, Dir::CELL_DOWN);
             // If clear() emptied only the lists, the first node would still be A after C is
             // added.
             g.clear();
             g.addNode(&i.c);
             return i.describe(g);
         },
         "C first C | "},
        {"an arc to a node outside the graph is not added",
         [](Items& i) {
             Graph g;
             g.addNode(&i.a);
             // B was never added. The arc is refused, and addArc() does not bring the missing node
             // in.
             g.addArc(&i.a, &i.b, Dir::CELL_DOWN);
             return i.describe(g);
         },
         "A first A | "},
        {"one arc per pair, in either order, and the first direction stays",
         [](Items& i) {
             Graph g;
             g.addNode(&i.a);
             g.addNode(&i.b);
             g.addArc(&i.a, &i.b, Dir::CELL_LEFT);
             // The same pair reversed, and then once more with another direction. Both are
             // ignored, so the arc keeps A as item1 and direction 1.
             g.addArc(&i.b, &i.a, Dir::CELL_RIGHT);
             g.addArc(&i.a, &i.b, Dir::CELL_UP);
             return i.describe(g);
         },
         "AB first A | A>B:1"},
        {"adding a graph whose nodes are present adds only its missing arcs",
         [](Items& i) {
             Graph g, h;
             for (Graph* each : {&g, &h})
                 for (cBasicItem* node : {&i.a, &i.b, &i.c})
                     each->addNode(node);
             g.addArc(&i.a, &i.b, Dir::CELL_DOWN);
             // The second graph holds the pair A and B the other way round. The target keeps its
             // own A>B:0 and takes over only B>C.
             h.addArc(&i.b, &i.a, Dir::CELL_UP);
             h.addArc(&i.b, &i.c, Dir::CELL_DOWN);
             g.addGraph(h);
             return i.describe(g);
         },
         "ABC first A | A>B:0 B>C:0"},
        {"adding a graph to itself changes nothing",
         [](Items& i) {
             Graph g;
             g.addNode(&i.a);
             g.addNode(&i.b);
             g.addArc(&i.a, &i.b, Dir::CELL_DOWN);
             // Source and target are the same lists here. Nothing may be appended while they are
             // walked, which holds because every node and pair is already present.
             g.addGraph(g);
             return i.describe(g);
         },
         "AB first A | A>B:0"},
        {"a copy keeps the first node and has arcs of its own",
         [](Items& i) {
             Graph g;
             g.addNode(&i.a);
             g.addNode(&i.b);
             g.addArc(&i.a, &i.b, Dir::CELL_DOWN);
             // The first node is set to one that was not added first, so a copy that merely added
             // the nodes again would show A instead of B.
             g.setFirstNode(&i.b);
             Graph copy(g);
             const std::string copied = i.describe(copy);
             const bool own = copy.getArcList()[0] != g.getArcList()[0];
             // Clearing the copy before the original is described shows that the original's arcs
             // do not depend on it.
             copy.clear();
             return copied + (own ? " own" : " shared") + " / " + i.describe(g);
         },
         "AB first B | A>B:0 own / AB first B | A>B:0"},
        {"getArc with a direction: leaving item1, or reaching item2",
         [](Items& i) {
             Graph g;
             for (cBasicItem* node : {&i.a, &i.b, &i.c})
                 g.addNode(node);
             g.addArc(&i.a, &i.b, Dir::CELL_DOWN);
             g.addArc(&i.a, &i.c, Dir::CELL_LEFT);
             // A null item matches anything. The first look-up leaves A to the left and finds A>C,
             // the second finds the same arc with its ends swapped, and the third reaches B
             // downwards. B has no outgoing arc, and no arc joins B and C, so the last two give
             // none.
             return i.arc(g.getArc(&i.a, nullptr, Dir::CELL_LEFT)) + " " + i.arc(g.getArc(&i.c, &i.a)) + " "
                  + i.arc(g.getArc(nullptr, &i.b, Dir::CELL_DOWN)) + " " + i.arc(g.getArc(&i.b, nullptr, Dir::CELL_DOWN))
                  + " " + i.arc(g.getArc(&i.b, &i.c));
         },
         "A>C:1 A>C:1 A>B:0 none none"},
        {"nearest nodes both ways in arc order; leaves only outgoing",
         [](Items& i) {
             Graph g;
             for (cBasicItem* node : {&i.a, &i.b, &i.c})
                 g.addNode(node);
             g.addArc(&i.a, &i.b, Dir::CELL_DOWN);
             g.addArc(&i.b, &i.c, Dir::CELL_DOWN);
             // In the chain A>B>C, B has both neighbours as nearest nodes but only C as a leaf. C
             // has no outgoing arc, so its leaf list is empty and the text ends after the slash.
             return i.nodes(g.getNearestNodes(&i.b)) + " " + i.nodes(g.getLeafNodes(&i.b)) + " "
                  + i.arcs(g.getLeafArcs(&i.b)) + " / " + i.arcs(g.getArcs(&i.b)) + " / "
                  + i.nodes(g.getLeafNodes(&i.c));
         },
         "AC C B>C:0 / A>B:0 B>C:0 / "},
        {"graphs sharing one item intersect both ways; an empty one never",
         [](Items& i) {
             Graph g, h, empty;
             g.addNode(&i.a);
             g.addNode(&i.b);
             h.addNode(&i.c);
             h.addNode(&i.b);
             // B is the only shared item. Each result becomes one digit, and both orders are asked
             // because the answer must not depend on which graph is searched.
             return std::string{char('0' + g.intersect(h)), char('0' + h.intersect(g)), char('0' + g.intersect(empty)),
                                char('0' + empty.intersect(g))};
         },
         "1100"},
        {"matching on then off leaves every node clear",
         [](Items& i) {
             Graph g;
             // B starts as matching and C as matched, so switching off must also clear flags that
             // were set before the graph touched them.
             i.b.setMatching(true);
             i.c.setMatched(true);
             for (cBasicItem* node : {&i.a, &i.b, &i.c})
                 g.addNode(node);
             g.forEach(Graph::eachMatchingEnable);
             g.forEach(Graph::eachMatchingDisable);
             g.forEach(Graph::eachMatchedEnable);
             std::string seen;
             // After matching on and off and matched on, each item reads 0 then 1, which gives
             // "010101". The last digit is C's matched flag after the final switch-off.
             for (cBasicItem* node : {&i.a, &i.b, &i.c})
                 seen += std::to_string(node->isMatching()) + std::to_string(node->isMatched());
             g.forEach(Graph::eachMatchedDisable);
             return seen + " " + std::to_string(i.c.isMatched());
         },
         "010101 0"},
    };
    for (const Case& c : cases) {
        Items items;
        EXPECT_EQ(c.run(items), c.expected) << c.name;
    }
}

TEST(MatchGraphTest, ArcRecordsStayPutUntilClearAndAreReusedAfterIt)
{
    // 41 items in a row make 40 arcs. The vector gets its full size at once, because the graph
    // holds the addresses of its elements.
    std::vector<cBasicItem> items(41);
    Graph g;
    for (cBasicItem& item : items)
        g.addNode(&item);
    for (size_t i = 0; i + 1 < items.size(); ++i)
        g.addArc(&items[i], &items[i + 1], Dir::CELL_RIGHT);
    ASSERT_EQ(g.getArcList().size(), 40u);
    // An early record is read after all 40 were added: storage that moved its records while
    // growing would have left this pointer stale.
    const Graph::sArc* first = g.getArcList()[0];
    EXPECT_EQ(first->item1, &items[0]);
    EXPECT_EQ(first->item2, &items[1]);
    EXPECT_EQ(g.getArcList()[39]->item2, &items[40]);
    g.clear();
    g.addNode(&items[5]);
    g.addNode(&items[6]);
    // The new arc runs backwards between other items, so its contents cannot be mistaken for what
    // the record held before.
    g.addArc(&items[6], &items[5], Dir::CELL_LEFT);
    EXPECT_EQ(g.getArcList()[0], first) << "the record is reused";
    // The old pointer now shows the new arc. An arc pointer kept across clear() therefore no
    // longer describes the arc it was taken for.
    EXPECT_EQ(first->item1, &items[6]);
}
