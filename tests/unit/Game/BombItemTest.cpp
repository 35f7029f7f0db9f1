// The bomb: the delay of each hit piece by its distance and the divisor each
// blast leaves for the next, arming and detonation by presses, releases and
// drags, the record of blocked pieces, a single explosion per bomb, upgrades
// beyond the pattern list, the layers that ride on it, and the silent blast of
// grid records that reach each other.

#include "unit/Game/BlastFixture.h"
#include "unit/Game/GridFixture.h"

#include <algorithm>
#include <limits>

using namespace Engine;
using namespace BlastTest;

namespace {

class BombItemTest : public BlastFixture {};

// The extra delay the explosion put on the item's destruction.
Float extraDelay(cItem* _item, Float _before) { return _item->getDestroyDelay() - _before; }

} // namespace

// The delay is the squared distance over a divisor shared by all bombs. A blast uses the value it
// finds for its own pieces, then stores the one of its effect: 100 units wait 10000 / 250000 =
// 0.04 the first time and 10000 / 90000 = 0.111 the second.
TEST_F(BombItemTest, EachHitPieceWaitsItsSquaredDistanceOverTheDivisorTheLastBlastLeft)
{
    const struct Case {
        const char* name;
        Float distance;
        Float first;
        Float second;
    } cases[] = {
        {"100 units", 100.0f, 0.04f, 100.0f * 100.0f / 90000.0f},
        {"200 units", 200.0f, 0.16f, 200.0f * 200.0f / 90000.0f},
        {"on the centre", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Reset once per case and not per blast, because the second blast has to read what the
        // first one left.
        cBombItem::waveDivisor = 250000.0f;
        for (int blast = 0; blast < 2; ++blast) {
            build({"000", "000", "000"});
            cItem* right = at(2, 1);
            // The piece is moved but keeps its cell. The pattern picks pieces by cell while the
            // delay follows the position, so any distance can be tried on the same hit piece, zero
            // included.
            right->setPositionBase(centre(1, 1) + Vector2(c.distance, 0.0f));
            // Read before the blast, as the piece may have a destroy delay of its own that must
            // not count as the wave's.
            const Float before = right->getDestroyDelay();
            cBombItem::bombExplosion(matcher->getBombPattern(0), cell(1, 1), 2);
            EXPECT_NEAR(extraDelay(right, before), blast == 0 ? c.first : c.second, 1e-5f)
                << c.name << (blast == 0 ? ", the first explosion" : ", the second explosion");
            EXPECT_EQ(right->getScoreMultiplier(), 2) << c.name;
            EXPECT_FLOAT_EQ(cBombItem::waveDivisor, 90000.0f) << c.name;
        }
    }
    EXPECT_EQ(struck(), "1,0 0,1 1,1 2,1 1,2 ") << "the plus of the first pattern, corners kept";
}

// The divisor is taken from the effect, so the test spoils the effect's prototype. Zero, a
// negative and NaN give no meaningful delay, and infinity would make every delay zero; in each
// case the stored divisor must survive.
TEST_F(BombItemTest, ABlastWithoutAUsableDivisorLeavesTheLastOne)
{
    registry->prepareEffect<cBombEffect>("BombEffect");
    auto* prototype = static_cast<cBombEffect*>(registry->getPrototype("BombEffect"));
    ASSERT_NE(prototype, nullptr);
    for (const Float value : {0.0f, -5.0f, std::numeric_limits<Float>::quiet_NaN(),
                              std::numeric_limits<Float>::infinity()}) {
        prototype->getDefferTimeDeliver() = value;
        // Set afresh for each value, so that one bad value getting through cannot hide behind the
        // next.
        cBombItem::waveDivisor = 250000.0f;
        build({"000"});
        cBombItem::bombExplosion(matcher->getBombPattern(0), cell(1, 0), 0);
        EXPECT_FLOAT_EQ(cBombItem::waveDivisor, 250000.0f) << value;
    }
}

// Each case plays a string of events on the bomb at (0, 0). In "prpr" the first press selects, the
// second finds the bomb selected and arms it, and the release that follows makes the move: one
// step and one match.
TEST_F(BombItemTest, OnlyAPressOnTheSelectedReadyBombArmsItAndItsReleaseDetonatesIt)
{
    // p press, r release, d a drag to the right neighbour held until it resolves, s frames to settle,
    // x something else sets the bomb to go later.
    const struct Case {
        const char* name;
        const char* events;
        Bool armed;
        int steps;
    } cases[] = {
        {"one click only selects", "pr", false, 0},
        {"a second click detonates", "prpr", true, 1},
        {"a press while selected arms, the release detonates at once", "prp", true, 0},
        {"a drag after arming deselects; the swap back leaves it armed", "prpds", true, 0},
        {"armed, the next click detonates", "prpdspr", true, 1},
        {"a bomb already set to go is no move", "prpxr", true, 0},
    };
    for (const Case& c : cases) {
        build({"B0", "12"});
        // The host, the step count and the selection outlive a rebuilt grid, so they are cleared
        // by hand; a selection left over would let the first press of the next case arm its bomb.
        host->matches.clear();
        board->steps = 0;
        board->selected = nullptr;
        auto* bomb = static_cast<cBombItem*>(at(0, 0));
        settle();
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'p':
                pressAt(0, 0);
                break;
            case 'r':
                releaseButton();
                pointAt(centre(0, 0));
                break;
            case 'x':
                // The bomb is now scheduled but still in its cell. The release after this must add
                // neither a step nor a match, though the bomb stays armed.
                bomb->scheduleDestroy(5.0f);
                break;
            case 'd':
                pointAt(centre(1, 0));
                pointAt(centre(1, 0));
                releaseButton();
                break;
            default:
                settle();
            }
        }
        EXPECT_EQ(bomb->isArmed(), c.armed) << c.name;
        EXPECT_EQ(board->steps, c.steps) << c.name;
        // An ASSERT and not an EXPECT, because the lines below index the first match.
        ASSERT_EQ(host->matches.size(), size_t(c.steps)) << c.name;
        if (c.steps) {
            EXPECT_EQ(host->matches[0]->getNodeList(), std::vector<cBasicItem*>{bomb}) << c.name;
            EXPECT_TRUE(host->matches[0]->isFirstNodeFixed()) << c.name << ": a move's match";
        }
        // The case "prp" ends with the button still down, and letting go makes its match only now.
        // The release comes before the loop so that this match is realised too and the next case
        // starts with the button up.
        releaseButton();
        for (cBasicMatch* match : host->matches)
            match->realise();
        host->matches.clear();
    }
}

