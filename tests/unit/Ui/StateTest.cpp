// Visual states: pictures found by name (a single image, a numbered series or
// nothing), atlas frames cut with their trims, the parameters read from XML,
// comparison, and the references a state holds.

#include "unit/Ui/FakeXML.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/TextureScratch.h"

#include "engine/Ui/cControl.h"
#include "engine/Ui/cState.h"
#include "engine/resources/cResource.h"

#include <algorithm>

using namespace Engine;
using namespace TestSupport;
using UiTest::FakeXML;

namespace {

// Drives cState through a scratch set of image files, and cControl through an atlas and a plain
// image from that set. The fixture puts every file in place before it calls startAll(), and the
// tests then ask for pictures by name and read back the list. The file names are chosen for their
// gaps: spark exists both alone and as a series, glow only as a series of eight, and ring lacks
// number 3. The reference tests watch lifetime from outside, through clearResources() or a flag
// set by a destructor. The last test needs no window tree, since its control has no parent.
class States : public TextureScratch {
protected:
    void SetUp() override
    {
        TextureScratch::SetUp();
        const std::string png = pngFile(solid(8, 8, 0xFFFFFFFF));
        putData("fx/spark.png", png);
        for (const char* name : {"fx/spark#0.png", "fx/spark#1.png", "fx/ring#0.png", "fx/ring#1.png",
                                 "fx/ring#2.png", "fx/ring#4.png"})
            putData(name, png);
        for (int n = 0; n < 8; ++n)
            putData("fx/glow#" + std::to_string(n) + ".png", png);
        putData("ui/sheet.png", pngFile(solid(64, 64, 0xFFFFFFFF)));
        // A rect gives its first and last pixel, both included: "10 20 29 35" is 29 - 10 + 1 = 20
        // wide and 35 - 20 + 1 = 16 high. The frame "bare" is 16 × 8 by the same count.
        putData("ui/sheet.atlas",
                "<?xml version=\"1.0\"?>\n<atlas texture=\"ui/sheet.png\">\n"
                "  <frame id=\"trim\" rect=\"10 20 29 35\" source_size=\"40 20\" source_offset=\"5 2\"/>\n"
                "  <frame id=\"bare\" rect=\"0 0 15 7\"/>\n"
                "</atlas>\n");
        startAll();
    }
};

// Exposes the picture list so that a test can reorder it.
class OpenState : public cState {
public:
    using cState::pictures;
};

// Keeps the order of the state's list, so comparing the result checks the sequence of a series as
// well as its members.
std::vector<String> namesOf(const cState& _state)
{
    std::vector<String> names;
    for (iResource* picture : _state.getPictures())
        names.push_back(picture->getName());
    return names;
}

// A resource that notes its end; without a resource manager it ends at once
// when its last reference goes.
class NotingResource : public cResource {
public:
    NotingResource(Bool& _gone) : cResource("noting"), gone(_gone) {}
    ~NotingResource() override { gone = true; }
    Int getType() const override { return RESOURCE_MESH; }

private:
    // Refers to the caller's variable, which must outlive the resource because the destructor
    // writes to it.
    Bool& gone;
};

} // namespace

TEST_F(States, PictureNamesGiveOneImageASeriesOrNothing)
{
    const struct {
        const char* name;
        std::vector<String> pictures;
    } cases[] = {
        {"fx/spark.png", {"fx/spark.png"}},   // a single image wins over its series
        {"FX/Spark.PNG", {"fx/spark.png"}},
        {"fx/glow.png", {"fx/glow#0.png", "fx/glow#1.png", "fx/glow#2.png", "fx/glow#3.png", "fx/glow#4.png",
                         "fx/glow#5.png", "fx/glow#6.png", "fx/glow#7.png"}},
        {"fx/ring.png", {"fx/ring#0.png", "fx/ring#1.png", "fx/ring#2.png"}},   // the series ends at its gap
        {"fx/none", {}},
        {"fx/none.png", {}},
        {"", {}},
        {"ui/sheet.atlas:trim", {"ui/sheet.atlas:trim"}},
        {"ui/sheet.atlas:absent", {}},
    };
    for (const auto& c : cases) {
        cState state;
        state.setPicture(String(c.name));
        EXPECT_EQ(namesOf(state), c.pictures) << c.name;
    }
    // Read once after the loop, so it covers all the rows that expect an empty list.
    EXPECT_EQ(syslog().find("not found"), std::string::npos) << "a missing picture is no failure";
}

TEST_F(States, LoadReadsParametersAndLimitsFramesToTheGrid)
{
    cState state;
    FakeXML xml({{L"Picture", L"fx/glow.png"},
                 {L"frames_count", L"16"},
                 {L"anim_columns", L"4"},
                 {L"anim_rows", L"2"},
                 {L"anim_length", L"0.5"},
                 {L"anim_loop", L"0"}});
    state.loadXML(&xml);
    // The 16 frames asked for exceed the grid of 4 columns by 2 rows, so the count comes down to
    // 8.
    EXPECT_EQ(state.getFramesCount(), 8u);
    EXPECT_EQ(state.getAnimLength(), 0.5f);
    EXPECT_FALSE(state.getAnimLoop());
    EXPECT_EQ(state.getPictures().size(), 8u);
    EXPECT_EQ(state.getPicture(3)->getName(), "fx/glow#3.png");
    // Index 8 is one past the last of the eight pictures, and such an index gives the first
    // picture instead of failing.
    EXPECT_EQ(state.getPicture(8), state.getPicture());
    EXPECT_EQ(state.getPicture()->getName(), "fx/glow#0.png");

    cState empty;
    EXPECT_EQ(empty.getPicture(), nullptr);
    // With no pictures there is no first one to fall back on, so an index gives null too.
    EXPECT_EQ(empty.getPicture(2), nullptr);
}

