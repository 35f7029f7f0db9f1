// The draw list and the draw pass: membership follows showing and hiding, the
// pass sorts by depth, first picture and identity, skips what is not visible,
// and draws each control by its kind of record.

#include "unit/Ui/UiTestSupport.h"
#include "unit/runtime/RuntimeFakes.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cControl.h"
#include "engine/resources/cResource.h"

#include <functional>
#include <sstream>

using namespace Engine;
using namespace UiTest;

namespace {

// Writes one line per record drawn: its kind, the x of its first corner (or
// of the control's position), its render type and alpha-test reference.
class DrawRecorder : public RuntimeTest::FakeGraphics {
public:
    // The recorder writes through its own reference to the log, so the log must outlive it.
    explicit DrawRecorder(RuntimeTest::Log& _log) : FakeGraphics(_log), log(_log) {}
    void render(const sSprite& _sprite, cTexture*, ULong _type, Byte _ref) override
    {
        // The left edge is noted, not the centre: a control 2 wide at x 10 is written as "sprite
        // 9".
        note("sprite", _sprite.corners[0].x, _type, _ref);
    }
    void render(const sElement&, iResource*, ULong _type, ULong _primitive, Byte _ref) override
    {
        // An element's record gives no position here, so its x is written as 0. The primitive type
        // is joined to the word instead: type 6 gives "element6".
        note("element" + std::to_string(_primitive), 0, _type, _ref);
    }
    // The x comes from the fourth row of the world matrix, the translation, so a unit is noted by
    // its centre: a control at 40 gives "unit 40", where a sprite would give 39.
    void render(const sUnit& _unit, ULong _type, Byte _ref) override { note("unit", _unit.world.m[3][0], _type, _ref); }

private:
    void note(const std::string& _kind, Float _x, ULong _type, Byte _ref)
    {
        std::ostringstream line;
        // The reference is widened to int because a stream would print a byte as a character. The
        // render type comes out in decimal: 0x40 reads 64 and 0x200 reads 512.
        line << _kind << " " << _x << " " << _type << " " << int(_ref);
        log.push_back(line.str());
    }
    RuntimeTest::Log& log;
};

// A resource with no data behind it. Where the tests order controls by picture, the address of
// such an object is what decides.
class Resource : public cResource {
public:
    Resource() : cResource("stand-in") {}
    Int getType() const override { return RESOURCE_TEXTURE; }
};

class DrawPass : public UiFixture {
protected:
    // The views local to a test are destroyed before this runs, and the fixture's own follow in
    // the base call. What is still listed afterwards is a control that died or was dropped without
    // leaving the list.
    void TearDown() override
    {
        UiFixture::TearDown();
        EXPECT_TRUE(UI::getDrawList().empty());
    }

    // A shown 2 × 2 control whose first corner lies at x − 1.
    cControl* control(cView* _parent, Float _x, Float _deep)
    {
        // The parent owns the control, so tests don't delete it unless something it points to
        // would be destroyed first.
        cControl* c = new cControl(_parent);
        c->setSize(Vector2(2, 2));
        c->setPosition(Vector2(_x, 0));
        c->setDeep(_deep);
        // This is the last number of an expected line. A test that wants another value sets it
        // after this call.
        c->setAlphaRef(0);
        c->show();
        return c;
    }

    // Declared before the recorder, so that the log is built first and destroyed last.
    RuntimeTest::Log drawn;
    DrawRecorder graphics{drawn};
};

} // namespace

TEST_F(DrawPass, ShowingJoinsAndHidingOrDeletingLeaves)
{
    cControl* a = new cControl(nullptr);
    EXPECT_FALSE(a->getInDrawList());
    a->show();
    // A second show must not add a second entry: the list compared below holds the control once.
    a->show();
    EXPECT_EQ(UI::getDrawList(), UI::DRAW_LIST({a}));
    EXPECT_TRUE(a->getInDrawList());
    a->hide();
    EXPECT_TRUE(UI::getDrawList().empty());
    EXPECT_FALSE(a->getInDrawList());

    // The second control is a child of the first, so the single delete below has to take both out
    // of the list.
    cControl* b = new cControl(a);
    a->show();
    b->show();
    EXPECT_EQ(UI::getDrawList().size(), 2u);
    delete a;
    EXPECT_TRUE(UI::getDrawList().empty());
}

