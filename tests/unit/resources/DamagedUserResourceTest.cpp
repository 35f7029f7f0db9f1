// Files other than documents that the user folder holds a damaged copy of: a
// picture and a font are set aside as documents are and the shipped copy
// used; without a shipped copy the failure stands, and the copy is kept.

#include "unit/Ui/TextFixture.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/TextureScratch.h"

#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class DamagedUserResources : public TextureScratch {};

} // namespace

TEST_F(DamagedUserResources, ADamagedPictureOrFontIsKeptAsideAndTheShippedOneUsed)
{
    putData("ui/logo.png", pngFile(solid(30, 20, 0xFFFFFFFF)));
    putData("fonts/body.fnt", TextTest::shipped("fonts/body.fnt"));
    for (const char* path : {"ui/logo.png", "fonts/body.fnt", "ui/own.png"})
        putUser(path, "damaged bytes");
    startAll();

    iResource* picture = resources->getTexture("ui/logo.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(dynamic_cast<cTexture*>(picture)->atlas->getImageWidth(), 30u) << "the shipped picture";
    EXPECT_NE(resources->getFont("fonts/body.fnt"), nullptr);
    EXPECT_THROW(resources->getTexture("ui/own.png"), cString) << "no shipped copy to fall back on";

    const std::string log = syslog();
    for (const char* path : {"ui/logo.png", "fonts/body.fnt", "ui/own.png"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(userHas(path));
        EXPECT_EQ(userFile(std::string(path) + ".damaged"), "damaged bytes");
        const std::string line = "The user folder's copy of \"" + std::string(path) + "\" can't be read (";
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
    EXPECT_NE(log.find("): it is kept as \"ui/logo.png.damaged\" and the data copy is used."), std::string::npos)
        << log;
    EXPECT_NE(log.find("): it is kept as \"ui/own.png.damaged\" and there is no data copy."), std::string::npos)
        << log;
}