// Four arms of the plus carry four different setups: two blocked, one locked, one caged. Only the
// two blocked ones count, so a record of 1 becomes 2 and a record of 5 is kept.
TEST_F(BombItemTest, BlockedPiecesAreCountedAndTheRecordOnlyGrows)
{
    cPlayer* player = new cPlayer(L"Tester");
    const struct Case {
        const char* name;
        UInt record;
        UInt after;
    } cases[] = {{"a lower record grows", 1, 2}, {"a higher record stays", 5, 5}};
    for (const Case& c : cases) {
        build({"000", "000", "000"});
        at(1, 0)->setBlock(cBasicItem::BLOCK_BLOCKED);
        at(0, 1)->setBlock(cBasicItem::BLOCK_BLOCKED);
        // One blocked piece gets a colour of its own, which shows in the burst's id, SimpleMatch3.
        // The qualified call runs the base class's setter directly, without any override.
        at(0, 1)->cBasicItem::setColor(cBasicItem::COLOR_3);
        at(2, 1)->setBlock(cBasicItem::BLOCK_LOCKED);
        at(1, 2)->setBlock(cBasicItem::BLOCK_CAGED1);
        player->setMaxUnformalsDestroyedByOneBomb(c.record);
        cBombItem::bombExplosion(matcher->getBombPattern(0), cell(1, 1), 0);
        // The count is 2 in the second case as well, so it starts again with each blast instead of
        // adding up.
        EXPECT_EQ(cBombItem::blockersDestroyed, 2u) << c.name << ": locked and caged pieces are not counted";
        EXPECT_EQ(player->getMaxUnformalsDestroyedByOneBomb(), c.after) << c.name;
        std::vector<Vector2> bursts;
        for (cSimpleMatchEffect* burst : live<cSimpleMatchEffect>())
            bursts.push_back(burst->getPosition());
        // The test does not rely on the order of the live effects; sorted by x, the piece in
        // column 0 comes before the one in column 1.
        std::sort(bursts.begin(), bursts.end(), [](const Vector2& _a, const Vector2& _b) { return _a.x < _b.x; });
        EXPECT_EQ(bursts, (std::vector<Vector2>{centre(0, 1), centre(1, 0)})) << c.name << ": over each blocked piece";
        EXPECT_NE(registry->getPrototype("SimpleMatch3"), nullptr) << c.name << ": in the piece's own colour";
        EXPECT_EQ(registry->getPrototype("SimpleMatch2"), nullptr) << c.name;
        EXPECT_EQ(struck(), "1,0 0,1 1,1 2,1 1,2 ") << c.name << ": every kind is hit";
        // Bursts and prototypes of this case must go, or the next one would count them among its
        // own.
        registry->freeAll();
    }
}

