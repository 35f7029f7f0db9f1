#pragma once
// Special pieces on a headless board: a grid of board cells built from rows of
// characters, prototypes read from a test document, the effect registry on its
// test document, the game's sounds writing what they start into a journal, a
// cursor and a clock the test moves, and a stand-in for the board and the level
// that keeps the selection by the board's click rule and counts the moves.
//
// The board itself is left out: it needs a player profile and its own data,
// and its selection is a separate piece of work. The items reach the board only
// through the item host, which this stand-in plays.

#include "unit/Game/ItemFixture.h"

#include "Game/Board/Items/Specials/cCornerItem.h"
#include "Game/Board/Items/Specials/cCornerUniversalItem.h"
#include "Game/Board/Items/Specials/cDraggingItem.h"
#include "Game/Board/Matches/cScoringHost.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/runtime/cLogic.h"

#include <map>
#include <string>
#include <vector>

namespace SpecialItemTest {

// The root view stands in for the board the effects are put under.
class RootHost : public cScoringHost {
public:
    explicit RootHost(Engine::cView* _root) : root(_root) { iScoringHost::current = this; }
    ~RootHost() override { iScoringHost::current = nullptr; }
    Engine::cView* getBoardView() override { return root; }
    Engine::cView* root;
};

using namespace Engine;
using ItemTest::centre;
using ItemTest::kCell;

class CursorLogic : public cLogic {
public:
    const Vector2& getCursorPos() const override { return cursor; }
    Vector2 cursor{-100.0f, -100.0f};
};

// The board's selection: a second piece selected next to the first swaps with
// it (the first piece starts the swap); otherwise it becomes the selection.
class BoardHost : public ItemTest::RecordingHost {
public:
    void select(cItem& _item) override
    {
        log.push_back("select");
        if (selected && selected != &_item) {
            cItem* first = selected;
            if (first->interchange(_item)) {
                _item.deselect();
                selected = nullptr;
                first->deselect();
                return;
            }
        }
        selected = &_item;
    }
    void deselect(cItem* _item) override
    {
        log.push_back("deselect");
        if (!_item || _item == selected)
            selected = nullptr;
    }
    void decStep() override
    {
        ++steps;
        RecordingHost::decStep();
    }

    cItem* selected = nullptr;
    int steps = 0;
};

class SpecialItemFixture : public ItemTest::ItemFixture {
protected:
    void putMoreData() override
    {
        ItemFixture::putMoreData();
        // Colour 0 at each level, with roll strips of eight frames.
        std::string items = "<?xml version=\"1.0\"?>\n<Items>\n";
        for (int level = 0; level < 3; ++level)
            items += "  <Level" + std::to_string(level) + " ItemColor=\"0\" ItemLevel=\"" + std::to_string(level)
                   + "\" size=\"60,60\" deep=\"30\" diameter=\"46\" RestoreFrontTime=\"0.3\">"
                     "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/>"
                     "<Horizontal size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/>"
                     "<Vertical size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/></Level"
                   + std::to_string(level) + ">\n";
        putData("game/board/items/specials.xml", items + "</Items>\n");
        putData("sounds/brownexp.wav", SoundTest::wavFile(1, 8000, 8, 120));
        labels[120] = "brownexp";
        putData("sounds/gamesounds.xml", "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                                         "  <ElementMove1>sounds/move1.wav</ElementMove1>\n"
                                         "  <ElementMove2>sounds/move2.wav</ElementMove2>\n"
                                         "  <ElementMove3>sounds/move3.wav</ElementMove3>\n"
                                         "  <ItemCantMove>sounds/cantmove.wav</ItemCantMove>\n"
                                         "  <BonusBrownExp>sounds/brownexp.wav</BonusBrownExp>\n"
                                         "</GameSounds>\n");
    }
    // A sound map of the move sounds and a piece's own sounds ({file stem,
    // name}), each file of its own length so the recording tells them apart.
    template <size_t N>
    void putPieceSounds(const char* const (&_sounds)[N][2], UInt _length)
    {
        std::string map = "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                          "  <ElementMove1>sounds/move1.wav</ElementMove1>\n"
                          "  <ItemCantMove>sounds/cantmove.wav</ItemCantMove>\n";
        for (const auto& sound : _sounds) {
            putData(std::string("sounds/") + sound[0] + ".wav", SoundTest::wavFile(1, 8000, 8, _length));
            labels[_length++] = sound[0];
            map += std::string("  <") + sound[1] + ">sounds/" + sound[0] + ".wav</" + sound[1] + ">\n";
        }
        putData("sounds/gamesounds.xml", map + "</GameSounds>\n");
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        balance = std::make_unique<cBalance>();
        logic = std::make_unique<CursorLogic>();
        board = new BoardHost();
        host.reset(board);
        // The shipped board's delta: cells 60 units apart.
        cDraggingItem::tableDelta = Vector2(120.0f, 120.0f);
        boardPlaying = true;
        kinds['c'] = prototype<cCornerItem>(1);
        kinds['u'] = prototype<cCornerUniversalItem>(2);
        plain = prototype<cDraggingItem>(0);
    }
    void TearDown() override
    {
        cButtonPrototype::ClearStateAll();
        kinds.clear();
        ItemFixture::TearDown();
        logic.reset();
        cDraggingItem::tableDelta = Vector2();
    }

    // A prototype of colour 0 at the level, under the root and hidden, as the board makes them.
    template <class T>
    T* prototype(int _level)
    {
        T* item = new T(root);
        iXML* node = nullptr;
        const std::string tag = "Level" + std::to_string(_level);
        EXPECT_TRUE(resources->getXML("game/board/items/specials.xml")->get(tag, node)) << tag;
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }

    // The grid from rows of characters: a digit is a plain piece of that colour,
    // '.' an empty cell, any letter of `kinds` a piece of that prototype.
    void build(const std::vector<std::string>& _rows)
    {
        table->build(UInt(_rows[0].size()), UInt(_rows.size()));
        cScavenger::freeAll();
        for (UInt r = 0; r < _rows.size(); ++r)
            for (UInt c = 0; c < _rows[r].size(); ++c) {
                const char mark = _rows[r][c];
                if (mark == '.')
                    continue;
                const auto kind = kinds.find(mark);
                cItem* item = place(kind != kinds.end() ? kind->second : static_cast<cItem*>(plain), c, r);
                if (mark >= '0' && mark <= '5')
                    item->cBasicItem::setColor(cBasicItem::eItemColor(mark - '0'));
            }
    }
    cItem* at(UInt _col, UInt _row) { return static_cast<cItem*>(cell(_col, _row)->getItem()); }
    cDraggingItem* dragging(UInt _col, UInt _row) { return dynamic_cast<cDraggingItem*>(at(_col, _row)); }

    // The cursor moves, then one frame passes: the hover pass, then the views'.
    void pointAt(const Vector2& _cursor, Float _dt = 0.02f)
    {
        logic->cursor = _cursor;
        cButtonPrototype::Process();
        frame(_dt);
    }
    // The cursor comes to the cell's centre and the button goes down there.
    void pressAt(UInt _col, UInt _row)
    {
        pointAt(centre(_col, _row));
        cButtonPrototype::click(nullptr);
    }
    void releaseButton() { cButtonPrototype::unclick(nullptr); }
    // Frames until nothing moves, at most two seconds.
    void settle()
    {
        for (int i = 0; i < 100; ++i)
            step(0.02f);
    }

    std::unique_ptr<CursorLogic> logic;
    BoardHost* board = nullptr;
    cDraggingItem* plain = nullptr;
    std::map<char, cItem*> kinds;
};

} // namespace SpecialItemTest
