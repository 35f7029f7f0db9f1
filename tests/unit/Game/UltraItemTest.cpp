// The star piece: the joker's runs and the colours it collects, the upgraded
// piece's swap that is a match of its own, the hint it offers, and the comets
// that destroy every valid piece of the collected colours when it goes.

#include "unit/Game/SpecialItemFixture.h"

#include "Effects/cDynamicControl.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Items/Specials/ItemClassTable.h"
#include "Game/Board/Items/Specials/cUltraItem.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/Matches/cScoringHost.h"

#include "engine/Ui/cPyroEffect.h"

#include <algorithm>
#include <set>

using namespace Engine;
using namespace SpecialItemTest;

namespace {

using cComet = cDynamicControl<cPyroEffect>;
using COLORS = cUltraItem::COLORS;

// Fixture for boards written as rows of characters: a digit is a plain piece of that colour, 'U'
// the star piece without an upgrade (the joker) and 'V' the upgraded one. Each test plays on such
// a board and inspects flags, logged sounds and flying comets.
class UltraItemTest : public SpecialItemFixture {
protected:
    UltraItemTest()
    {
        document += "<UltraComete pyro_file=\"fx/spark.pyro\" LiveTime=\"0.6\"/>\n"
                    "<SimpleMatch1><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.6\"/></SimpleMatch1>\n"
                    "<SimpleMatch2><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.6\"/></SimpleMatch2>\n";
    }
    void putMoreData() override
    {
        SpecialItemFixture::putMoreData();
        putData("game/board/items/ultra.xml",
                "<?xml version=\"1.0\"?>\n<Items>\n"
                "  <Ultra ItemColor=\"1\" ItemLevel=\"2\" ItemMulticolor=\"1\" size=\"60,60\" deep=\"30\">"
                "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/></Ultra>\n"
                "</Items>\n");
        const char* sounds[][2] = {{"ready", "BonusGoldExpReady"}, {"goldexp", "BonusGoldExp"}};
        putPieceSounds(sounds, 140);
    }
    void SetUp() override
    {
        SpecialItemFixture::SetUp();
        // Built on the root view, so TearDown releases it before the base fixture is torn down.
        scoring = std::make_unique<RootHost>(root);
        // Registers the two prototypes under their letters, after which build() can place them
        // like the plain pieces.
        kinds['U'] = loaded(0);
        kinds['V'] = loaded(1);
    }
    void TearDown() override
    {
        scoring.reset();
        SpecialItemFixture::TearDown();
    }

    cUltraItem* loaded(UInt _upgrade)
    {
        auto* item = new cUltraItem(root);
        // The upgrade is set before the description is loaded; the same element serves both
        // variants.
        item->setUpgrade(_upgrade);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("game/board/items/ultra.xml")->get("Ultra", node));
        // The expectation above does not stop the function, so a missing element must not be
        // passed on as null.
        if (node)
            item->loadXML(node);
        // The prototype hangs on the same root as the board, so it is hidden.
        item->hide();
        return item;
    }
    // Gives null when the cell holds another kind of piece, which lets a test assert that the star
    // stands where the rows say.
    cUltraItem* ultra(UInt _col, UInt _row) { return dynamic_cast<cUltraItem*>(at(_col, _row)); }
    // Frames of the clock with the delayed sounds counted down.
    void run(int _frames, Float _dt = 0.02f)
    {
        for (int i = 0; i < _frames; ++i) {
            // The clock moves first and the sounds are counted down after it. At the default 0.02
            // a run of 25 frames covers half a second.
            frame(_dt);
            gameSounds->process();
        }
    }
    // The comets flying over the board (the registry keeps its prototype elsewhere).
    std::vector<cComet*> comets()
    {
        std::vector<cComet*> found;
        for (cPyroEffect* effect : cPyroEffect::getLiveEffects())
            if (cComet* comet = dynamic_cast<cComet*>(effect))
                if (comet->getParent() == root)
                    found.push_back(comet);
        return found;
    }
    Bool anyMatching()
    {
        for (cBasicCell* each : table->getCells())
            if (each->getItem() && each->getItem()->isMatching())
                return true;
        return false;
    }

    std::unique_ptr<RootHost> scoring;
};

} // namespace

