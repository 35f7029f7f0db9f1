/*
 * Puts blockers on a 3 by 3 board without the shipped data. The constructor and putMoreData
 * provide the effect elements, the blocker document and the sounds, and SetUp adds a balance, a
 * recording host and the table. A test then takes a prototype from blocker and hands it with a
 * plain piece to lay, which builds the combined piece and links it to a cell. Afterwards it
 * compares the journal with the lines that scoreLine and the sound labels lead it to expect.
 */
#pragma once
// Blockers on the headless board of the item tests: their prototypes read from
// a document of blocker elements, the plain pieces they are laid over, the
// blocker sounds in the journal and the blocker effects in the registry.

#include "unit/Game/ItemFixture.h"

#include "Game/Board/Items/cCagedItem.h"
#include "Game/Board/Items/cInformalItem.h"
#include "Game/Board/Items/cLockedItem.h"

namespace ItemTest {

class BlockerFixture : public ItemFixture {
protected:
    // Runs before SetUp, so the two effects are part of the document by the time the base uses it.
    BlockerFixture()
    {
        document += "<MatchCage pyro_file=\"fx/spark.pyro\" LiveTime=\"1\"/>\n"
                    "<MatchLiana pyro_file=\"fx/spark.pyro\" LiveTime=\"1\"/>\n";
    }
    void putMoreData() override
    {
        ItemFixture::putMoreData();
        // The elements come in full and reduced forms: BareLock leaves out the flare and the leap,
        // Liana2 the leap, and Lifeless the life attribute and the back layer, so tests can reach
        // the branches for absent parts.
        putData("game/board/items/blockers.xml",
                "<?xml version=\"1.0\"?>\n<Blockers>\n"
                "  <Lock UnlockDelay=\"0.5\" FrontDeepOffset=\"4\">\n"
                "    <Cage size=\"60,60\"/>\n"
                "    <Flare size=\"60,60\" deep=\"4\"><Flare size=\"20,60\" deep=\"5\"/></Flare>\n"
                "    <ItemLeap Amplitude=\"0.1\" Level=\"1\" Tetta=\"4\" Time=\"0.25\"/>\n"
                "  </Lock>\n"
                "  <BareLock><Cage size=\"60,60\"/></BareLock>\n"
                "  <Liana2 life=\"1\"><Front frames_count=\"1\"/><Back frames_count=\"1\"/></Liana2>\n"
                "  <Liana3 life=\"2\">\n"
                "    <Front frames_count=\"2\" anim_columns=\"2\"/><Back frames_count=\"2\" anim_columns=\"2\"/>\n"
                "    <ItemLeap Amplitude=\"0.1\" Level=\"1\" Tetta=\"4\" Time=\"0.25\"/>\n"
                "  </Liana3>\n"
                "  <Lifeless><Front frames_count=\"2\"/></Lifeless>\n"
                "  <Informal ItemColor=\"1\" diameter=\"2\">\n"
                "    <Face frames_count=\"4\" anim_columns=\"4\"/>\n"
                "  </Informal>\n"
                "</Blockers>\n");
        // Each sound gets a length of its own, which serves as its key in labels: CageUnlock 200,
        // LianaDamage 201, and so on to MatchingKey 205.
        UInt length = 200;
        const char* sounds[] = {"CageUnlock", "LianaDamage", "LianaDestroy", "BreakInformal", "ItemCantMove", "MatchingKey"};
        std::string list = "<?xml version=\"1.0\"?>\n<GameSounds>\n";
        for (const char* name : sounds) {
            // One name serves as file name, label and element, so adding a sound takes no more
            // than a new entry in the list above.
            putData(std::string("sounds/") + name + ".wav", SoundTest::wavFile(1, 8000, 8, length));
            labels[length++] = name;
            list += std::string("  <") + name + ">sounds/" + name + ".wav</" + name + ">\n";
        }
        putData("sounds/gamesounds.xml", list + "</GameSounds>\n");
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        balance = std::make_unique<cBalance>();
        host = std::make_unique<RecordingHost>();
        table->build(3, 3);
    }

    // Returns a hidden prototype. With an unknown element the check fails and the item comes back
    // unloaded, not null.
    template <class T>
    T* blocker(const char* _tag)
    {
        T* item = new T(root);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("game/board/items/blockers.xml")->get(_tag, node)) << _tag;
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }
    // The board's factory: the blocker laid over the plain piece, shown on the cell.
    template <class T>
    T* lay(T* _blocker, cItem* _target, cBasicItem::eItemBlock _block, UInt _col, UInt _row,
           cBasicItem::eItemPrize _prize = cBasicItem::PRIZE_NONE)
    {
        // A new piece is made out of both, and neither argument is put on the board or deleted
        // here.
        T* item = new T(*_blocker, *_target);
        item->setParent(root);
        item->show();
        item->enable();
        // Set by hand, since the block and the prize are passed to lay separately from the two
        // prototypes.
        item->setBlock(_block);
        item->setPrize(_prize);
        cCell* target = cell(_col, _row);
        // Cell and piece point at each other, so both calls are needed. The position comes last,
        // once the piece has its cell.
        item->setCell(target);
        target->setItem(item);
        item->setPositionBase(target->Engine::cControl::getPosition());
        return item;
    }
    ULong unblock(UInt _kind) const { return balance->getUnblockScore(_kind); }
    std::string scoreLine(UInt _kind, ULong _score, const char* _at)
    {
        // Kind 1 with a score of 50 gives "text 1 50 at " followed by the place, which must match
        // the journal character for character.
        return "text " + std::to_string(_kind) + " " + std::to_string(_score) + " at " + _at;
    }
};

} // namespace ItemTest
