// The shipped blocker and prize files: each loads into the class the board
// builds from it, with its pictures, its lives and its prize frames, and every
// picture they and the flying key name is shipped.

#include "unit/Game/BlockerFixture.h"
#include "unit/Game/FakeDeviceResources.h"

#include "Common/cResizeSinusTask.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Game/Board/Effects/cKeyEffect.h"
#include "Game/Board/Items/Prizes/cKeyPrize.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/util/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace ItemTest;

namespace {

namespace fs = std::filesystem;

// Joins the blocker board with the shipped documents: the items come from shipped files, while lay
// and the cells come from the fixture.
class BlockerDataTest : public BlockerFixture {
protected:
    void putMoreData() override
    {
        // The base writes first, so its small test files give way to shipped ones of the same
        // name.
        BlockerFixture::putMoreData();
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"game/board/items", "textures/board", "textures/effects", "particles"}) {
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        // copy_file makes no folders, so this relies on the base having created the effects folder
        // already. Overwriting matters: the effects asked of the registry below have to be the
        // shipped ones.
        fs::copy_file(shipped / "effects/effects.xml", data / "effects/effects.xml",
                      fs::copy_options::overwrite_existing);
    }
    void SetUp() override
    {
        BlockerFixture::SetUp();
        // Released after the base's TearDown below, so views still on the board can let go of
        // their pictures.
        textures = std::make_unique<HudTest::FakeDeviceResources>();
    }
    void TearDown() override
    {
        BlockerFixture::TearDown();
        textures.reset();
    }

