/*
 * Gives the item tests a small working board and a way to drive it one frame at a time. The data
 * files are written first, then SetUp starts the sounds, the root view and an empty table. A test
 * then calls build on the table, loads a prototype, puts clones of it on cells and advances them
 * with step or frame. What the items ask of the board arrives at the RecordingHost, and what they
 * play arrives in the journal. The host and the balance are empty until a test makes them, and
 * TearDown takes everything apart in an order that matters.
 */
#pragma once
// Board items on a headless board: prototypes loaded from a document of item
// elements, clones placed on a grid of board cells 60 units apart, the effect
// registry on the scripted particle kit, the game's sounds writing what they
// start into a journal, a clock the test steps, and a recording stand-in for
// the board, the level and the matcher.

#include "unit/Common/GameSoundsFixture.h"
#include "unit/Effects/EffectFixture.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cRollingItem.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCellTable.h"

#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/Random.h"
#include "engine/xml/iXML.h"

#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ItemTest {

using namespace Engine;

// Also what the recording host reports as the cell size, so the items and the grid agree on it.
constexpr Float kCell = 60.0f;

// Column 5, row 1 gives (330, 90). The 30 is half of kCell written out, so the two must change
// together.
inline Vector2 centre(UInt _col, UInt _row) { return Vector2(_col * kCell + 30.0f, _row * kCell + 30.0f); }

// A grid of board cells under a view, each placed at the centre of its square.
class BoardTable : public cCellTable {
public:
    // The view is borrowed: it is the parent of the cells and must stay alive while the table is
    // built and used.
    explicit BoardTable(cView* _root) : root(_root) {}
    // Destructors are normally noexcept; this one states that an exception may leave it, as its
    // base must allow too for the override to compile.
    ~BoardTable() noexcept(false) override = default;

    // Because the table's cells are made here as cCell, the unchecked cast in cellAt is valid.
    cBasicCell* cellConstructor() override { return new cCell(root, this); }
    // Has to run before cell or place is used, since SetUp leaves the table without cells.
    void build(UInt _cols, UInt _rows)
    {
        generateTable(_cols, _rows);
        // The qualified call goes straight to cControl's setPosition, past whatever cCell itself
        // declares under that name.
        for (cBasicCell* cell : getCells())
            cellAt(cell)->Engine::cControl::setPosition(centre(cell->getCol(), cell->getRow()));
    }
    static cCell* cellAt(cBasicCell* _cell) { return static_cast<cCell*>(_cell); }

private:
    cView* root;
};

// Writes each call the items make into a log; `fillCell` clones the prototype
// registered for the colour and level.
class RecordingHost : public iItemHost {
public:
    // Making a host installs it for the items through the static pointer, so only one should exist
    // at a time.
    RecordingHost() { iItemHost::current = this; }
    ~RecordingHost() override
    {
        // The pointer is cleared before the matches are realised, so nothing that follows can
        // reach a host that is being destroyed.
        iItemHost::current = nullptr;
        for (cBasicMatch* match : matches)
            match->realise();
    }

