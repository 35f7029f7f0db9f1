// Board patterns read from a document: the cells they visit from a start on a
// 4 × 3 table, the whole board, and lists in document order.

#include "unit/support/FileManagerScratch.h"

#include "Game/Board/cBoardPatterns.h"
#include "Game/Board/cCellTable.h"

#include "engine/xml/cXML.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Loads board patterns from a small XML document, walks them over a 4 by 3 cell table and compares
// the visited cells with expected text. The fixture writes the document before it starts and
// parses it, then generates the table. Each check reads a tagged node with pattern() and passes
// the result to cells(), which hands visit() to the walk as its callback. The callback appends
// each cell as "col,row" to a Visits record, so order and repeats show up in the comparison.
struct Visits {
    std::string cells;
    void* first = nullptr;
    void* second = nullptr;
};

// The first user value must point to a Visits, because it is cast without a check; the second is
// only recorded.
void visit(cBasicCell* _cell, void* _first, void* _second)
{
    Visits* seen = static_cast<Visits*>(_first);
    seen->cells += (seen->cells.empty() ? "" : " ") + std::to_string(_cell->getCol()) + "," + std::to_string(_cell->getRow());
    seen->first = _first;
    seen->second = _second;
}

class BoardPatternTest : public TestSupport::FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        putData("patterns.xml", R"(<Patterns>
  <Empty/>
  <Origin><P Point="0,0"/></Origin>
  <NoPoint><Any/></NoPoint>
  <Edges><P Point="-1,0"/><P Point="0,1"/><P Point="1,0"/><P Point="9,0"/></Edges>
  <Twice><P Point="1,0"/><P Point="1,0"/></Twice>
  <Truncated><P Point="1.9,-1.9"/></Truncated>
  <All ForAll="1"><P Point="0,0"/></All>
  <List><Pattern><P Point="0,1"/></Pattern><Pattern ForAll="1"/><Pattern><P Point="1,1"/><P Point="-1,-1"/></Pattern></List>
</Patterns>
)");
        start();
        doc.reset(new cXML("patterns.xml"));
        table = std::make_unique<cCellTable>();
        table->generateTable(4, 3);
    }
    void TearDown() override
    {
        doc.reset();
        table.reset();
        FileManagerTest::TearDown();
    }
    cBoardPattern pattern(const char* _tag)
    {
        iXML* node = nullptr;
        // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal
        // macros. An unknown tag fails the test and still yields a default pattern.
        EXPECT_TRUE(doc->get(_tag, node)) << _tag;
        cBoardPattern read;
        if (node)
            read.loadXML(node);
        return read;
    }
    std::string cells(const cBoardPattern& _pattern, cPoint2 _start)
    {
        Visits seen;
        // Only the address of marker matters: it differs from that of seen, so swapped user values
        // would be noticed.
        int marker = 0;
        _pattern.forEachPoint(table.get(), _start, &visit, &seen, &marker);
        // With no cell visited the callback never ran and both pointers are still null, so there
        // is nothing to compare.
        if (!seen.cells.empty()) {
            EXPECT_TRUE(seen.first == &seen && seen.second == &marker) << "user values passed through";
        }
        return seen.cells;
    }

    std::unique_ptr<cXML> doc;
    // Held by pointer: a table's destructor may throw, a test's may not.
    std::unique_ptr<cCellTable> table;
};

} // namespace

TEST_F(BoardPatternTest, PatternsVisitTheCellsTheyCoverFromTheStart)
{
    struct Case {
        const char* tag;
        cPoint2 start;
        std::string visited;
    };
    // Points are offsets added to the start, and cells off the table are skipped. "Edges" from 0,2
    // gives -1,2, then 0,3, then 1,2, then 9,2, of which only 1,2 exists. An element without a
    // Point counts as offset 0,0, and ForAll ignores both points and start, going column by
    // column.
    const std::vector<Case> cases = {
        {"Empty", {1, 1}, ""},
        {"Origin", {1, 1}, "1,1"},
        {"NoPoint", {2, 0}, "2,0"},
        {"Edges", {0, 2}, "1,2"},
        {"Edges", {1, 1}, "0,1 1,2 2,1"},
        {"Twice", {2, 0}, "3,0 3,0"},
        {"Twice", {3, 0}, ""},
        {"Truncated", {1, 2}, "2,1"},
        {"Truncated", {1, 0}, ""},
        {"All", {3, 2}, "0,0 0,1 0,2 1,0 1,1 1,2 2,0 2,1 2,2 3,0 3,1 3,2"},
        {"All", {-5, 9}, "0,0 0,1 0,2 1,0 1,1 1,2 2,0 2,1 2,2 3,0 3,1 3,2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cells(pattern(c.tag), c.start), c.visited) << c.tag << " from " << c.start.x << "," << c.start.y;

    const cBoardPattern truncated = pattern("Truncated");
    // Fractions are cut towards zero: -1.9 becomes -1, where rounding down would give -2.
    ASSERT_EQ(truncated.getPoints().size(), 1u);
    EXPECT_EQ(truncated.getPoints()[0].x, 1);
    EXPECT_EQ(truncated.getPoints()[0].y, -1);
    EXPECT_TRUE(pattern("All").isForAll());
    EXPECT_FALSE(pattern("Origin").isForAll());

    Visits seen;
    pattern("Origin").forEachPoint(nullptr, {0, 0}, &visit, &seen, nullptr);
    EXPECT_EQ(seen.cells, "") << "no table";

    iXML* node = nullptr;
    ASSERT_TRUE(doc->get("Twice", node));
    // Starts from a pattern that already holds 0,0, so a load that cleared old points would lose
    // the first visited cell.
    cBoardPattern twice = pattern("Origin");
    twice.loadXML(node);
    EXPECT_EQ(cells(twice, {0, 0}), "0,0 1,0 1,0") << "points are appended";
}

TEST_F(BoardPatternTest, ListsKeepDocumentOrderAndRefuseIndicesBeyondThem)
{
    iXML* node = nullptr;
    ASSERT_TRUE(doc->get("List", node));
    cBoardPatterns list;
    list.loadXML(node);
    ASSERT_EQ(list.getCount(), 3u);
    EXPECT_EQ(cells(list.getPattern(0), {1, 1}), "1,2");
    EXPECT_TRUE(list.getPattern(1).isForAll());
    EXPECT_EQ(cells(list.getPattern(2), {1, 1}), "2,2 0,0");
    list.loadXML(node);
    EXPECT_EQ(list.getCount(), 6u) << "appended after the entries held";
    const cBoardPatterns& constant = list;
    // Index 5 is the third pattern of the second load. From 0,0 its offset 1,1 lands on the table
    // and -1,-1 falls off.
    EXPECT_EQ(cells(constant.getPattern(5), {0, 0}), "1,1");
    // With six entries, 6 is the first index out of range.
    const std::string failure = TestSupport::failureOf([&] { constant.getPattern(6); });
    EXPECT_NE(failure.find("Pattern 6 not found!"), std::string::npos) << failure;
}
