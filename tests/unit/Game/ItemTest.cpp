// The board item as a piece on a headless board: its prototype file, the depth
// of its layers, what a clone copies, the timed states of its per-frame step and
// the rest they leave the loop, destroy with its score and level-up, release and
// the debug text.

#include "unit/Game/ItemFixture.h"

#include "Common/cResizeSinusTask.h"
#include "Game/Board/Items/Prizes/cPrize.h"
#include "Game/Board/cHelpCloud.h"

#include "engine/Ui/cPyroEffect.h"
#include "unit/support/LiveViews.h"

using namespace Engine;
using namespace ItemTest;

namespace {

// Neither a balance nor a host is set up here. A test that needs one creates it itself, because
// some of them check what a piece does without it.
class BoardItemTest : public ItemFixture {};

} // namespace

TEST_F(BoardItemTest, LoadingTakesTheFileTheBalanceDefaultsAndTheChildren)
{
    // Loaded while there is no balance. The order matters: once the balance below exists, loading
    // takes the speeds and times from it, so this check could not be made afterwards.
    cItem* bare = prototype("Blue");
    EXPECT_FLOAT_EQ(bare->getAccelerationSpeed(), 5000.0f) << "without the balance the constructor's values stay";
    EXPECT_FLOAT_EQ(bare->getInterchangeTime(), 0.2f);
    EXPECT_EQ(bare->getHelpCloud(), nullptr);
    EXPECT_EQ(bare->getLeapTask(), nullptr);

    balance = std::make_unique<cBalance>();
    cItem* item = prototype("Plain");
    EXPECT_EQ(item->cBasicItem::getColor(), cBasicItem::COLOR_0);
    EXPECT_FLOAT_EQ(item->getMovingSpeed(), 600.0f);
    EXPECT_FLOAT_EQ(item->getAccelerationSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(item->getInterchangeTime(), 0.3f);
    EXPECT_FLOAT_EQ(item->getInterchangeBackTime(), 0.3f);
    EXPECT_FLOAT_EQ(item->getIncorrectMoveTime(), 0.3f);
    EXPECT_FLOAT_EQ(item->getDestroyDelay(), 0.3f);
    EXPECT_FLOAT_EQ(item->getEyesAnimationTime(), 0.3f);
    EXPECT_EQ(item->getEyesCloseDelay(), Vector2(2.5f, 5.0f));
    EXPECT_EQ(item->getFaceState().state.getFramesCount(), 4u);
    EXPECT_EQ(item->getFramesCount(), 4u) << "the face is taken at load";
    EXPECT_EQ(item->getSize(), Vector2(60.0f, 60.0f));
    EXPECT_EQ(item->getShadow()->getSize(), Vector2(64.0f, 64.0f));
    ASSERT_NE(item->getLeapTask(), nullptr);
    EXPECT_EQ(item->getLeapTask()->getTarget(), item);
    EXPECT_FLOAT_EQ(item->getDeep(), 10.0f) << "colour 0, level 0 adds nothing";

    cItem* clouded = prototype("Cloud");
    ASSERT_NE(clouded->getHelpCloud(), nullptr);
    // The cloud refers to its piece twice, as parent and as activate data. A clone has to redirect
    // both, which the clone test checks.
    EXPECT_EQ(clouded->getHelpCloud()->getParent(), clouded);
    EXPECT_FLOAT_EQ(clouded->getHelpCloud()->getShowDelay(), 0.5f);
    EXPECT_EQ(clouded->getHelpCloud()->getActivateData(), clouded);
}

TEST_F(BoardItemTest, OverlayEffectsFollowTheUpgradeAndStayWithThePrototype)
{
    // Only upgrade 1 changes the overlay's live time; upgrade 2 gives the same 2.0 as upgrade 0.
    // The base effect keeps 4.0 for all three.
    const struct {
        UInt upgrade;
        Float overlayLiveTime;
    } cases[] = {{0, 2.0f}, {1, 3.0f}, {2, 2.0f}};
    for (const auto& c : cases) {
        cItem* item = prototype("Alias", c.upgrade);
        ASSERT_NE(item->getOverlayEffect(), nullptr) << c.upgrade;
        EXPECT_FLOAT_EQ(item->getOverlayEffect()->getLiveTime(), c.overlayLiveTime) << c.upgrade;
        EXPECT_TRUE(item->getOverlayEffect()->isStarted());
        EXPECT_EQ(item->getOverlayEffect()->getParent(), item);
        ASSERT_NE(item->getBaseEffect(), nullptr);
        EXPECT_FLOAT_EQ(item->getBaseEffect()->getLiveTime(), 4.0f);

        // The effects stay behind on the prototype, so code that works on a clone must expect null
        // from both getters.
        cItem* copy = item->clone();
        EXPECT_EQ(copy->getOverlayEffect(), nullptr);
        EXPECT_EQ(copy->getBaseEffect(), nullptr);
    }
}

TEST_F(BoardItemTest, LayersTakeTheirDepthsFromTheItemsColourAndLevel)
{
    cItem* item = prototype("Deep");
    EXPECT_FLOAT_EQ(item->getDeep(), 30.0f) << "the file's depth 10 + 6 x 3 + 2, applied once";
    cPrize* prize = new cPrize(item);
    // Attached before the depths are set, so that the loop below can check that setDeep reaches
    // the prize too.
    item->setPrizeView(prize);

    // setDeep adds the colour and level share to the depth it is given, not to the one already
    // stored. Run twice, it has to give 30 both times; adding another 20 to the stored 30 would
    // give 50. The layers follow from the result: the shadow one below, the prize level with the
    // piece, the overlay two above.
    for (int again = 0; again < 2; ++again) {
        item->setDeep(10.0f);
        EXPECT_FLOAT_EQ(item->getDeep(), 30.0f);
        EXPECT_FLOAT_EQ(item->getShadow()->getDeep(), 29.0f);
        EXPECT_FLOAT_EQ(prize->getDeep(), 30.0f);
        ASSERT_NE(item->getOverlayEffect(), nullptr);
        EXPECT_FLOAT_EQ(item->getOverlayEffect()->getDeep(), 32.0f);
    }

    // Clones do not keep the prototype's depth. Plain, with colour 0 and level 0, loads at 10 but
    // its clone stands at 45, and the colour and level share goes on top of that: Red, colour 4 at
    // level 1, gets 45 + 6 x 4 + 1 = 70.
    const struct {
        const char* tag;
        Float deep;
    } clones[] = {{"Top", 77.0f}, {"Plain", 45.0f}, {"Red", 70.0f}};
    for (const auto& c : clones) {
        cItem* copy = prototype(c.tag)->clone();
        EXPECT_FLOAT_EQ(copy->getDeep(), c.deep) << c.tag;
        EXPECT_FLOAT_EQ(copy->getShadow()->getDeep(), c.deep - 1.0f) << c.tag;
    }
}

TEST_F(BoardItemTest, CloneCopiesTheStateButNotThePendingOrOwnedParts)
{
    cItem* source = prototype("Plain");
    cItem* cloud = prototype("Cloud");
    source->setLvlUp(1);
    source->setScoreMultiplier(2);
    source->setMatchLength(5);
    source->setMovingSpeed(450.0f);
    source->setFallDelay(0.7f);
    source->setBusy(true);
    source->setEyesState(true);
    // Arming a replacement makes isReleased true at once, before it fires. That is why a false
    // isReleased on the copy shows that the pending replacement was left behind.
    source->scheduleReplace(cBasicItem::COLOR_1, cBasicItem::LEVEL_1, cBasicItem::PRIZE_NONE, cBasicItem::BLOCK_FREE,
                            1.0f);
    cPrize* prize = new cPrize(source);
    source->setPrizeView(prize);

    cItem* copy = source->clone();
    EXPECT_EQ(copy->getLvlUp(), 1);
    EXPECT_EQ(copy->getScoreMultiplier(), 2);
    EXPECT_EQ(copy->getMatchLength(), 5);
    EXPECT_FLOAT_EQ(copy->getMovingSpeed(), 450.0f);
    EXPECT_TRUE(copy->isBusy());
    EXPECT_TRUE(copy->getEyesState());
    EXPECT_TRUE(copy->getEyesTarget());
    EXPECT_EQ(copy->getFaceState().state.getFramesCount(), 4u);
    EXPECT_FLOAT_EQ(copy->getFallDelay(), 0.0f) << "no fall delay";
    EXPECT_FALSE(copy->isReleased()) << "no pending replacement";
    EXPECT_EQ(copy->getCell(), nullptr);
    EXPECT_FALSE(copy->hasTask());

    // Child views are made anew for the copy. Each must differ from the source's and name the copy
    // as its parent, or moving or deleting one piece would affect the other.
    ASSERT_NE(copy->getPrizeView(), nullptr);
    EXPECT_NE(copy->getPrizeView(), prize);
    EXPECT_EQ(copy->getPrizeView()->getParent(), copy);
    ASSERT_NE(copy->getShadow(), nullptr);
    EXPECT_NE(copy->getShadow(), source->getShadow());
    EXPECT_EQ(copy->getShadow()->getParent(), copy);
    EXPECT_EQ(copy->getShadow()->getSize(), Vector2(64.0f, 64.0f));
    ASSERT_NE(copy->getLeapTask(), nullptr);
    EXPECT_NE(copy->getLeapTask(), source->getLeapTask());
    // A new task is not enough; it must also point at the copy, or the copy's leap would move the
    // source.
    EXPECT_EQ(copy->getLeapTask()->getTarget(), copy);

    cItem* cloudCopy = cloud->clone();
    ASSERT_NE(cloudCopy->getHelpCloud(), nullptr);
    EXPECT_NE(cloudCopy->getHelpCloud(), cloud->getHelpCloud());
    EXPECT_EQ(cloudCopy->getHelpCloud()->getParent(), cloudCopy);
    EXPECT_EQ(cloudCopy->getHelpCloud()->getActivateData(), cloudCopy);
}

TEST_F(BoardItemTest, TimedStatesFireOnceTheirTimeHasRun)
{
    table->build(1, 1);
    cItem* proto = prototype("Blue");
    // Steps of 1/8 s against the destroy delay of 0.3 without the balance.
    const struct {
        // Worked in steps of 0.125 s. The first case waits 0.2 + 0.3 = 0.5, which is 4 frames. The
        // second keeps the 0.3 of its first arming, passed in frame 3 at 0.375. The third adds two
        // matches to 0.5, which is 4 frames, and then needs 3 more for the destroy delay, 7 in
        // all.
        const char* name;
        void (*arm)(cItem*);
        int framesToFire;
    } cases[] = {
        {"delayed destroy, 0.2 beyond the destroy delay", [](cItem* _item) { _item->scheduleDestroy(0.2f); }, 4},
        {"a second arming changes nothing, not even the delay",
         [](cItem* _item) {
             _item->scheduleDestroy(0.0f);
             _item->scheduleDestroy(1.0f);
         },
         3},
        {"delayed match of 0.25 twice, then the destroy delay",
         [](cItem* _item) {
             _item->match(0.25f);
             _item->match(0.25f);
         },
         7},
    };
    for (const auto& c : cases) {
        cItem* item = place(proto, 0, 0);
        c.arm(item);
        for (int f = 1; f < c.framesToFire; ++f) {
            frame(0.125f);
            ASSERT_EQ(cell(0, 0)->getItem(), item) << c.name << ": fired in frame " << f;
        }
        // One frame is still to come and the piece still holds its cell, yet isDestroyed is
        // already true: it tells that a destroy is armed, not that it has been carried out.
        EXPECT_TRUE(item->isDestroyed()) << c.name;
        frame(0.125f);
        EXPECT_EQ(cell(0, 0)->getItem(), nullptr) << c.name;
        // The piece is deleted by now, so the pointer serves as an address to look up and must not
        // be dereferenced.
        EXPECT_FALSE(viewLivesAt(item)) << c.name << ": deleted after the frame";
    }

    // Stops in between: 4 x 0.125 = 0.5 ends the pending match and arms the destroy, but the
    // destroy delay has not run, so the piece can still be asked for its state.
    cItem* item = place(proto, 0, 0);
    item->match(0.5f);
    frames(4, 0.125f);
    EXPECT_FALSE(item->isMatchPending());
    EXPECT_FLOAT_EQ(item->getMatchDelay(), 0.0f) << "the next hit starts from nothing";
    EXPECT_TRUE(item->isMatched());
    EXPECT_TRUE(item->isDestroyed());
}

// A loop that sleeps as long as a still piece lets it wakes for each of its timed
// states on time: the rest the piece tells ends by the next one due.
TEST_F(BoardItemTest, ALoopSleepingAsLongAsThePieceLetsItWakesForEachTimedState)
{
    host = std::make_unique<RecordingHost>();
    table->build(1, 1);
    cItem* proto = prototype("Blue");
    // The replacement case asks the host for colour 4 at level 1, so a prototype has to be
    // registered under that key.
    host->prototypes[{cBasicItem::COLOR_4, cBasicItem::LEVEL_1}] = prototype("Red");
    constexpr Float kFrame = 1.0f / 60.0f;
    const struct {
        const char* name;
        void (*arm)(cItem*);
        // Whether the state has fired, and when it falls due.
        bool (*fired)(cItem*, cCell*);
        Float due;
    } cases[] = {
        {"a delayed destroy, 0.2 beyond the destroy delay of 0.3", [](cItem* _item) { _item->scheduleDestroy(0.2f); },
         [](cItem* _item, cCell* _cell) { return _cell->getItem() != _item; }, 0.5f},
        {"a pending match of 0.5", [](cItem* _item) { _item->match(0.5f); },
         [](cItem* _item, cCell*) { return !_item->isMatchPending(); }, 0.5f},
        {"a delayed replacement of 0.4",
         [](cItem* _item) {
             _item->scheduleReplace(cBasicItem::COLOR_4, cBasicItem::LEVEL_1, cBasicItem::PRIZE_NONE,
                                    cBasicItem::BLOCK_FREE, 0.4f);
         },
         [](cItem* _item, cCell* _cell) { return _cell->getItem() != _item; }, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cItem* item = place(proto, 0, 0);
        frames(2, kFrame);
        // An idle piece allows a sleep far beyond the 0.5 s of the latest state. Arming therefore
        // has to shorten the rest; a piece that kept its old answer would be woken too late.
        ASSERT_GT(item->restFor(), 2.0f) << "left alone, the piece lets the loop sleep";
        c.arm(item);
        Float slept = 0.0f;
        // The limit ends the loop if a state never fires. A hundred frames of 1/60 s are about
        // 1.67 s, well past each due time even if the piece never lets the loop sleep.
        for (int f = 0; f < 100 && !c.fired(item, cell(0, 0)); ++f) {
            // A rest of zero means the piece wants the very next frame, so time then advances by
            // one ordinary frame instead of standing still.
            const Float rest = item->restFor();
            // The loop looks round at least once a second, whatever the views say.
            const Float step = rest > 0.0f ? std::min(rest, 1.0f) : kFrame;
            frame(step);
            slept += step;
        }
        // After a destroy or a replacement the piece may be deleted, so those two checks only
        // compare its address with the cell's item. The match check does read the piece, which is
        // still there because its destroy delay has only begun.
        ASSERT_TRUE(c.fired(item, cell(0, 0)));
        // One frame of lateness is allowed: a state due at 0.5 may be met by about 0.517, but not
        // by a full one-second sleep.
        EXPECT_LE(slept, c.due + kFrame + 1e-4f) << "the loop slept past the state";
        // The next case's piece stands on a cell of its own.
        if (cItem* left = dynamic_cast<cItem*>(cell(0, 0)->getItem()))
            left->release();
        // Lets the piece released just above be deleted before the next case places its own.
        frame(kFrame);
    }
}

TEST_F(BoardItemTest, DelayedReplacementFiresNextFrameAndIgnoresASecondArming)
{
    host = std::make_unique<RecordingHost>();
    table->build(1, 1);
    cItem* proto = prototype("Blue");
    host->prototypes[{cBasicItem::COLOR_4, cBasicItem::LEVEL_1}] = prototype("Red");
    cItem* item = place(proto, 0, 0);
    item->scheduleReplace(cBasicItem::COLOR_4, cBasicItem::LEVEL_1, cBasicItem::PRIZE_KEY, cBasicItem::BLOCK_FREE,
                          0.0f);
    // Neither the new colour nor the delay may replace the first arming: with 5.0 s in force,
    // nothing would happen in the single short frame below.
    item->scheduleReplace(cBasicItem::COLOR_5, cBasicItem::LEVEL_0, cBasicItem::PRIZE_NONE, cBasicItem::BLOCK_FREE,
                          5.0f);
    EXPECT_TRUE(item->isReleased());
    frame(0.02f);
    // The entry begins with colour 4 and level 1, those of the first arming. The new piece fills
    // the cell before the old one is reported as removed, so the old one's release finds another
    // item in the cell and must leave it there.
    EXPECT_EQ(host->log, (std::vector<std::string>{"fill 0,0 4120", "remove"}));
    ASSERT_EQ(host->filled.size(), 1u);
    EXPECT_EQ(cell(0, 0)->getItem(), host->filled[0]);
    EXPECT_EQ(host->filled[0]->getPrize(), cBasicItem::PRIZE_KEY);
    EXPECT_EQ(host->removed, (std::vector<cItem*>{item}));
    EXPECT_FALSE(viewLivesAt(item)) << "deleted after the frame of its release";
}

TEST_F(BoardItemTest, DestroyScoresLevelsUpOrLeavesTheFallDelayAbove)
{
    balance = std::make_unique<cBalance>();
    host = std::make_unique<RecordingHost>();
    host->calFallDelay = 0.125f;
    table->build(3, 2);
    cItem* red = prototype("Red");
    cItem* redTop = prototype("RedTop");
    // A multiplier of 2 triples the score, so the factor is one more than the multiplier. The
    // pieces further down set none and score a third of this.
    const ULong score = balance->getMatchScore(1, 0) * 3;

    // With the level-2 prototype: a new piece of the next level takes the cell.
    host->prototypes[{cBasicItem::COLOR_4, cBasicItem::LEVEL_2}] = redTop;
    // Column 2 is chosen because the fall delay grows with the column: in column 0 the product
    // would be 0 and could not be told from no delay at all.
    cItem* above = place(red, 2, 0);
    cItem* item = place(red, 2, 1);
    item->setLvlUp(1);
    item->setScoreMultiplier(2);
    item->destroy();
    // The text appears at the centre of the piece's cell: with cells of 60 units, column 2 and row
    // 1 give 30 + 120 = 150 and 30 + 60 = 90.
    const std::string text = "text 0 " + std::to_string(score) + " at 150,90";
    EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(score), text, "maximum 4",
                                                   "fill 2,1 4200", "remove"}));
    ASSERT_EQ(host->filled.size(), 1u);
    EXPECT_EQ(cell(2, 1)->getItem(), host->filled[0]);
    EXPECT_EQ(host->filled[0]->getLevel(), cBasicItem::LEVEL_2);
    EXPECT_FLOAT_EQ(above->getFallDelay(), 0.0f) << "a level-up leaves the column alone";
    // The piece may be deleted already or still await the end of the frame. It is asked for its
    // visibility only if it lives, and must then be hidden.
    EXPECT_FALSE(viewLivesAt(item) && item->isVisible());

    // Without it: the piece leaves and the one above waits its column's delay.
    host->filled[0]->release();
    // With no prototype for the next level, setLvlUp alone does not produce a new piece, and the
    // cell is left empty.
    host->prototypes.clear();
    host->log.clear();
    cItem* plain = place(red, 2, 1);
    plain->setLvlUp(1);
    plain->destroy();
    EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(score / 3), text.substr(0, 7)
                                                       + std::to_string(score / 3) + " at 150,90",
                                                   "remove"}));
    EXPECT_EQ(cell(2, 1)->getItem(), nullptr);
    EXPECT_FLOAT_EQ(above->getFallDelay(), 0.25f) << "column 2 times 0.125";

    // A matched piece is scored by the matcher; a piece without a cell scores
    // where it stands and has no cell to hand to a new level.
    host->log.clear();
    cItem* matched = place(red, 0, 1);
    matched->setMatched(true);
    matched->destroy();
    EXPECT_EQ(host->log, (std::vector<std::string>{"remove"}));

    // The next level's prototype is registered again, so that a missing "fill" entry can only come
    // from the missing cell.
    host->prototypes[{cBasicItem::COLOR_4, cBasicItem::LEVEL_2}] = redTop;
    host->log.clear();
    cItem* loose = red->clone();
    loose->setPositionBase(Vector2(7.0f, 9.0f));
    loose->setLvlUp(1);
    loose->destroy();
    EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(score / 3),
                                                   "text 0 " + std::to_string(score / 3) + " at 7,9", "remove"}));
    EXPECT_EQ(host->filled.size(), 1u);
    frame(0.02f);
}