    void removeItem(cItem* _item) override
    {
        // Only noted. The item is not freed and stays on its cell, so a test can still inspect it
        // through the pointer.
        removed.push_back(_item);
        log.push_back("remove");
    }
    Bool isItemAvailable(const eItemColor& _color, const eItemLevel& _level) override
    {
        // A colour and level are available exactly when the test has registered a prototype for
        // the pair.
        return prototypes.count({_color, _level}) != 0;
    }
    void putMaximumUpdate(const eItemColor& _color) override { log.push_back("maximum " + std::to_string(_color)); }
    Float getCalFallDelay() override { return calFallDelay; }
    void fillCell(cCell* _cell, const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                  const eItemBlock& _block) override
    {
        // Logged before the lookup, so a request without a prototype is seen as well. Column 2,
        // row 1, colour 3 and level, prize and block 0 read "fill 2,1 3000".
        log.push_back("fill " + std::to_string(_cell->getCol()) + "," + std::to_string(_cell->getRow()) + " "
                      + std::to_string(_color) + std::to_string(_level) + std::to_string(_prize)
                      + std::to_string(_block));
        const auto found = prototypes.find({_color, _level});
        if (found == prototypes.end())
            return;
        // Prototypes are kept hidden, so the clone has to be shown and enabled before it can take
        // part.
        cItem* item = found->second->clone();
        item->show();
        item->enable();
        item->setPrize(_prize);
        item->setBlock(_block);
        // The item is put on the cell's centre first, then item and cell are linked in both
        // directions; each side keeps its own link.
        item->setPositionBase(_cell->Engine::cControl::getPosition());
        item->setCell(_cell);
        _cell->setItem(item);
        filled.push_back(item);
    }
    void select(cItem&) override { log.push_back("select"); }
    void deselect(cItem*) override { log.push_back("deselect"); }
    Vector2 getCellSize() override { return Vector2(kCell, kCell); }
    void addScore(const Long& _score) override { log.push_back("score " + std::to_string(_score)); }
    void showSingleScores(const UInt& _index, const ULong& _score, const Vector2& _position) override
    {
        // The coordinates are cut to whole numbers, so a position of (90.7, 30.2) is written as
        // "90,30".
        log.push_back("text " + std::to_string(_index) + " " + std::to_string(_score) + " at "
                      + std::to_string(Int(_position.x)) + "," + std::to_string(Int(_position.y)));
    }
    // A plain match for every id when `matchPrototypes` is set, as a matcher with prototypes would copy.
    cBasicMatch* createMatch(const String& _id) override
    {
        // The id is logged even when null is returned, so a test can see the request without
        // providing matches.
        log.push_back("create " + _id);
        return matchPrototypes ? new cBasicMatch() : nullptr;
    }
    // Analysed and kept, as the matcher's queue does: its items are matched from now on.
    void addMatch(cBasicMatch* _match) override
    {
        // Must come before the log line, which reads the colour and node list that the analysis
        // works out. Four items of colour 3 give "match of 3 x4".
        _match->analyze();
        log.push_back("match of " + std::to_string(_match->getColor()) + " x"
                      + std::to_string(_match->getNodeList().size()) + (_match->isFirstNodeFixed() ? " fixed" : ""));
        // Kept until the host's destructor realises it, so the test may look at the match after
        // the call.
        matches.push_back(_match);
    }
    eItemColor getComboColor() override { return comboColor; }
    void decStep() override { log.push_back("step"); }
    Bool showCrystalTip() override { return false; }
    cItem* getNearestLockedItem(const Vector2&) override { return nullptr; }

    std::vector<std::string> log;
    std::vector<cItem*> removed;
    std::vector<cItem*> filled;
    // Filled by the tests. The host doesn't own these items; they live under the root view.
    std::map<std::pair<cBasicItem::eItemColor, cBasicItem::eItemLevel>, cItem*> prototypes;
    Float calFallDelay = 0.1f;
    Bool matchPrototypes = false;
    eItemColor comboColor = cBasicItem::COLOR_ANY;
    std::vector<cBasicMatch*> matches;
};