// The bombs stand one above the other, so the plus of the first covers the second. Being hit gives
// the second a delayed destruction, and its own blast waits until that delay has run out.
TEST_F(BombItemTest, ABombExplodesOnceWhateverReachesItAgain)
{
    build({"0B00", "0B00", "0000"});
    auto* first = static_cast<cBombItem*>(at(1, 0));
    auto* second = static_cast<cBombItem*>(at(1, 1));
    silence();
    // The result is dropped on purpose: sounds noted up to here would otherwise stand beside the
    // explosion in the list checked below.
    heard();
    first->destroy();
    EXPECT_TRUE(first->hasExploded());
    EXPECT_EQ(live<cBombEffect>().size(), 1u);
    EXPECT_EQ(heard(), std::vector<std::string>{"explosion"});
    EXPECT_TRUE(second->isDestroyed()) << "the second bomb waits for its turn";
    EXPECT_FALSE(second->hasExploded());

    // A second blast reaching the waiting bomb leaves its schedule alone.
    const Float pending = second->getDestroyDelay();
    // The plus around (2, 1) includes the waiting bomb at (1, 1). A new delay written here would
    // put its turn off with every further blast.
    cBombItem::bombExplosion(matcher->getBombPattern(0), cell(2, 1), 0);
    EXPECT_FLOAT_EQ(second->getDestroyDelay(), pending);
    EXPECT_FALSE(second->hasExploded());

    // Its turn comes: its own plus goes too.
    for (int i = 0; i < 30; ++i)
        frame(0.02f);
    // The union of three pluses, around (1, 0), (2, 1) and (1, 1). Cell (0, 1) and cell (1, 2) are
    // reached by the second bomb alone, which proves that it went off.
    EXPECT_EQ(struck(), "0,0 1,0 2,0 0,1 1,1 2,1 3,1 1,2 2,2 ");
}

TEST_F(BombItemTest, ASecondDestroyOfTheSameBombDoesNotExplodeAgain)
{
    build({"0B0"});
    cItem* bomb = at(1, 0);
    bomb->destroy();
    bomb->destroy();
    EXPECT_EQ(live<cBombEffect>().size(), 1u);
}

// The upgrade is an index into the pattern list. Index 7 strikes the same five cells as index 1,
// so a number past the end is held to the last entry.
TEST_F(BombItemTest, AnUpgradeBeyondThePatternListTakesTheLastPattern)
{
    const struct Case {
        const char* name;
        UInt upgrade;
        const char* cells;
    } cases[] = {
        {"upgrade 0: the plus", 0, "2,0 1,1 2,1 3,1 2,2 "},
        {"upgrade 1: five of the row", 1, "0,1 1,1 2,1 3,1 4,1 "},
        {"upgrade 7: the last pattern", 7, "0,1 1,1 2,1 3,1 4,1 "},
    };
    for (const Case& c : cases) {
        build({"00000", "00000", "00000"});
        cBombItem* bomb = static_cast<cBombItem*>(kinds['B'])->clone();
        bomb->setUpgrade(c.upgrade);
        bomb->show();
        bomb->enable();
        // The old piece leaves before the bomb moves in, and the link is then made in both
        // directions: the bomb knows its cell and the cell its item. The bomb finds the cells to
        // strike from its own cell.
        cell(2, 1)->getItem()->release();
        bomb->setCell(cell(2, 1));
        cell(2, 1)->setItem(bomb);
        bomb->setPositionBase(centre(2, 1));
        bomb->setScoreMultiplier(3);
        bomb->destroy();
        EXPECT_EQ(struck(), c.cells) << c.name;
        // Cell (1, 1) is in both patterns, so its piece shows in every case whether the bomb's
        // multiplier of 3 was handed on.
        if (cItem* near = at(1, 1); near && near != bomb) {
            EXPECT_EQ(near->getScoreMultiplier(), 3) << c.name << ": the bomb's depth, not the piece's";
        }
    }
}