TEST_F(BoardItemTest, ReleaseLeavesACellThatHoldsAnotherItem)
{
    host = std::make_unique<RecordingHost>();
    table->build(1, 1);
    cItem* proto = prototype("Blue");
    cItem* first = place(proto, 0, 0);
    cItem* second = place(proto, 0, 0);
    // The second piece has taken over the cell, yet the first still points to it. Release must
    // therefore check that the cell holds this very piece before emptying it.
    ASSERT_EQ(first->getCell(), cell(0, 0));
    first->release();
    EXPECT_EQ(cell(0, 0)->getItem(), second);
    EXPECT_EQ(first->getCell(), nullptr);
    EXPECT_EQ(host->removed, (std::vector<cItem*>{first}));
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isEnabled());
    first->release();
    EXPECT_EQ(host->removed.size(), 1u) << "a second release changes nothing";

    // A released piece still runs the rest of its frame and is gone after it.
    frame(0.02f);
    EXPECT_FALSE(viewLivesAt(first));
}

// The text is compared whole, so a field that is added, renamed or moved in _toString has to be
// changed in both strings here.
TEST_F(BoardItemTest, DebugTextListsTheGridStateThenTheItemsOwn)
{
    // Two rows leave an empty cell below the piece, which is why the first text says CanFall: 1.
    table->build(1, 2);
    cItem* item = place(prototype("Blue"), 0, 0);
    EXPECT_EQ(item->_toString(),
              "Clr: 3, Lvl: 0, Prz: 0, Blk: 0, Upg: 0, Multi: 0, M-ing: 0, M-ed: 0, Valid: 1, Auto-m: 1, Idle: 0, "
              "M-able: 0, I-able: 0, I-ed: 0, I-ing: 0, Busy: 0, D-ed: 0, Moving: 0, Shaking: 0, InertM-ing: 0, "
              "IncorM-ing: 0, R-ed: 0, A-ed: 0, CanFall: 1, LvlUp: 0, Task: 0");
    item->setLvlUp(2);
    item->setBusy(true);
    // The piece now belongs to the bottom cell and has a running task, which turns Moving and Task
    // to 1 and CanFall to 0 before any frame has passed.
    item->move(cell(0, 1));
    EXPECT_EQ(item->_toString(),
              "Clr: 3, Lvl: 0, Prz: 0, Blk: 0, Upg: 0, Multi: 0, M-ing: 0, M-ed: 0, Valid: 0, Auto-m: 1, Idle: 0, "
              "M-able: 0, I-able: 0, I-ed: 0, I-ing: 0, Busy: 1, D-ed: 0, Moving: 1, Shaking: 0, InertM-ing: 0, "
              "IncorM-ing: 0, R-ed: 0, A-ed: 0, CanFall: 0, LvlUp: 2, Task: 1");
}