    // The counterpart of blocker in the fixture, but for a whole document instead of one element.
    // If the file is missing the failure names the path and an unloaded item comes back, so the
    // test goes on without a null pointer.
    template <class T>
    T* loaded(const std::string& _path)
    {
        iXML* node = resources->getXML(_path);
        EXPECT_NE(node, nullptr) << _path;
        T* item = new T(root);
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }
    // The file number is the colour followed by level 0, so colour 5 reads item50.xml.
    cRollingItem* piece(UInt _color)
    {
        return loaded<cRollingItem>("game/board/items/item" + std::to_string(_color) + "0.xml");
    }

    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

TEST_F(BlockerDataTest, TheCageLoadsWithItsPictureFlareAndLeap)
{
    cLockedItem* lock = loaded<cLockedItem>("game/board/items/blockers/blocker1.xml");
    EXPECT_EQ(lock->getCage()->getPictures().size(), 1u);
    // Fatal, because the flare is dereferenced both here and on the laid piece.
    ASSERT_NE(lock->getFlare(), nullptr);
    EXPECT_EQ(lock->getFlare()->getPictures().size(), 1u) << "the mask";
    EXPECT_NE(lock->getItemLeap(), nullptr);

    // lay builds a new piece from the lock and the plain piece. The depths below are those of the
    // combined piece on its cell, not those of the loaded prototype.
    cLockedItem* item = lay(lock, piece(5), cBasicItem::BLOCK_LOCKED, 1, 1);
    EXPECT_FLOAT_EQ(item->getDeep(), 75.0f) << "45 + 6 x colour 5";
    // The cage lies 3 above its piece, 75 + 3, and the flare has to come above the cage again or
    // the cage would cover it.
    EXPECT_FLOAT_EQ(item->getCage()->getDeep(), 78.0f);
    EXPECT_GT(item->getFlare()->getDeep(), item->getCage()->getDeep());
    EXPECT_EQ(item->getCage()->getPosition(), centre(1, 1));
}

TEST_F(BlockerDataTest, TheLianasShowOneFramePerLife)
{
    // Kind is both the number of the blocker file and the value of the block: kind 2 has one life
    // and kind 3 has two.
    for (UInt kind : {2u, 3u}) {
        SCOPED_TRACE(kind);
        cCagedItem* liana = loaded<cCagedItem>("game/board/items/blockers/blocker" + std::to_string(kind) + ".xml");
        EXPECT_EQ(liana->getLife(), kind - 1);
        // The casts bring both layers to one pointer type, which the braced list needs.
        for (cControl* layer : {static_cast<cControl*>(liana->getFront()), static_cast<cControl*>(liana->getBack())}) {
            EXPECT_EQ(layer->getPictures().size(), 1u);
            EXPECT_EQ(layer->getFramesCount(), kind - 1);
            // The frame counts from 0, so kind 3 with its two lives starts on frame 1, the last of
            // its two frames.
            EXPECT_EQ(layer->getAnimFrame(), kind - 2) << "frame life - 1";
        }
        // Kind 2 goes to column 1 and kind 3 to column 2, so the two pieces do not share a cell of
        // the 3 by 3 board.
        cCagedItem* item = lay(liana, piece(kind), cBasicItem::eItemBlock(kind), kind - 1, 0);
        // The piece lies between its two layers, one 3 above it and one 3 below.
        EXPECT_FLOAT_EQ(item->getFront()->getDeep(), item->getDeep() + 3.0f);
        EXPECT_FLOAT_EQ(item->getBack()->getDeep(), item->getDeep() - 3.0f);
    }
}

TEST_F(BlockerDataTest, TheStoneIsAPieceOfItsOwnWithoutEyes)
{
    cInformalItem* stone = loaded<cInformalItem>("game/board/items/blockers/blocker4.xml");
    // The face is a single still frame, while the two roll strips have eight.
    EXPECT_EQ(stone->getFaceState().state.getPictures().size(), 1u);
    EXPECT_EQ(stone->getFaceState().state.getFramesCount(), 1u);
    // Taken by address so that the two strips can be walked in a list without being copied.
    for (const cStoredState* strip : {&stone->getHorizontalFace(), &stone->getVerticalFace()}) {
        EXPECT_EQ(strip->state.getPictures().size(), 1u);
        EXPECT_EQ(strip->state.getFramesCount(), 8u);
    }
    EXPECT_EQ(stone->getShadow()->getPictures().size(), 1u);
    EXPECT_NE(stone->getLeapTask(), nullptr);
}

// Pieces fall in from above the board and are drawn only inside its mask: what a
// blocker lays over a piece must be clipped the same way, or an empty cage or
// liana floats above the board while its piece is still hidden.
TEST_F(BlockerDataTest, WhatABlockerDrawsIsClippedToTheBoardAsItsPieceIs)
{
    // One bit of the render type. It is tested with a bitwise and, so the other flags a view
    // carries do not matter.
    const UInt kMaskTest = 8;
    // Laid first and then tested, so the flag has to survive the construction from blocker and
    // piece and not merely be set when the document loads.
    cLockedItem* lock = lay(loaded<cLockedItem>("game/board/items/blockers/blocker1.xml"), piece(1),
                            cBasicItem::BLOCK_LOCKED, 1, 1);
    EXPECT_TRUE(lock->getCage()->getRenderType() & kMaskTest) << "the cage";
    for (UInt kind : {2u, 3u}) {
        SCOPED_TRACE(kind);
        cCagedItem* liana = lay(loaded<cCagedItem>("game/board/items/blockers/blocker" + std::to_string(kind) + ".xml"),
                                piece(kind), cBasicItem::eItemBlock(kind), kind - 1, 0);
        EXPECT_TRUE(liana->getFront()->getRenderType() & kMaskTest) << "the lianas in front";
        EXPECT_TRUE(liana->getBack()->getRenderType() & kMaskTest) << "the lianas behind";
    }
    // The stone is a whole piece and is laid over nothing, so the loaded item is tested as it is.
    cInformalItem* stone = loaded<cInformalItem>("game/board/items/blockers/blocker4.xml");
    EXPECT_TRUE(stone->getRenderType() & kMaskTest) << "the stone";
    EXPECT_TRUE(stone->getShadow()->getRenderType() & kMaskTest) << "the stone's shadow";
}

TEST_F(BlockerDataTest, PrizesRideOnTheRollWithAGroupPerLook)
{
    // The crystal's own class comes with its flight; its frames are those of any prize.
    cPrize* crystal = loaded<cPrize>("game/board/items/prizes/prize1.xml");
    // Loaded through its own class and then handled as a cPrize, so both prizes pass through the
    // same steps below.
    cPrize* key = loaded<cKeyPrize>("game/board/items/prizes/prize2.xml");
    for (cPrize* prize : {crystal, key}) {
        EXPECT_EQ(prize->getPictures().size(), 1u);
        // The looks are tried on a clone, which leaves the loaded prize in its first state. The
        // clone belongs to the test and is deleted at the end of the loop.
        cPrize* copy = prize->clone();
        EXPECT_TRUE(copy->isEnabled()) << "a prize on the board steps its pulse";
        copy->setPosition(Vector2(100.0f, 100.0f));
        copy->makeFace();
        copy->setAnimFrame(3);
        EXPECT_TRUE(copy->getEffVisible());
        // The resting corner, 14 to one side and 14 in y. It is kept because the roll checks below
        // measure against it.
        const Vector2 corner = copy->getEffOffset();
        EXPECT_EQ(std::fabs(corner.x), 14.0f);
        EXPECT_EQ(corner.y, 14.0f);
        // Rolling one way the prize travels with the strip and hides on the far side.
        copy->makeHorizontal();
        // Counts the frames of the eight in which the prize is out of sight. It must be one, two
        // or three: none would mean it shows through the far side, and four or more that it is
        // gone for half the roll.
        int hidden = 0;
        for (UInt frame = 0; frame < 8; ++frame) {
            copy->setAnimFrame(frame);
            // In a horizontal roll the offset in y must stay put through all eight frames.
            EXPECT_EQ(copy->getEffOffset().y, 14.0f) << frame;
            hidden += copy->getEffVisible() ? 0 : 1;
        }
        EXPECT_GT(hidden, 0);
        EXPECT_LT(hidden, 4);
        copy->makeVertical();
        copy->setAnimFrame(1);
        // In the vertical roll it is the other way round: x keeps its corner and y has moved from
        // 14 to 21.5 by frame 1.
        EXPECT_EQ(copy->getEffOffset(), Vector2(corner.x, 21.5f));
        delete copy;
    }
    EXPECT_LT(crystal->getEffOffset().x, 0.0f) << "the crystal and the key take different corners";
}

TEST_F(BlockerDataTest, TheFlyingKeyHasItsPictureTrailAndPace)
{
    cKeyEffect* key = registry->createEffect<cKeyEffect>("FlyKey");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getPictures().size(), 1u);
    EXPECT_EQ(key->getTrail()->getPyroFile(), "particles/trail.pyro");
    // The pace may be given as a speed or as a time. The sum asks that at least one of them is
    // set, without saying which.
    EXPECT_GT(key->getMoveSpeed() + key->getMoveTime(), 0.0f);
    // The key is larger in the middle of its flight than at its base size.
    EXPECT_GT(key->getMiddleSize().x, key->getBaseSize().x);
    discard(key);
}