TEST_F(UltraItemTest, TheJokerCompletesRunsOfAnyColourInBothAxesAndCollectsTheirColours)
{
    // Each string is a row from the top and each character a column. In 530/4U4/035 the joker has
    // 4 on both sides and 3 above and below: two runs of three that share it, hence five nodes and
    // not six. In 2U3 neither colour reaches three.
    const struct Case {
        const char* name;
        std::vector<std::string> rows;
        UInt col, row;
        Bool matches;
        UInt nodes;
        COLORS colors;
    } cases[] = {
        {"between two of one colour", {"2U2"}, 1, 0, true, 3, {cBasicItem::COLOR_2}},
        {"at the end of a column", {"U", "3", "3"}, 0, 0, true, 3, {cBasicItem::COLOR_3}},
        {"runs of two colours crossing in it", {"530", "4U4", "035"}, 1, 1, true, 5,
         {cBasicItem::COLOR_3, cBasicItem::COLOR_4}},
        {"a run along each axis", {"U22", "304", "350"}, 0, 0, true, 5, {cBasicItem::COLOR_2, cBasicItem::COLOR_3}},
        {"neighbours of two colours make no run", {"2U3"}, 1, 0, false, 0, {}},
        {"too short", {"U2"}, 0, 0, false, 0, {}},
    };
    for (const Case& c : cases) {
        build(c.rows);
        cUltraItem* joker = ultra(c.col, c.row);
        ASSERT_NE(joker, nullptr) << c.name;
        cBasicMatch match;
        EXPECT_EQ(joker->checkMatch(&match), c.matches) << c.name;
        // With null the search just answers, without gathering nodes. Asking again right after the
        // first search also shows that the first left the board as it was.
        EXPECT_EQ(joker->checkMatch(nullptr), c.matches) << c.name;
        EXPECT_EQ(match.getNodeCount(), c.nodes) << c.name;
        // During the search the joker stands in for its neighbours' colours, so its own must be
        // restored afterwards, whether or not a run was found.
        EXPECT_EQ(joker->cBasicItem::getColor(), cBasicItem::COLOR_1) << c.name << ": its own colour comes back";
        EXPECT_FALSE(anyMatching()) << c.name << ": the trial leaves no flags";
        if (c.matches) {
            // The colours are collected in the analysis and not in the search, so they can be
            // compared only after this call.
            match.analyze();
            EXPECT_EQ(joker->getCollectedColors(), c.colors) << c.name;
        }
    }
}

TEST_F(UltraItemTest, APlainRunPassesThroughTheJokerButNeverThroughAnUpgradedPiece)
{
    const struct Case {
        char kind;
        Bool plainMatches;
    } cases[] = {{'U', true}, {'V', false}};
    for (const Case& c : cases) {
        // 22U2 is one run of four through the joker. 22V2 falls apart into two pieces and one, and
        // neither part reaches three.
        build({std::string("22") + c.kind + "2"});
        cBasicMatch match;
        EXPECT_EQ(at(0, 0)->checkMatch(&match), c.plainMatches) << c.kind;
        EXPECT_EQ(match.getNodeCount(), c.plainMatches ? 4u : 0u) << c.kind;
        EXPECT_EQ(table->checkMatches(), c.plainMatches) << c.kind << ": a standing piece is no match by itself";
        EXPECT_EQ(ultra(2, 0)->cBasicItem::getColor(), cBasicItem::COLOR_1) << c.kind;
        EXPECT_FALSE(anyMatching()) << c.kind;
    }
}

TEST_F(UltraItemTest, AnUpgradedPieceSwappedEitherWayIsAMoveOfItsOwnCollectingThePartnersColour)
{
    for (const Bool ultraDrags : {true, false}) {
        build({"V2", "33"});
        cUltraItem* piece = ultra(0, 0);
        cItem* partner = at(1, 0);
        // Clears what building the board may have logged, so the entries and steps below belong to
        // the swap alone.
        board->log.clear();
        board->steps = 0;
        // The swap is tried from both ends because the piece either starts it or is told of it by
        // its partner; the outcome must be the same.
        const Bool started = ultraDrags ? piece->interchange(*partner) : partner->interchange(*piece);
        ASSERT_TRUE(started) << ultraDrags;
        // Keeps just the log entries that begin with "match", so other events in the log do not
        // disturb the comparison.
        const std::vector<std::string> matches = [&] {
            std::vector<std::string> found;
            for (const std::string& entry : board->log)
                if (entry.rfind("match", 0) == 0)
                    found.push_back(entry);
            return found;
        }();
        // The match consists of the star piece alone and is fixed on it. The partner lands above
        // the two 3s with its colour 2, makes no run and so is not part of it.
        EXPECT_EQ(matches, std::vector<std::string>{"match of 1 x1 fixed"}) << ultraDrags;
        EXPECT_EQ(board->steps, 1) << ultraDrags;
        EXPECT_EQ(piece->getCollectedColors(), COLORS{cBasicItem::COLOR_2}) << ultraDrags;
        // COLOR_ANY means that no swap is pending. A colour left behind would let the piece match
        // again without being moved.
        EXPECT_EQ(piece->getSwapColor(), cBasicItem::COLOR_ANY) << ultraDrags << ": spent with the swap";
        EXPECT_TRUE(piece->isMatched()) << ultraDrags;
        EXPECT_FALSE(partner->isMatched()) << ultraDrags << ": a partner without a run of its own stays";
        settle();
    }
}

