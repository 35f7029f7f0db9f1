// The shipped bomb and lightning pieces: their documents load into their
// classes with the layers and keys they name, and every pattern list of the
// matcher's document holds an entry for each upgrade its piece can reach.

#include "unit/Game/FakeDeviceResources.h"
#include "unit/Game/ItemFixture.h"

#include "Game/Board/Items/Specials/cBombItem.h"
#include "Game/Board/Items/Specials/cLightningItem.h"
#include "Game/Board/cBoardPatterns.h"

#include <filesystem>

using namespace Engine;
using namespace ItemTest;

namespace {

// Runs the item fixture over copies of the shipped folders, so these tests fail when a shipped
// document and the class that reads it drift apart.
class BlastDataTest : public ItemFixture {
protected:
    void putMoreData() override
    {
        // The base writes its test files first and the copy below overwrites, so where both have a
        // file of the same name the shipped one wins.
        ItemFixture::putMoreData();
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"game/board", "textures/board", "particles"}) {
            // The recursive copy makes the target folder but not its missing parents, so the
            // nested paths are created beforehand.
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        // Set up after the base and released after the base's TearDown, so the views that go down
        // with the base still have their device resources.
        textures = std::make_unique<HudTest::FakeDeviceResources>();
        // Read by the pattern test, which asks it for the top upgrade of each piece.
        balance = std::make_unique<cBalance>();
    }
    void TearDown() override
    {
        ItemFixture::TearDown();
        textures.reset();
    }
    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

} // namespace

TEST_F(BlastDataTest, TheBombLoadsItsEyesAndWickWithAGroupPerFace)
{
    iXML* document = resources->getXML("game/board/items/item42.xml");
    ASSERT_NE(document, nullptr);
    auto* bomb = new cBombItem(root);
    bomb->loadXML(document);
    bomb->hide();
    // The qualified call reads the colour as cBasicItem keeps it and passes by any override. The 4
    // and the 2 in item42 are this colour and this level.
    EXPECT_EQ(bomb->cBasicItem::getColor(), cBasicItem::COLOR_4);
    EXPECT_EQ(bomb->getLevel(), cBasicItem::LEVEL_2);
    EXPECT_FLOAT_EQ(bomb->getExplosionWaveTime(), 0.05f);
    for (cBombItem::cLayer* layer : {bomb->getLeftEye(), bomb->getRightEye(), bomb->getWick()}) {
        // A fatal check, because the lines below dereference the layer.
        ASSERT_NE(layer, nullptr);
        EXPECT_FALSE(layer->getPyroFile().empty());
        EXPECT_TRUE(std::filesystem::exists(data / layer->getPyroFile())) << layer->getPyroFile();
        // Fatal as well: with the wrong number of groups the frame counts below would say little.
        ASSERT_EQ(layer->getGroups().size(), 2u);
        for (const auto& group : layer->getGroups())
            EXPECT_EQ(group.size(), 8u) << "a frame for each frame of the roll strips";
    }
    table->build(1, 1);
    // The wick is checked on the piece that place returns for the cell, while the loaded one stays
    // hidden as its prototype.
    cBombItem* copy = place(bomb, 0, 0);
    EXPECT_TRUE(copy->getWick()->isStarted());
}

TEST_F(BlastDataTest, TheLightningPieceStrikesItsRow)
{
    iXML* document = resources->getXML("game/board/items/item52.xml");
    ASSERT_NE(document, nullptr);
    auto* lightning = new cLightningItem(root);
    lightning->loadXML(document);
    lightning->hide();
    EXPECT_EQ(lightning->cBasicItem::getColor(), cBasicItem::COLOR_5);
    EXPECT_EQ(lightning->getLevel(), cBasicItem::LEVEL_2);
    // The flag tells a row strike from a column strike, so false here is what makes item52 a row
    // piece.
    EXPECT_FALSE(lightning->isPerpendicularBolt());
}

TEST_F(BlastDataTest, EveryPatternListCoversTheTopUpgradeOfItsPiece)
{
    iXML* special = nullptr;
    ASSERT_TRUE(resources->getXML("game/board/matches.xml")->get("SpecMatches", special));
    // Pairs a pattern list with the colour and level of its piece; {"BombPatterns", 4, 2} is the
    // piece loaded from item42 above.
    const struct List {
        const char* tag;
        UInt color;
        UInt level;
    } lists[] = {{"BombPatterns", 4, 2}, {"FrogPatterns", 2, 1}, {"ExtinguisherPatterns", 3, 2}};
    for (const List& list : lists) {
        iXML* node = nullptr;
        // A missing list ends the test here, since loadXML below needs the node it would have set.
        ASSERT_TRUE(special->get(list.tag, node)) << list.tag;
        cBoardPatterns patterns;
        patterns.loadXML(node);
        // Upgrades count from 0, so the list must be longer than the top upgrade: a piece that
        // reaches upgrade 2 needs at least 3 entries. The check is not fatal, so one run reports
        // all the short lists.
        EXPECT_GT(patterns.getCount(), UInt(balance->getMaxUpgrade(list.color, list.level))) << list.tag;
    }
}
