// The shipped piece prototypes: each colour's file loads with its face frames,
// its shadow picture, its leap and its rolling strips, and a piece made from it
// falls into an empty cell below on the shipped timings, rolls to its front and
// closes its eyes. The corner pieces (colour 0, levels 1 and 2) load as well.

#include "unit/Game/FakeDeviceResources.h"
#include "unit/Game/ItemFixture.h"

#include "Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"

#include "Common/cResizeSinusTask.h"

#include <filesystem>

using namespace Engine;
using namespace ItemTest;

namespace {

// Runs the real data files through ItemFixture's board, so the numbers expected below are values
// from those files and must be changed together with them.
class ItemDataTest : public ItemFixture {
protected:
    void putMoreData() override
    {
        // The base writes its own test files first. The copy below then adds the shipped folders,
        // replacing a file of the same name.
        ItemFixture::putMoreData();
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"game/board/items", "textures/board", "particles"}) {
            // Makes the missing parent folders too, which fs::copy would not do for a nested
            // target.
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        // Must exist before a test loads a prototype, since the shipped elements bring pictures
        // with them.
        textures = std::make_unique<HudTest::FakeDeviceResources>();
        balance = std::make_unique<cBalance>();
    }
    void TearDown() override
    {
        // The base goes first because it discards the root view with the pieces under it. The
        // textures those pieces show are released only afterwards.
        ItemFixture::TearDown();
        textures.reset();
    }
    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

} // namespace

TEST_F(ItemDataTest, EveryColourLoadsItsFaceShadowLeapAndRollingStrips)
{
    // One column for each colour, with an empty bottom row for the pieces to fall into.
    table->build(6, 2);
    for (int c = 0; c < 6; ++c) {
        // The file name is the colour digit followed by the level digit, so colour 3 at level 0 is
        // item30.xml.
        const std::string path = "game/board/items/item" + std::to_string(c) + "0.xml";
        // This local hides the fixture's root view, which is why the view is written as this->root
        // below.
        iXML* root = resources->getXML(path);
        ASSERT_NE(root, nullptr) << path;
        cRollingItem* proto = new cRollingItem(this->root);
        proto->loadXML(root);
        proto->hide();
        EXPECT_EQ(proto->cBasicItem::getColor(), cBasicItem::eItemColor(c)) << path;
        EXPECT_EQ(proto->getLevel(), cBasicItem::LEVEL_0) << path;
        // Four frames with one picture in the list: the frames are parts of a single strip, not
        // separate images.
        EXPECT_EQ(proto->getFaceState().state.getFramesCount(), 4u) << path;
        EXPECT_EQ(proto->getPictures().size(), 1u) << path << ": the face picture";
        EXPECT_FLOAT_EQ(proto->getFaceState().state.getAnimLength(), 1.0f) << path;
        EXPECT_EQ(proto->getShadow()->getPictures().size(), 1u) << path << ": the shadow picture";
        EXPECT_NE(proto->getLeapTask(), nullptr) << path;
        for (const cStoredState* strip : {&proto->getHorizontalFace(), &proto->getVerticalFace()}) {
            EXPECT_EQ(strip->state.getPictures().size(), 1u) << path;
            EXPECT_EQ(strip->state.getFramesCount(), 8u) << path;
        }
        EXPECT_FLOAT_EQ(proto->getDiameter(), 46.0f) << path;
        EXPECT_FLOAT_EQ(proto->getRestoreFrontTime(), 0.3f) << path;

        cRollingItem* piece = place(proto, UInt(c), 0);
        // Depths are spaced by 6 per colour with the shadow one below its piece: colour 0 gives 45
        // and 44, colour 5 gives 75 and 74.
        EXPECT_FLOAT_EQ(piece->getDeep(), 45.0f + 6.0f * Float(c)) << path;
        EXPECT_FLOAT_EQ(piece->getShadow()->getDeep(), 44.0f + 6.0f * Float(c)) << path;
    }
    // 90 frames of 1/60 are 1.5 seconds, which has to cover the fall, the 0.3 second roll to the
    // front and the closing of the eyes.
    for (int f = 0; f < 90; ++f)
        step(1.0f / 60.0f);
    for (UInt c = 0; c < 6; ++c) {
        ASSERT_NE(cell(c, 1)->getItem(), nullptr) << c;
        cItem* piece = static_cast<cItem*>(cell(c, 1)->getItem());
        // Compared without a tolerance: a landed piece must stand exactly on the centre, for
        // column 2 at (150, 90).
        EXPECT_EQ(piece->getPosition(), centre(c, 1)) << c;
        EXPECT_EQ(piece->getShadow()->getPosition(), centre(c, 1)) << c << ": the shadow follows";
        EXPECT_FALSE(piece->getEyesState()) << c << ": rolled to its front, the eyes closed again";
        // Four frames tell the face from the rolling strips, which have eight, so this shows that
        // the piece has switched back.
        EXPECT_EQ(piece->getFramesCount(), 4u) << c << ": the face";
        EXPECT_EQ(piece->getAnimFrame(), 0u) << c;
    }
}

TEST_F(ItemDataTest, TheCornerPiecesLoadAsColourZeroAtTheirLevels)
{
    // The loop gives item01.xml and item02.xml; level 0 of this colour is covered by the test
    // above.
    for (int level : {1, 2}) {
        const std::string path = "game/board/items/item0" + std::to_string(level) + ".xml";
        iXML* root = resources->getXML(path);
        ASSERT_NE(root, nullptr) << path;
        cRollingItem* proto = new cRollingItem(this->root);
        proto->loadXML(root);
        proto->hide();
        EXPECT_EQ(proto->cBasicItem::getColor(), cBasicItem::COLOR_0) << path;
        EXPECT_EQ(proto->getLevel(), cBasicItem::eItemLevel(level)) << path;
        EXPECT_EQ(proto->getPictures().size(), 1u) << path << ": the face picture";
        EXPECT_EQ(proto->getHorizontalFace().state.getFramesCount(), 8u) << path;
    }
}

TEST_F(ItemDataTest, TheSnakesLoadAsTheFirstLevelOfColoursFourAndFive)
{
    // Colour comes before level in the name: item51 is colour 5 at level 1, item41 colour 4 at
    // level 1.
    iXML* electroDoc = resources->getXML("game/board/items/item51.xml");
    iXML* fireDoc = resources->getXML("game/board/items/item41.xml");
    ASSERT_NE(electroDoc, nullptr);
    ASSERT_NE(fireDoc, nullptr);
    cElectroSnakeItem* electro = new cElectroSnakeItem(root);
    electro->loadXML(electroDoc);
    electro->hide();
    cFireSnakeItem* fire = new cFireSnakeItem(root);
    fire->loadXML(fireDoc);
    fire->hide();
    EXPECT_EQ(electro->cBasicItem::getColor(), cBasicItem::COLOR_5);
    EXPECT_EQ(electro->getLevel(), cBasicItem::LEVEL_1);
    EXPECT_FLOAT_EQ(electro->getCursorSpeed(), 1000.0f);
    EXPECT_EQ(fire->cBasicItem::getColor(), cBasicItem::COLOR_4);
    EXPECT_EQ(fire->getLevel(), cBasicItem::LEVEL_1);
    EXPECT_FLOAT_EQ(fire->getEatTime(), 0.3f);
    EXPECT_EQ(fire->getEatDirection(), 3);
}