TEST_F(UltraItemTest, AnUpgradedPieceNeverMatchesOnItsOwnOutsideASwap)
{
    // The colour of a swap the piece heard of only afterwards, or of a swap that
    // never started, must not make a match at the board's next pass.
    const struct Case {
        const char* name;
        void (*act)(cUltraItem& _piece, cItem& _partner);
    } cases[] = {
        {"told of the swap after its match search",
         [](cUltraItem& _p, cItem& _q) {
             // The initiator's half of the swap: it takes the piece's cell, so
             // that neither piece is left without one.
             cBasicCell* own = _p.getCell();
             // The piece's former cell was saved beforehand because this call gives the piece
             // another one. Cell and partner are then linked in both directions by hand.
             _p.interchangedBy(_q);
             _q.setCell(own);
             own->setItem(&_q);
         }},
        {"a swap with a locked neighbour",
         [](cUltraItem& _p, cItem& _q) {
             // A locked partner refuses the swap, so no colour may be remembered from the attempt.
             _q.setBlock(cBasicItem::BLOCK_LOCKED);
             EXPECT_FALSE(_p.interchange(_q));
         }},
        {"standing idle", [](cUltraItem&, cItem&) {}},
    };
    for (const Case& c : cases) {
        build({"V2"});
        cUltraItem* piece = ultra(0, 0);
        c.act(*piece, *at(1, 0));
        EXPECT_EQ(piece->getSwapColor(), cBasicItem::COLOR_ANY) << c.name;
        cBasicMatch match;
        EXPECT_FALSE(piece->checkMatch(&match)) << c.name;
        EXPECT_FALSE(piece->checkMatch(nullptr)) << c.name;
        EXPECT_EQ(match.getNodeCount(), 0u) << c.name;
        EXPECT_TRUE(piece->getCollectedColors().empty()) << c.name;
        // The whole board's pass has to agree with the piece's own search: nothing is matched.
        EXPECT_FALSE(table->processMatches()) << c.name;
        settle();
    }
}

TEST_F(UltraItemTest, TheHintOffersAnUpgradedPiecesSwapWithAnyFreeNeighbour)
{
    // U22 becomes 2U2 after the swap, which is a run; U23 becomes 2U3, which is not. The upgraded
    // piece needs no run, but asking for colour 3 fails even though its neighbour has that colour.
    const struct Case {
        const char* name;
        std::vector<std::string> rows;
        Bool lockNeighbour;
        cBasicItem::eItemColor filter;
        Bool found;
    } cases[] = {
        {"upgraded, a free neighbour", {"V3"}, false, cBasicItem::COLOR_ANY, true},
        {"upgraded, only a locked neighbour", {"V3"}, true, cBasicItem::COLOR_ANY, false},
        {"upgraded, another colour asked for", {"V3"}, false, cBasicItem::COLOR_3, false},
        {"the joker, a swap that makes a run", {"U22"}, false, cBasicItem::COLOR_ANY, true},
        {"the joker, no run after any swap", {"U23"}, false, cBasicItem::COLOR_ANY, false},
    };
    for (const Case& c : cases) {
        build(c.rows);
        if (c.lockNeighbour)
            at(1, 0)->setBlock(cBasicItem::BLOCK_LOCKED);
        cBasicItem::sPossibleMove move;
        // The colour is an input that restricts the search; `first` and `second` are its results
        // and are compared only when a move was found.
        move.color = c.filter;
        EXPECT_EQ(at(0, 0)->findPossibleMatch(move), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(move.first, at(0, 0)) << c.name;
            EXPECT_EQ(move.second, at(1, 0)) << c.name;
        }
        // The search tries the swap for real, so the piece has to be put back and no flags may
        // remain.
        EXPECT_EQ(at(0, 0)->cBasicItem::getColor(), cBasicItem::COLOR_1) << c.name << ": back in its cell";
        EXPECT_FALSE(anyMatching()) << c.name;
    }
}