// A layer sits at the bomb's position plus its own spot plus the offset of the current frame. For
// the left eye at frame 2 that is 100 - 8 + 2 = 94 across and 50 - 4 = 46 down.
TEST_F(BombItemTest, TheLayersRideOnThePiecesPositionDepthFrameAndFace)
{
    build({"B"});
    auto* bomb = static_cast<cBombItem*>(at(0, 0));
    const struct Layer {
        cBombItem::cLayer* layer;
        Vector2 spot;
    } layers[] = {{bomb->getLeftEye(), {-8, -4}}, {bomb->getRightEye(), {8, -4}}, {bomb->getWick(), {0, -26}}};
    bomb->setPositionBase(Vector2(100.0f, 50.0f));
    bomb->makeFace();
    bomb->setAnimFrame(2);
    bomb->setDeep(45.0f);
    for (const Layer& l : layers) {
        ASSERT_NE(l.layer, nullptr);
        EXPECT_EQ(l.layer->getParent(), bomb);
        EXPECT_TRUE(l.layer->isStarted());
        EXPECT_EQ(l.layer->getGroup(), 0u);
        EXPECT_EQ(l.layer->getEffectFrame(), 2u);
        EXPECT_EQ(l.layer->getPosition(), Vector2(100.0f, 50.0f) + l.spot + Vector2(2.0f, 0.0f));
        EXPECT_FLOAT_EQ(l.layer->getDeep(), bomb->getDeep() + 1.0f);
    }
    // The horizontal face switches the layers to group 1, whose frames are offset by 100 down as
    // well: at frame 1 the left eye stands at (93, 146). Turning vertical brings group 0 back.
    bomb->makeHorizontal();
    bomb->setAnimFrame(1);
    for (const Layer& l : layers) {
        EXPECT_EQ(l.layer->getGroup(), 1u);
        EXPECT_EQ(l.layer->getPosition(), Vector2(100.0f, 50.0f) + l.spot + Vector2(1.0f, 100.0f));
    }
    bomb->makeVertical();
    for (const Layer& l : layers)
        EXPECT_EQ(l.layer->getGroup(), 0u);
}

// Here the bombs are plain grid records, marked by colour 4 and level 2. Each lies in the other's
// plus, so the chain ends only if a record already destroyed is not set off again.
TEST_F(BombItemTest, SilentBombsReachingEachOtherDestroyEveryRecordOnce)
{
    GridTest::Grid grid({"0000", "0110", "0000"});
    for (UInt col : {1u, 2u}) {
        cBasicItem* bomb = grid.at(col, 1);
        bomb->setColor(cBasicItem::COLOR_4);
        bomb->setLevel(cBasicItem::LEVEL_2);
    }
    // The matched record at (3, 1) lies in the second bomb's plus and must still be there
    // afterwards.
    grid.at(3, 1)->setMatched(true);
    // Linked before the first destroy, since a record reaches the bonus code through this link.
    cSpecialBonus::link();
    grid.at(1, 1)->destroy();
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"0..0", "...0", "0..0"}))
        << "each bomb's plus; a matched record stays";
    // The match bomb of the base match: the cell and its right neighbour.
    cSpecialBonus().silentMatchBomb(grid.table.getCell(2, 2));
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"0..0", "...0", "0..."}));
}
