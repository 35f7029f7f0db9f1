// Stored looks: the keys read from an element (and the defaults of an empty
// one), and the picture references that copies hold.

#include "unit/support/ImageWriters.h"
#include "unit/support/TextureScratch.h"

#include "Game/Board/Items/cStoredState.h"

#include "engine/resources/iResource.h"
#include "engine/xml/iXML.h"

#include <memory>

using namespace Engine;
using namespace TestSupport;

namespace {

// Loads stored looks from a small XML document and checks both what they read and how long they
// keep their picture alive. SetUp() puts the picture and the document in place and then calls
// startAll(); element() fetches one node of the document for loadXML(). The second test destroys
// or empties the holders one after another and calls clearResources() after each, so that the
// picture's presence shows whether a reference is left.
class StoredStateTest : public TextureScratch {
protected:
    void SetUp() override
    {
        TextureScratch::SetUp();
        putData("fx/face.png", pngFile(solid(8, 8, 0xFFFFFFFF)));
        putData("items/looks.xml", "<?xml version=\"1.0\"?>\n<Looks>\n"
                                   "  <Full Picture=\"fx/face.png\" frames_count=\"4\" anim_columns=\"4\" anim_length=\"2\" offset=\"3.5\""
                                   " anim_position=\"0.25\" size=\"60,58\" position=\"7,-9\" scale=\"2,3,4\""
                                   " visible=\"0\"/>\n"
                                   "  <Empty/>\n"
                                   "</Looks>\n");
        startAll();
    }
    iXML* element(const char* _tag)
    {
        // EXPECT_TRUE does not stop the test: a tag that is not found is reported, and the caller
        // still goes on with the returned node.
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("items/looks.xml")->get(_tag, node));
        return node;
    }
};

} // namespace

TEST_F(StoredStateTest, ReadsItsKeysAndKeepsTheDefaultsOfMissingOnes)
{
    cStoredState full;
    full.loadXML(element("Full"));
    EXPECT_EQ(full.state.getPictures().size(), 1u);
    EXPECT_EQ(full.state.getFramesCount(), 4u);
    EXPECT_FLOAT_EQ(full.state.getAnimLength(), 2.0f);
    EXPECT_FLOAT_EQ(full.offset, 3.5f);
    EXPECT_FLOAT_EQ(full.animPosition, 0.25f);
    // Each axis has its own value in the element, so swapped components would show.
    EXPECT_FLOAT_EQ(full.size.x, 60.0f);
    EXPECT_FLOAT_EQ(full.size.y, 58.0f);
    EXPECT_FLOAT_EQ(full.position.x, 7.0f);
    EXPECT_FLOAT_EQ(full.position.y, -9.0f);
    EXPECT_FLOAT_EQ(full.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(full.scale.y, 3.0f);
    EXPECT_FLOAT_EQ(full.scale.z, 4.0f);
    EXPECT_FALSE(full.visible);

    cStoredState empty;
    empty.loadXML(element("Empty"));
    EXPECT_TRUE(empty.state.getPictures().empty());
    EXPECT_FLOAT_EQ(empty.size.x, 0.0f);
    EXPECT_FLOAT_EQ(empty.size.y, 0.0f);
    // A missing scale has to give 1, not 0, and a missing visible key has to give true.
    EXPECT_FLOAT_EQ(empty.scale.x, 1.0f);
    EXPECT_FLOAT_EQ(empty.scale.y, 1.0f);
    EXPECT_FLOAT_EQ(empty.scale.z, 1.0f);
    EXPECT_TRUE(empty.visible);
    EXPECT_FLOAT_EQ(empty.offset, 0.0f);
}

TEST_F(StoredStateTest, CopiesShareThePicturesEachWithAReferenceOfItsOwn)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while its copies live
    // on.
    auto original = std::make_unique<cStoredState>();
    original->loadXML(element("Full"));
    cStoredState copy(*original);
    cStoredState assigned;
    // Assignment is checked apart from the copy constructor, as each has to take a reference of
    // its own.
    assigned = copy;
    EXPECT_EQ(copy.state.getPictures(), original->state.getPictures());
    EXPECT_FLOAT_EQ(copy.offset, 3.5f);
    EXPECT_FALSE(assigned.visible);

    // Three holders become two here, one after copy.state.clearPictures() and none after the last
    // clearPictures(); only then may clearResources() drop the picture.
    original.reset();
    resources->clearResources();
    EXPECT_TRUE(resources->isResourceLoaded("fx/face.png")) << "the copies still hold the picture";
    copy.state.clearPictures();
    resources->clearResources();
    EXPECT_TRUE(resources->isResourceLoaded("fx/face.png")) << "the assigned copy still holds it";
    assigned.state.clearPictures();
    resources->clearResources();
    EXPECT_FALSE(resources->isResourceLoaded("fx/face.png"));
}
