/*
 * Gives tests electro and fire snakes made from test data of their own. The constructor adds the
 * effect entries, putMoreData writes the snake pieces and a sound map, and SetUp then loads one
 * prototype of each snake into kinds, where the row builder finds it by letter. A test lays out
 * its board with grid, draws with dragTo and finishes with releaseAndSettle. The snakes' cursor is
 * static state of cSnakeItem that outlives a single board, so it is forgotten both before and
 * after a test.
 */
#pragma once
// Snakes on the headless board of the special pieces: the snake prototypes
// read from a document of the test's own, the snake's sounds and effects, and
// cells that answer the cursor over their whole square.

#include "unit/Game/SpecialItemFixture.h"

#include "Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"

#include <string>
#include <vector>

namespace SnakeTest {

using namespace Engine;
using ItemTest::centre;

class SnakeFixture : public SpecialItemTest::SpecialItemFixture {
protected:
    SnakeFixture()
    {
        // Added in the constructor, so the entries are in the document before any SetUp runs.
        document += "<ElectroSnakeCursor pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/>\n"
                    "<ElectroSnakeTail pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/>\n"
                    "<ElectroSnakeTailBridge pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/>\n"
                    "<DragonStart pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/>\n"
                    "<DragonTail pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/>\n"
                    "<DragonTailBack pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/>\n"
                    "<DragonTailBridge pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/>\n";
    }
    void putMoreData() override
    {
        // The base goes first because it writes sounds/gamesounds.xml too, and the snakes' map
        // below has to be the one written last.
        SpecialItemFixture::putMoreData();
        // Slow and Stuck hold edge values (cursor speed 0, eating time 0, direction 9). SetUp does
        // not load them; a test gets them by tag through snakePrototype.
        putData("game/board/items/snakes.xml",
                "<?xml version=\"1.0\"?>\n<Items>\n"
                "  <Electro ItemColor=\"5\" ItemLevel=\"1\" size=\"60,60\" deep=\"30\" diameter=\"46\""
                " CursorSpeed=\"600\">"
                "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/>"
                "<Horizontal size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/>"
                "<Vertical size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/></Electro>\n"
                "  <Slow ItemColor=\"5\" ItemLevel=\"1\" CursorSpeed=\"0\"/>\n"
                "  <Dragon ItemColor=\"4\" ItemLevel=\"1\" size=\"60,60\" deep=\"30\" diameter=\"46\""
                " EatTime=\"0.2\" InitEatDirection=\"3\">"
                "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/>"
                "<Horizontal size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/>"
                "<Vertical size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/>"
                "<Eating size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/></Dragon>\n"
                "  <Stuck ItemColor=\"4\" ItemLevel=\"1\" EatTime=\"0\" InitEatDirection=\"9\"/>\n"
                "</Items>\n");
        // A sound is recognised by its length, so no two may share one: hum gets 140 and explosion
        // 141.
        UInt length = 140;
        for (const char* stem : {"hum", "explosion"}) {
            putData(std::string("sounds/") + stem + ".wav", SoundTest::wavFile(1, 8000, 8, length));
            labels[length++] = stem;
        }
        // Both explosion entries name the same file, so a test hears "explosion" for either of
        // them.
        putData("sounds/gamesounds.xml", "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                                         "  <ItemCantMove>sounds/cantmove.wav</ItemCantMove>\n"
                                         "  <LightningDraging>sounds/hum.wav</LightningDraging>\n"
                                         "  <LightningExplode>sounds/explosion.wav</LightningExplode>\n"
                                         "  <BonusRedDragonExplode>sounds/explosion.wav</BonusRedDragonExplode>\n"
                                         "</GameSounds>\n");
    }
    void SetUp() override
    {
        SpecialItemFixture::SetUp();
        cSnakeItem::forgetCursor();
        kinds['e'] = snakePrototype<cElectroSnakeItem>("Electro");
        kinds['d'] = snakePrototype<cFireSnakeItem>("Dragon");
    }
    void TearDown() override
    {
        // Done while the board and the cursor logic still exist; the base then takes them down.
        cSnakeItem::forgetCursor();
        SpecialItemFixture::TearDown();
    }

    template <class T>
    T* snakePrototype(const char* _tag)
    {
        // A missing tag leaves node null: the test is marked as failed, but the item is still
        // returned, without data, so SetUp can go on.
        T* item = new T(root);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("game/board/items/snakes.xml")->get(_tag, node)) << _tag;
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }
    // The grid, with cells the size of their square so that the cursor finds them.
    void grid(const std::vector<std::string>& _rows)
    {
        build(_rows);
        for (cBasicCell* each : table->getCells())
            ItemTest::BoardTable::cellAt(each)->setSize(Vector2(60.0f, 60.0f));
    }
    // The cursor goes to the cell and the frames pass until the spark settles.
    void dragTo(UInt _col, UInt _row)
    {
        // pointAt already passes one frame; the loop adds 20 steps of 0.02, another 0.4 seconds.
        pointAt(centre(_col, _row));
        for (int i = 0; i < 20; ++i)
            step(0.02f);
    }
    void releaseAndSettle()
    {
        releaseButton();
        for (int i = 0; i < 20; ++i)
            step(0.02f);
    }
};

} // namespace SnakeTest
