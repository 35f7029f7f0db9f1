// The electro snake's turn: the spark walks the drawn path laying two bolt
// entries per step and takes them back, the trail becomes one lightning match
// and one move, and the turn ends cleanly without effects, without a match
// prototype, on the snake alone and when a walked piece dies.

#include "unit/Game/SnakeFixture.h"

#include "Effects/cEffectsManager.h"

#include <algorithm>

using namespace Engine;
using namespace SnakeTest;

namespace {

// A turn is played as a press on the snake, drags from cell to cell and a release. Board and snake
// are read back between these steps, and the board's list of matches and its move counter show how
// the turn ended.
class ElectroSnakeItemTest : public SnakeFixture {
protected:
    // Gives null when the cell holds a piece of another kind, so the coordinates must be those of
    // the snake.
    cElectroSnakeItem* electro(UInt _col, UInt _row) { return dynamic_cast<cElectroSnakeItem*>(at(_col, _row)); }
    int steps() const { return board->steps; }
    bool heardSound(const std::string& _label)
    {
        // Looks for one label among whatever was played, because other sounds of the turn may be
        // in the list too.
        const std::vector<std::string> got = heard();
        return std::find(got.begin(), got.end(), _label) != got.end();
    }
    // The snake is free again: nothing held, nothing walked, back at rest depth.
    static void expectFree(cElectroSnakeItem* _snake, const char* _name)
    {
        // The rest depth for colour 5 and level 1 is 45 + 30 + 1 = 76. A snake still raised after
        // its turn would fail on that.
        EXPECT_FALSE(_snake->isCreeping()) << _name;
        EXPECT_FALSE(_snake->isBusy()) << _name;
        EXPECT_FALSE(_snake->isMatching()) << _name;
        // Drawn six deeper per colour and one per level.
        EXPECT_FLOAT_EQ(_snake->getDeep(), 45.0f + 6.0f * 5.0f + 1.0f) << _name;
    }
};

} // namespace

TEST_F(ElectroSnakeItemTest, ReadsItsSpeedAndRefusesASpeedThatNeverArrives)
{
    EXPECT_FLOAT_EQ(static_cast<cElectroSnakeItem*>(kinds['e'])->getCursorSpeed(), 600.0f);
    // The refused speed is replaced by 1000, which differs from the 600 of the board's own
    // prototype, so the two cannot be confused.
    EXPECT_FLOAT_EQ(snakePrototype<cElectroSnakeItem>("Slow")->getCursorSpeed(), 1000.0f);
    EXPECT_EQ(static_cast<cElectroSnakeItem*>(kinds['e'])->getDragSound(), nullptr) << "the prototype has none";
    grid({"e"});
    EXPECT_NE(electro(0, 0)->getDragSound(), nullptr) << "a board piece has its own";
}

// Walking back removes two entries per step, so the count has to stay the same when effects are
// missing. The entries are then empty references, but they still hold their places.
TEST_F(ElectroSnakeItemTest, ForwardAndBackLeaveTwoBoltEntriesPerStep)
{
    for (const bool effectsOn : {true, false}) {
        const char* name = effectsOn ? "with effects" : "with effects missing";
        registry->setEnabled(effectsOn);
        grid({"e353"});
        board->matchPrototypes = true;
        cElectroSnakeItem* snake = electro(0, 0);
        pressAt(0, 0);
        dragTo(0, 0);
        EXPECT_EQ(snake->getCursor() != nullptr, effectsOn) << name;
        // Two steps from the snake lay 2 * 2 = 4 bolts, while the trail has three entries because
        // it counts the snake itself.
        dragTo(2, 0);
        EXPECT_EQ(snake->getBolts().size(), 4u) << name;
        EXPECT_EQ(snake->getTrail().size(), 3u) << name;
        dragTo(3, 0);
        EXPECT_EQ(snake->getBolts().size(), 6u) << name;
        // Stepping back takes the last two bolts off and lets go of the piece that was left.
        dragTo(2, 0);
        EXPECT_EQ(snake->getBolts().size(), 4u) << name;
        EXPECT_FALSE(at(3, 0)->isMatching()) << name;
        dragTo(1, 0);
        EXPECT_EQ(snake->getBolts().size(), 2u) << name;
        for (const cElectroSnakeItem::BoltRef& bolt : snake->getBolts())
            EXPECT_EQ(bolt.get() != nullptr, effectsOn) << name;

        // Takes away the sounds of the walk, so the explosion found later belongs to the release.
        heard();
        releaseAndSettle();
        EXPECT_EQ(steps(), 1) << name;
        ASSERT_FALSE(board->matches.empty()) << name;
        // After the walk back the trail is the snake and the piece at (1, 0), and those two are
        // the nodes.
        EXPECT_EQ(board->matches.back()->getNodeList().size(), 2u) << name;
        EXPECT_TRUE(board->matches.back()->isFirstNodeFixed()) << name << ": the player's move, not a cascade";
        EXPECT_TRUE(at(1, 0)->isMatched()) << name;
        EXPECT_TRUE(at(1, 0)->isBusy()) << name;
        EXPECT_FALSE(snake->isCreeping()) << name;
        EXPECT_TRUE(heardSound("explosion")) << name;
        // The matches are finished before the list is cleared and the counter set back, as the
        // second pass expects to start from nothing.
        for (cBasicMatch* match : board->matches)
            match->realise();
        board->matches.clear();
        board->steps = 0;
        silence();
    }
}