class ItemFixture : public EffectTest::EffectFixture {
protected:
    // The effect document is set in the constructor because GoogleTest builds the fixture before
    // it calls SetUp, where the base starts its work.
    ItemFixture()
    {
        // Told apart by their live times.
        document = "<Glow pyro_file=\"fx/spark.pyro\" LiveTime=\"2\"/>\n"
                   "<Glow1 pyro_file=\"fx/spark.pyro\" LiveTime=\"3\"/>\n"
                   "<Base pyro_file=\"fx/spark.pyro\" LiveTime=\"4\"/>\n"
                   "<TouchItem3 size=\"72,72\" ShowTime=\"0.2\" HideTime=\"0.3\"/>\n";
    }
    void putMoreData() override
    {
        EffectFixture::putMoreData();
        // Read as binary and passed on whole, so the balance tests work with the shipped rules
        // byte for byte.
        std::ifstream shipped(std::string(SHIPPED_DATA_DIR) + "/balance.xml", std::ios::binary);
        std::ostringstream rules;
        rules << shipped.rdbuf();
        putData("balance.xml", rules.str());
        // The element names are the tags that prototype() takes. Each element carries just what
        // its tests need; Flat holds the extreme values: zero diameter, a negative restore time
        // and a strip without frames.
        putData("game/board/items/test.xml",
                "<?xml version=\"1.0\"?>\n<Items>\n"
                "  <Plain ItemColor=\"0\" ItemLevel=\"0\" size=\"60,60\" deep=\"10\">\n"
                "    <Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/>\n"
                "    <Shadow size=\"64,64\"/>\n"
                "    <ItemLeap Amplitude=\"0.1\" Level=\"1\" Tetta=\"4\" Time=\"0.25\"/>\n"
                "  </Plain>\n"
                "  <Deep ItemColor=\"3\" ItemLevel=\"2\" deep=\"10\"><OverlayEffect EffectAlias=\"Glow\"/></Deep>\n"
                "  <Alias ItemColor=\"1\">"
                "<OverlayEffect EffectAlias1=\"Glow1\" EffectAlias=\"Glow\" BaseEffect=\"Base\"/></Alias>\n"
                "  <Cloud ItemColor=\"2\"><HelpCloud ShowDelay=\"0.5\"/></Cloud>\n"
                "  <Top ItemColor=\"5\" ItemLevel=\"2\"/>\n"
                "  <Red ItemColor=\"4\" ItemLevel=\"1\"/>\n"
                "  <RedTop ItemColor=\"4\" ItemLevel=\"2\"/>\n"
                "  <Blue ItemColor=\"3\"/>\n"
                // Strips of 2π units, eight frames across and six down, so the faces differ.
                "  <Rolling ItemColor=\"3\" diameter=\"2\" RestoreFrontTime=\"0.4\">\n"
                "    <Face frames_count=\"4\" anim_columns=\"4\"/>\n"
                "    <Horizontal frames_count=\"8\" anim_columns=\"8\" anim_length=\"5\" anim_loop=\"0\"/>\n"
                "    <Vertical frames_count=\"6\" anim_columns=\"6\"/>\n"
                "  </Rolling>\n"
                "  <Wide ItemColor=\"3\" diameter=\"40\" RestoreFrontTime=\"0.4\">"
                "<Horizontal frames_count=\"8\" anim_columns=\"8\"/><Vertical frames_count=\"6\" anim_columns=\"6\"/>"
                "</Wide>\n"
                "  <Flat ItemColor=\"3\" diameter=\"0\" RestoreFrontTime=\"-1\">"
                "<Vertical frames_count=\"0\"/></Flat>\n"
                "</Items>\n");
        // A recording is recognised by its length, so each one gets a different length: fall1 has
        // 100, fall2 101, and so on up to cantmove with 107.
        UInt length = 100;
        const char* sounds[] = {"fall1", "fall2", "fall3", "move1", "move2", "move3", "informal", "cantmove"};
        for (const char* stem : sounds) {
            putData(std::string("sounds/") + stem + ".wav", SoundTest::wavFile(1, 8000, 8, length));
            // The length is raised only after it has served as the key, so the label matches the
            // file written just above.
            labels[length++] = stem;
        }
        // Ties the game's sound names to the files written above. A new sound needs both an entry
        // here and a stem in the list.
        putData("sounds/gamesounds.xml", "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                                         "  <ElementFalldown1>sounds/fall1.wav</ElementFalldown1>\n"
                                         "  <ElementFalldown2>sounds/fall2.wav</ElementFalldown2>\n"
                                         "  <ElementFalldown3>sounds/fall3.wav</ElementFalldown3>\n"
                                         "  <ElementMove1>sounds/move1.wav</ElementMove1>\n"
                                         "  <ElementMove2>sounds/move2.wav</ElementMove2>\n"
                                         "  <ElementMove3>sounds/move3.wav</ElementMove3>\n"
                                         "  <InformalMoving>sounds/informal.wav</InformalMoving>\n"
                                         "  <ItemCantMove>sounds/cantmove.wav</ItemCantMove>\n"
                                         "</GameSounds>\n");
    }
    void SetUp() override
    {
        // Goes first, since the base prepares the resources that the rest of the set-up and the
        // prototypes read from.
        EffectFixture::SetUp();
        // The same seed for each test, so random delays don't depend on which tests ran before.
        seedRandom(1);
        audio.opens = true;
        // The device writes into the fixture's own journal and looks sounds up in its labels,
        // which is how heard() sees what was played.
        soundManager = std::make_unique<cSoundManager>(
            std::make_unique<GameSoundsTest::JournalDevice>(audio, journal, labels),
            std::make_unique<SoundTest::FakeSettings>(volumes));
        // Made after the sound manager and dropped before it in TearDown.
        gameSounds = std::make_unique<cGameSounds>();
        root = new cView(nullptr);
        root->show();
        root->enable();
        table = std::make_unique<BoardTable>(root);
        // A static that outlives the test; cleared so that no pointer from an earlier test is
        // taken for a new one.
        cItem::lastFreedItem = nullptr;
    }
    void TearDown() override
    {
        // The table goes while its root view still exists, because the cells were made under that
        // view.
        table.reset();
        // Before the root is discarded: the matches that the host realises may still refer to
        // items under it. Items destroyed afterwards find no current host.
        host.reset();
        balance.reset();
        // A global flag that a test may have set; left on, it would carry over into the next test.
        boardPlaying = false;
        discard(root);
        // Follows the discard and comes before the sounds and the resources go, so leftover
        // objects are freed while those still exist.
        cScavenger::freeAll();
        gameSounds.reset();
        soundManager.reset();
        releaseSoundDevice();
        EffectFixture::TearDown();
    }