TEST_F(BlockerDataTest, EveryPictureTheyNameIsShipped)
{
    // Reads the shipped folder directly and as plain text, so names are checked even where no
    // class loads them.
    const fs::path shipped(SHIPPED_DATA_DIR);
    std::vector<std::string> documents = {"effects/effects.xml"};
    for (int kind = 1; kind <= 4; ++kind)
        documents.push_back("game/board/items/blockers/blocker" + std::to_string(kind) + ".xml");
    for (int kind = 1; kind <= 2; ++kind)
        documents.push_back("game/board/items/prizes/prize" + std::to_string(kind) + ".xml");
    // Takes what follows Picture or pyro_file up to a quote or a colon, so a value like a/b.png:3
    // gives a/b.png. The name is not anchored on its left, so longer attribute names that end in
    // Picture are found as well.
    const std::regex picture("(?:Picture|pyro_file)=\"([^\":]+)");
    int named = 0;
    for (const std::string& document : documents) {
        std::ifstream in(shipped / document);
        ASSERT_TRUE(in) << document;
        std::ostringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        // The count goes up in the loop header, so a picture that is missing counts as named too,
        // and one run lists all the missing ones.
        for (std::sregex_iterator it(body.begin(), body.end(), picture), end; it != end; ++it, ++named)
            EXPECT_TRUE(fs::exists(shipped / (*it)[1].str())) << document << ": " << (*it)[1].str();
    }
    // Without this the test would also pass if the expression matched nothing at all.
    EXPECT_GT(named, 20);
}

} // namespace