// A drag onto the colour-4 neighbour is simply not followed, with no path and no trail begun.
// Aiming beyond it makes the snake take the lower row, which gives five trail entries and a match
// of five nodes.
TEST_F(ElectroSnakeItemTest, NeverEntersAColourItCannotCreepOn)
{
    grid({"e43", "333"});
    board->matchPrototypes = true;
    cElectroSnakeItem* snake = electro(0, 0);
    pressAt(0, 0);
    dragTo(1, 0);
    EXPECT_TRUE(snake->getPath().empty());
    EXPECT_TRUE(snake->getTrail().empty());
    EXPECT_FALSE(at(1, 0)->isMatching());
    dragTo(2, 0);
    const cSnakeItem::ITEMS_LIST around{snake, at(0, 1), at(1, 1), at(2, 1), at(2, 0)};
    EXPECT_EQ(snake->getTrail(), around) << "the walk goes round the colour-4 piece";
    releaseAndSettle();
    EXPECT_EQ(board->matches.back()->getNodeList().size(), 5u);
}

// In the first case the trail never leaves the snake; in the second a piece was walked but no
// match can be made from it. Both must free the snake and the piece without counting a move.
TEST_F(ElectroSnakeItemTest, TurnsWithoutAMatchEndQuietly)
{
    const struct Case {
        const char* name;
        bool prototypes;
        bool walk;
    } cases[] = {
        {"released on the snake alone", true, false},
        {"no match prototype", false, true},
    };
    for (const Case& c : cases) {
        grid({"e3"});
        board->matchPrototypes = c.prototypes;
        cElectroSnakeItem* snake = electro(0, 0);
        pressAt(0, 0);
        dragTo(0, 0);
        if (c.walk)
            dragTo(1, 0);
        releaseAndSettle();
        expectFree(snake, c.name);
        EXPECT_EQ(snake->getCursor(), nullptr) << c.name << ": the spark is gone";
        EXPECT_FALSE(at(1, 0)->isMatching()) << c.name;
        EXPECT_EQ(steps(), 0) << c.name;
        EXPECT_TRUE(board->matches.empty()) << c.name;
    }
}

TEST_F(ElectroSnakeItemTest, APathPieceThatDiesMidTurnIsLeftOut)
{
    grid({"e333"});
    board->matchPrototypes = true;
    cElectroSnakeItem* snake = electro(0, 0);
    pressAt(0, 0);
    dragTo(0, 0);
    dragTo(2, 0);
    // One frame towards (3, 0) sets the spark on its way without letting it arrive, so the piece
    // dies in the middle of a walk.
    pointAt(centre(3, 0));
    // The last walked piece dies while the spark travels on.
    cItem* dead = at(2, 0);
    // The cell lets go of the piece before it is discarded, and freeing at once means the snake's
    // trail has to cope with a piece that no longer exists.
    cell(2, 0)->setItem(nullptr);
    discard(dead);
    cScavenger::freeAll();
    for (int i = 0; i < 20; ++i)
        step(0.02f);
    // Going back to (1, 0) leaves the snake and one living piece, hence two nodes in the match.
    dragTo(1, 0);
    releaseAndSettle();
    ASSERT_FALSE(board->matches.empty());
    EXPECT_EQ(board->matches.back()->getNodeList().size(), 2u);
    EXPECT_FALSE(snake->isCreeping());
}

// The button is still down when the snake is freed. The frames that follow give the spark 40 *
// 0.02 = 0.8 seconds to walk back, after which both pieces are released and no match has been
// made.
TEST_F(ElectroSnakeItemTest, ForceFreeWalksBackAndFreesTheSnake)
{
    grid({"e33"});
    board->matchPrototypes = true;
    cElectroSnakeItem* snake = electro(0, 0);
    pressAt(0, 0);
    dragTo(0, 0);
    dragTo(2, 0);
    snake->forceFree();
    for (int i = 0; i < 40; ++i)
        step(0.02f);
    EXPECT_FALSE(snake->isCreeping());
    EXPECT_FALSE(at(1, 0)->isMatching());
    EXPECT_FALSE(at(2, 0)->isMatching());
    EXPECT_TRUE(board->matches.empty());
}