TEST_F(States, StatesFromOneNodeCompareEqualUntilTheirPicturesDiffer)
{
    FakeXML xml({{L"Picture", L"fx/ring.png"}, {L"frames_count", L"3"}, {L"anim_columns", L"3"}});
    OpenState a;
    OpenState b;
    a.loadXML(&xml);
    b.loadXML(&xml);
    EXPECT_FALSE(a != b);
    // The same three pictures now run 2, 1, 0: order alone makes two states differ.
    std::reverse(b.pictures.begin(), b.pictures.end());
    EXPECT_TRUE(a != b);
    // Back to the loaded order, so that the next difference can come only from the inverse flag.
    std::reverse(b.pictures.begin(), b.pictures.end());
    b.setAnimInverse(true);
    EXPECT_TRUE(a != b);
    b = a;
    EXPECT_FALSE(a != b);
}

TEST_F(States, CopiesHoldReferencesOfTheirOwn)
{
    {
        cState owner;
        owner.setPicture(String("fx/spark.png"));
        {
            cState copy(owner);
            cState assigned;
            assigned.setPicture(String("fx/glow.png"));
            // The assigned state held the glow series until here. Assignment must give those
            // references up as well as take new ones for spark, or glow#0 would survive the
            // clearing below.
            assigned = owner;
            EXPECT_EQ(namesOf(assigned), namesOf(owner));
        }
        // The copy and the assigned state are gone by now. Had they shared the owner's reference
        // instead of taking their own, their end would have let spark be cleared while the owner
        // still uses it.
        resources->clearResources();
        EXPECT_TRUE(resources->isResourceLoaded("fx/spark.png"));
        EXPECT_FALSE(resources->isResourceLoaded("fx/glow#0.png"));
    }
    resources->clearResources();
    EXPECT_FALSE(resources->isResourceLoaded("fx/spark.png"));
}

TEST(StateReferences, StoringTheHeldResourceAgainKeepsIt)
{
    Bool gone = false;
    // Starts with one reference, the test's own, which is given back once the state has stored the
    // resource three times.
    NotingResource* resource = new NotingResource(gone);
    {
        cState state;
        state.setMesh(resource);
        state.setAnimation(resource);
        state.setPicture(resource);
        resource->release();   // only the state's references are left
        state.setMesh(resource);
        state.setAnimation(resource);
        state.setPicture(resource);
        cState& same = state;
        // Source and target are one object. An assignment that let go of all three references
        // before taking new ones would bring the count to zero and destroy the resource midway.
        state = same;
        EXPECT_FALSE(gone);
        // Storing a picture replaces the list, so doing it twice still leaves one entry.
        EXPECT_EQ(state.getPictures().size(), 1u);
        EXPECT_EQ(state.getMesh(), resource);
    }
    // The state's end must release as often as it took: one reference too many left behind would
    // keep the flag false.
    EXPECT_TRUE(gone);
}

TEST_F(States, AtlasFramesCutWithTheirTrimsAndMirroring)
{
    const struct {
        const char* picture;
        Bool mirrorX, mirrorY;
        Float u0, v0, u1, v1;
        // Corners 0 and 3, opposite each other, measured from the control's centre. For the
        // trimmed frame the scale is 80 / 40 = 2, so x0 = -40 + 5 * 2 = -30 and x1 = -30 + 20 * 2
        // = 10. Mirrored along x, the right margin of 40 - 5 - 20 = 15 comes first: x0 = -40 + 15
        // * 2 = -10. Along y both margins are 2, so mirroring swaps only v0 and v1.
        Float x0, y0, x1, y1;
    } cases[] = {
        // 20 × 16 pixels of a 40 × 20 source at (5, 2), drawn at twice the size.
        {"ui/sheet.atlas:trim", false, false, 10 / 64.f, 20 / 64.f, 30 / 64.f, 36 / 64.f, -30, -16, 10, 16},
        {"ui/sheet.atlas:trim", true, false, 30 / 64.f, 20 / 64.f, 10 / 64.f, 36 / 64.f, -10, -16, 30, 16},
        {"ui/sheet.atlas:trim", false, true, 10 / 64.f, 36 / 64.f, 30 / 64.f, 20 / 64.f, -30, -16, 10, 16},
        // Without a source size the frame is its own untrimmed picture.
        {"ui/sheet.atlas:bare", false, false, 0, 0, 16 / 64.f, 8 / 64.f, -40, -20, 40, 20},
        // A plain image is a grid of one frame.
        {"ui/sheet.png", false, false, 0, 0, 1, 1, -40, -20, 40, 20},
    };
    for (const auto& c : cases) {
        cControl control(nullptr);
        control.setPicture(String(c.picture));
        control.setSize(Vector2(80, 40));
        control.setInverceX(c.mirrorX);
        control.setInverceY(c.mirrorY);
        const iGraphics::sSprite& s = control.getSprite();
        EXPECT_EQ(std::vector<Float>({s.u0, s.v0, s.u1, s.v1}), std::vector<Float>({c.u0, c.v0, c.u1, c.v1}))
            << c.picture << c.mirrorX << c.mirrorY;
        EXPECT_EQ(std::vector<Float>({s.corners[0].x, s.corners[0].y, s.corners[3].x, s.corners[3].y}),
                  std::vector<Float>({c.x0, c.y0, c.x1, c.y1}))
            << c.picture << c.mirrorX << c.mirrorY;
    }
}