    // A prototype under the root, read from the element and hidden, as the board makes them.
    template <class T = cItem>
    T* prototype(const char* _tag, UInt _upgrade = 0)
    {
        T* item = new T(root);
        // Set before loadXML, so the upgrade is already known while the element is read.
        item->setUpgrade(_upgrade);
        iXML* node = nullptr;
        // GoogleTest's ASSERT macros need a function returning void, so a missing tag is reported
        // with EXPECT and the item is returned unloaded.
        EXPECT_TRUE(resources->getXML("game/board/items/test.xml")->get(_tag, node)) << _tag;
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }
    // Valid only for a column and row inside the size given to build.
    cCell* cell(UInt _col, UInt _row) { return BoardTable::cellAt(table->getCell(_col, _row)); }
    // A shown, enabled clone standing on the cell.
    template <class T>
    T* place(T* _prototype, UInt _col, UInt _row)
    {
        // Works on a copy, so one prototype can be placed many times and stays hidden itself.
        T* item = _prototype->clone();
        item->show();
        item->enable();
        cCell* target = cell(_col, _row);
        // Item and cell are linked both ways. An item already on the cell is not removed from the
        // board by this; the cell just receives the new one.
        item->setCell(target);
        target->setItem(item);
        // Puts the item on the centre that build gave the cell, overriding any position copied
        // from the prototype.
        item->setPositionBase(target->Engine::cControl::getPosition());
        return item;
    }
    // The board's fall pass, then one frame.
    void step(Float _dt)
    {
        // The pass comes before the frame, so a piece that is told to fall starts moving within
        // the same step.
        table->fall();
        frame(_dt);
    }
    // Every voice runs out, so that a sound played once may play again.
    void silence()
    {
        // The sources are ended first; the manager learns of it only when process runs after the
        // loop.
        for (auto& source : audio.sources)
            source->finish();
        soundManager->process();
    }
    // What the voices started since the last call.
    std::vector<std::string> heard()
    {
        std::vector<std::string> taken;
        // The swap also empties the journal, so a second call straight afterwards returns nothing.
        taken.swap(journal);
        return taken;
    }

    // Declared before the sound manager, so these four members are destroyed after it; its device
    // still uses them until then.
    GameSoundsTest::Labels labels;
    GameSoundsTest::Journal journal;
    SoundTest::StoredVolumes volumes;
    SoundTest::FakeAudio audio;
    std::unique_ptr<cSoundManager> soundManager;
    std::unique_ptr<cGameSounds> gameSounds;
    // Null unless a test makes one, so a test without a host also runs the items without a board
    // to call.
    std::unique_ptr<RecordingHost> host;
    // The shipped rules, made by the tests that score or read the item defaults.
    std::unique_ptr<cBalance> balance;
    // A raw pointer, since views are released with discard; TearDown does this after the table and
    // the host are gone.
    cView* root = nullptr;
    std::unique_ptr<BoardTable> table;
};

} // namespace ItemTest