TEST_F(UltraItemTest, CometsDestroyEveryValidPieceOfEachCollectedColourButNeverThePieceItself)
{
    for (const Bool effects : {true, false}) {
        cEffectsManager::getInstance()->setEnabled(effects);
        build({"U221", "2213"});
        cUltraItem* piece = ultra(0, 0);
        // Colour 1 is the piece's own: it is never its own target.
        cBasicMatch match;
        // The match is put together by hand to collect exactly colours 1 and 2: the plain pieces
        // at (3,0) and (1,0) supply them.
        match.addNode(piece);
        match.addNode(at(3, 0));
        match.addNode(at(1, 0));
        // Called directly on the piece, which collects the colours without matching the board.
        piece->matchAnalyze(&match);
        ASSERT_EQ(piece->getCollectedColors(), (COLORS{cBasicItem::COLOR_1, cBasicItem::COLOR_2}));
        // Two pieces of colour 2 are made invalid, one by each flag, so that both must be passed
        // over. The third spared piece, at (3,1), has colour 3, which was not collected.
        at(2, 0)->setMatching(true);
        at(0, 1)->setMatched(true);
        piece->setScoreMultiplier(2);
        const std::vector<cItem*> targets = {at(3, 0), at(2, 1), at(1, 0), at(1, 1)};
        const std::vector<cItem*> spared = {at(2, 0), at(0, 1), at(3, 1)};
        silence();
        // Reading the log also empties it, so this call drops earlier sounds and the later ones
        // report just what is new.
        heard();
        piece->destroy();

        // Sets are compared because the order in which the comets are made does not matter.
        // Coordinates are cut to whole numbers on both sides alike.
        std::set<std::pair<Int, Int>> aims, expected;
        for (cComet* comet : comets())
            aims.insert({Int(comet->getTarget().x), Int(comet->getTarget().y)});
        for (cItem* target : targets) {
            EXPECT_TRUE(target->isDestroyed()) << effects;
            EXPECT_EQ(target->getScoreMultiplier(), 2) << effects << ": the chain depth goes on";
            expected.insert({Int(target->getPosition().x), Int(target->getPosition().y)});
        }
        for (cItem* other : spared)
            EXPECT_FALSE(other->isDestroyed()) << effects;
        // One comet for each of the four targets, or none with effects off. The targets are
        // destroyed either way, and the timing checked below is the same.
        EXPECT_EQ(comets().size(), effects ? 4u : 0u);
        if (effects) {
            EXPECT_EQ(aims, expected);
        }
        run(1);
        EXPECT_EQ(heard(), std::vector<std::string>{"ready"}) << effects << ": the bursts wait for the comets";
        // Together with the first frame this reaches 0.52 seconds, by which time the bursts have
        // begun to sound.
        run(25);
        const std::vector<std::string> later = heard();
        EXPECT_FALSE(later.empty()) << effects;
        EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](const std::string& s) { return s == "goldexp"; }));
        // Cleared at 0.52 seconds, so a target removed before that would fail the check. The
        // removals must fall within the next 0.6 seconds.
        board->removed.clear();
        run(30);
        for (cItem* target : targets)
            EXPECT_NE(std::find(board->removed.begin(), board->removed.end(), target), board->removed.end())
                << effects << ": gone once the comet arrived";
    }
    // The manager is shared beyond this test and the last pass switched effects off, so they are
    // switched on again.
    cEffectsManager::getInstance()->setEnabled(true);
}

TEST_F(UltraItemTest, WithNoCollectedColourOnlyTheReadySoundPlays)
{
    build({"U2", "11"});
    silence();
    heard();
    // Destroyed without a match, so no colours were collected. The neighbours include a piece of
    // colour 1, the star's own colour, and even that one is spared.
    ultra(0, 0)->destroy();
    run(1);
    EXPECT_EQ(heard(), std::vector<std::string>{"ready"});
    EXPECT_TRUE(comets().empty());
    // 0.8 seconds, well past the 0.52 by which the bursts are heard in the test above, so silence
    // here means that none are coming.
    run(40);
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(at(1, 0)->isDestroyed());
    EXPECT_FALSE(at(0, 1)->isDestroyed());
}

TEST_F(UltraItemTest, TheColourOneTopLevelPrototypeIsTheStarPieceAndItsCopyKeepsItsColours)
{
    cItem* made = makeItemPrototype(root, cBasicItem::COLOR_1, cBasicItem::LEVEL_2);
    EXPECT_NE(dynamic_cast<cUltraItem*>(made), nullptr);

    build({"V2"});
    ASSERT_TRUE(ultra(0, 0)->interchange(*at(1, 0)));
    // The swap moved the star to (1,0), so it is copied from there, after it has collected colour
    // 2.
    cUltraItem* copy = ultra(1, 0)->clone();
    EXPECT_EQ(copy->getCollectedColors(), COLORS{cBasicItem::COLOR_2});
    EXPECT_EQ(copy->getUpgrade(), 1u);
    // The single-piece match of a swap is not a plain run, and the copy reports it the same way.
    EXPECT_FALSE(copy->hasPlainRun());
    // The copy belongs to the test and is given up before the board settles.
    discard(copy);
    settle();
}