TEST_F(DrawPass, SortsByDepthThenFirstPictureThenIdentity)
{
    Resource low, high;
    // Which of two separate objects lies lower in memory is not fixed, and the built-in < on
    // unrelated pointers has no specified result. std::less gives a total order, so the expected
    // order is worked out at run time.
    Resource* first = std::less<Resource*>()(&low, &high) ? &low : &high;
    Resource* second = first == &low ? &high : &low;

    cView root(nullptr);
    root.show();
    // The controls are added in an order unlike the expected one. By depth come -1 (x 49), then
    // the three at 1, then 2 (x 9). Within depth 1 the missing picture goes first (39), then the
    // lower address (29), then the higher (19).
    control(&root, 10, 2.0f);
    cControl* withSecond = control(&root, 20, 1.0f);
    withSecond->setPicture(second);
    cControl* withFirst = control(&root, 30, 1.0f);
    withFirst->setPicture(first);
    control(&root, 40, 1.0f);   // no picture comes first
    control(&root, 50, -1.0f);
    UI::drawControls();
    EXPECT_EQ(drawn, (RuntimeTest::Log{"sprite 49 0 0", "sprite 39 0 0", "sprite 29 0 0", "sprite 19 0 0",
                                        "sprite 9 0 0"}));

    // Equal depth and picture: identity decides, whatever the order of showing.
    drawn.clear();
    // The first root and its five controls are still listed and are drawn again. Depth 5 lies
    // above all of theirs, so the new pair lands at places 5 and 6 of seven lines.
    cView same(nullptr);
    same.show();
    cControl* x = control(&same, 1, 5.0f);
    cControl* y = control(&same, 2, 5.0f);
    // Leaving and joining again puts x into the list after y, so an order taken from the moment of
    // showing would differ from the order of creation.
    x->hide();
    x->show();
    const std::string earlier = std::less<cControl*>()(x, y) ? "sprite 0 0 0" : "sprite 1 0 0";
    const std::string later = earlier == "sprite 0 0 0" ? "sprite 1 0 0" : "sprite 0 0 0";
    UI::drawControls();
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[5], earlier);
    EXPECT_EQ(drawn[6], later);
}

TEST_F(DrawPass, SkipsControlsThatAreNotVisible)
{
    cView root(nullptr);
    root.show();
    control(&root, 10, 0.0f);
    cControl* hidden = new cControl(&root);
    // In the list without being visible (its own flag clear).
    UI::addToDrawList(hidden);
    UI::drawControls();
    EXPECT_EQ(drawn, RuntimeTest::Log{"sprite 9 0 0"});
    // It was put in by hand and was not shown, so it is taken out by hand too, before the root
    // destroys it.
    UI::removeFromDrawList(hidden);
    EXPECT_FALSE(hidden->getInDrawList());
}

TEST_F(DrawPass, EachKindOfControlDrawsItsRecords)
{
    cView root(nullptr);
    root.show();
    cControl* element = control(&root, 10, 0.0f);
    // The three values after this one all reach the call: primitive 6, render type 0x40 as 64, and
    // alpha reference 7.
    element->setElementRender(true);
    element->setPrimitiveType(6);
    element->setRenderType(0x40);
    element->setAlphaRef(7);
    cControl* multi = control(&root, 20, 1.0f);
    // With the flag set and no further sprites added, the control still draws its one sprite.
    multi->setMultiSprites(true);
    cControl* twin = control(&root, 30, 2.0f);
    // This flag makes one control draw two sprite records, here both from the same place, which is
    // why the expected line appears twice.
    twin->setDoubleAnimRender(true);
    twin->setRenderType(0x200);
    Resource mesh;
    cControl* unit = control(&root, 40, 3.0f);
    unit->setMesh(&mesh);
    unit->setElementRender(true);   // a mesh wins over every other record
    UI::drawControls();
    EXPECT_EQ(drawn, (RuntimeTest::Log{"element6 0 64 7", "sprite 19 0 0", "sprite 29 512 0", "sprite 29 512 0",
                                        "unit 40 0 0"}));
    // The mesh is declared after the root and so is destroyed before it. Left to the root, the
    // unit would outlive the mesh it points to.
    delete unit;
}

TEST_F(DrawPass, HitOrderPutsTheTopmostFirstAndKeepsTiesEqual)
{
    cControl low(nullptr);
    cControl high(nullptr);
    high.setDeep(3.0f);
    cControl* l = &low;
    cControl* h = &high;
    // The hit order takes pointers to list entries and answers -1, 0 or 1, as a qsort comparison
    // does. The greater depth goes first, so the control drawn last, on top, is the first to be
    // hit.
    EXPECT_EQ(UI::compareHitOrder(&h, &l), -1);
    EXPECT_EQ(UI::compareHitOrder(&l, &h), 1);
    EXPECT_EQ(UI::compareHitOrder(&l, &l), 0);
    // The draw order is a strict "comes before", so a control must not come before itself; a sort
    // with such a comparison relies on that.
    EXPECT_FALSE(UI::compareDrawOrder(l, l));
    EXPECT_TRUE(UI::compareDrawOrder(l, h));
}

TEST_F(DrawPass, TheOrderFollowsEveryChangeMadeBetweenFrames)
{
    // The pictures outlive the controls that show them.
    Resource low, high;
    cView root(nullptr);
    root.show();
    cControl* a = control(&root, 10, 1.0f);
    cControl* b = control(&root, 20, 2.0f);
    cControl* c = control(&root, 30, 3.0f);
    Resource* first = std::less<Resource*>()(&low, &high) ? &low : &high;
    Resource* second = first == &low ? &high : &low;
    struct sCase {
        const char* name;
        std::function<void()> change;
        RuntimeTest::Log order;
    };
    // The cases build on one another: each change acts on what the rows above it left, so they
    // can't be reordered or run alone. The depths start at 1, 2 and 3 for the controls drawn at 9,
    // 19 and 29.
    const sCase cases[] = {
        {"nothing", [] {}, {"sprite 9 0 0", "sprite 19 0 0", "sprite 29 0 0"}},
        {"a control goes deeper", [&] { a->setDeep(4.0f); }, {"sprite 19 0 0", "sprite 29 0 0", "sprite 9 0 0"}},
        {"a shown control below all", [&] { control(&root, 40, 0.0f); },
         {"sprite 39 0 0", "sprite 19 0 0", "sprite 29 0 0", "sprite 9 0 0"}},
        {"equal depths, ordered by picture",
         [&] {
             // Raising this depth to 3 ties it with the control at 29, so the pictures decide: the
             // one with the lower address goes first, and 29 comes before 19.
             b->setDeep(3.0f);
             b->setPicture(second);
             c->setPicture(first);
         },
         {"sprite 39 0 0", "sprite 29 0 0", "sprite 19 0 0", "sprite 9 0 0"}},
        {"the pictures swapped",
         [&] {
             // No depth changes and nothing joins or leaves the list here, so the order has to
             // follow a change of picture alone.
             b->setPicture(first);
             c->setPicture(second);
         },
         {"sprite 39 0 0", "sprite 19 0 0", "sprite 29 0 0", "sprite 9 0 0"}},
        {"a control hidden", [&] { b->hide(); }, {"sprite 39 0 0", "sprite 29 0 0", "sprite 9 0 0"}},
        {"shown again", [&] { b->show(); }, {"sprite 39 0 0", "sprite 19 0 0", "sprite 29 0 0", "sprite 9 0 0"}},
    };
    for (const sCase& k : cases) {
        k.change();
        // The frame after the change, and a still one after it.
        for (int frame = 0; frame < 2; ++frame) {
            drawn.clear();
            UI::drawControls();
            EXPECT_EQ(drawn, k.order) << k.name << ", frame " << frame;
        }
    }
}
