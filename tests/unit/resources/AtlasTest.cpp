// Atlases and textures read from files: frames of an atlas document, whole
// images, the names textures take, sharing, scales and the texture memory.

#include "unit/support/ImageWriters.h"
#include "unit/support/TextureScratch.h"

#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// Puts a frame into one list so that a single comparison covers all ten numbers and a failure
// prints them. The expected lists in the tests follow this order: the four edges, source size,
// offset, then right and bottom padding.
std::vector<Float> fields(const sAtlasFrame& f)
{
    return {f.left,        f.top,          f.right,   f.bottom,   f.sourceWidth,
            f.sourceHeight, f.offsetX,     f.offsetY, f.padRight, f.padBottom};
}

class Atlases : public TextureScratch {
protected:
    void SetUp() override
    {
        // The base sets up first, since the files below are put through it. Tests add their own
        // files and then call startAll() before the first load.
        TextureScratch::SetUp();
        putData("ui/buttons.png", pngFile(solid(64, 48, 0xFF336699)));
        putData("ui/logo.png", pngFile(solid(30, 20, 0xFFFFFFFF)));
        putData("ui/buttons.atlas",
                "<?xml version=\"1.0\"?>\n<atlas texture=\"ui/buttons.png\">\n"
                "  <frame id=\"Play\" rect=\"10 20 41 35\" source_size=\"40 20\" source_offset=\"2 3\" rotated=\"1\"/>\n"
                "  <frame id=\"stop\" rect=\"0,0,9,9\" source_size=\"10 10\"/>\n"
                "  <frame id=\"STOP\" rect=\"1 1 4 4\" source_size=\"4 4\" source_offset=\"0 0\"/>\n"
                "  <other id=\"a:b\" rect=\"5 5 5 5\"/>\n"
                "</atlas>\n");
    }

    cTexture* texture(const String& name)
    {
        // Null if the resource is no cTexture. The caller holds the texture until release().
        return dynamic_cast<cTexture*>(resources->getTexture(name));
    }
};

} // namespace

TEST_F(Atlases, DocumentFramesAreReadAndFoundInAnyCase)
{
    startAll();
    cAtlas* atlas = dynamic_cast<cAtlas*>(resources->getAtlas("ui/buttons.atlas"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->imagePath, "ui/buttons.png");
    EXPECT_TRUE(atlas->hasDocument());
    EXPECT_EQ(atlas->frames.size(), 3u);

    // The rect in the document names the last column and row inside the frame, the loaded edges
    // lie one past them: 41 becomes 42 and 35 becomes 36. The padding is what the source size
    // leaves over: 40 - 2 - 32 = 6 on the right and 20 - 3 - 16 = 1 at the bottom.
    const std::vector<Float> play = {10, 20, 42, 36, 40, 20, 2, 3, 6, 1};
    for (const char* name : {"play", "PLAY", "Play"}) {
        // A new frame for each spelling, so that a lookup that fills nothing cannot pass with the
        // numbers of the one before.
        sAtlasFrame frame;
        EXPECT_TRUE(atlas->findFrame(name, frame)) << name;
        EXPECT_EQ(fields(frame), play) << name;
    }
    // The later of two ids that differ only in case wins; missing numbers are 0.
    sAtlasFrame stop;
    ASSERT_TRUE(atlas->findFrame("stop", stop));
    EXPECT_EQ(fields(stop), (std::vector<Float>{1, 1, 5, 5, 4, 4, 0, 0, 0, 0}));

    sAtlasFrame untouched;
    // A mark to show that a failed lookup leaves the caller's frame as it was.
    untouched.left = 7;
    EXPECT_FALSE(atlas->findFrame("pause", untouched));
    EXPECT_EQ(untouched.left, 7.0f);
    atlas->release();
}

TEST_F(Atlases, PlainImageIsOneWholeFrameWithRightAndBottomOneShort)
{
    // Image data under a name that only begins like an atlas extension; it has to be read as an
    // image.
    putData("ui/a.atlas2", pngFile(solid(2, 2, 0xFF000000)));
    startAll();
    cTexture* logo = texture("ui/logo.png");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->atlas, nullptr);
    // The atlas made for a plain image gets a name of its own, apart from the image path it keeps
    // in imagePath.
    EXPECT_EQ(logo->atlas->getName(), "ui/logo.png>null_atlas");
    EXPECT_EQ(logo->atlas->imagePath, "ui/logo.png");
    EXPECT_FALSE(logo->atlas->hasDocument());
    EXPECT_TRUE(logo->frameFound);
    // For an image of 30 by 20 the edges are 29 and 19, although the source size is the full 30 by
    // 20 and the padding 0. A frame from a document has its right and bottom edges one past the
    // last pixel, so the two kinds must not be worked out by the same sum.
    EXPECT_EQ(fields(logo->frame), (std::vector<Float>{0, 0, 29, 19, 30, 20, 0, 0, 0, 0}));
    sAtlasFrame any;
    // Without a document any name finds the whole image.
    EXPECT_TRUE(logo->atlas->findFrame("whatever", any));
    EXPECT_EQ(fields(any), fields(logo->frame));
    logo->release();

    // Neither form: the whole path is the image; "atlas2" is no atlas document.
    for (const char* path : {"ui/buttons.png", "ui/a.atlas2"}) {
        cAtlas* atlas = dynamic_cast<cAtlas*>(resources->getAtlas(path));
        ASSERT_NE(atlas, nullptr) << path;
        EXPECT_EQ(atlas->imagePath, path);
        // The list of frames stays empty: the whole-image frame is not kept as an entry in it.
        EXPECT_TRUE(atlas->frames.empty());
        atlas->release();
    }
}

TEST_F(Atlases, TextureNamesSplitAtTheLastColon)
{
    startAll();
    struct Case {
        const char* name;
        const char* atlas;
        Bool found;
        Float left;
    };
    // The atlas name comes out in lower case however it was written. With an empty or unknown
    // frame name the texture still loads and holds its atlas; only frameFound is false and the
    // frame's left edge 0.
    const Case cases[] = {
        {"ui/buttons.atlas:play", "ui/buttons.atlas", true, 10},
        {"UI/Buttons.atlas:PLAY", "ui/buttons.atlas", true, 10},
        {"ui/buttons.atlas:", "ui/buttons.atlas", false, 0},
        {"ui/buttons.atlas:pause", "ui/buttons.atlas", false, 0},
    };
    for (const Case& c : cases) {
        cTexture* t = texture(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->atlas->getName(), c.atlas) << c.name;
        EXPECT_EQ(t->frameFound, c.found) << c.name;
        EXPECT_EQ(t->frame.left, c.left) << c.name;
        t->release();
    }
    // a:b:c is the frame c of the atlas a:b, which no file serves.
    const std::string failure = failureOf([&] { resources->getTexture("ui/x.atlas:b:c"); });
    // The failure passes through load and the constructor, and the message has to name both.
    EXPECT_NE(failure.find("void cTexture::load(const String& name )"), std::string::npos) << failure;
    EXPECT_NE(failure.find("cTexture::cTexture(const String& name )"), std::string::npos) << failure;
    // A texture that failed to load must not stay registered, or a later request would be given
    // it.
    EXPECT_FALSE(resources->isResourceLoaded("ui/x.atlas:b:c"));
}

TEST_F(Atlases, TexturesOfOneAtlasShareIt)
{
    startAll();
    cTexture* play = texture("ui/buttons.atlas:play");
    cTexture* stop = texture("ui/buttons.atlas:stop");
    // The same object, not merely an equal one: the checks on memory and lifetime below rest on
    // it.
    ASSERT_EQ(play->atlas, stop->atlas);
    cAtlas* atlas = play->atlas;
    // Two textures, but the 64 by 48 image is counted once: 12,288 bytes at 4 bytes a pixel.
    EXPECT_EQ(graphics->getTextureMemory(), 64u * 48u * 4u);
    play->release();
    // release() only gives up a hold; clearResources() then removes what nobody holds. The atlas
    // survives this first call because the second texture still holds it.
    resources->clearResources();
    // The atlas lives as long as one texture holds it.
    EXPECT_TRUE(resources->isResourceLoaded("ui/buttons.atlas"));
    stop->release();
    resources->clearResources();
    EXPECT_FALSE(resources->isResourceLoaded("ui/buttons.atlas"));
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    // Names the pointer without following it, as its atlas has been removed by now.
    static_cast<void>(atlas);
}

TEST_F(Atlases, PowerOfTwoTextureScalesTheImageAndCountsTheImageBytes)
{
    putData("ui/odd.png", pngFile(solid(100, 60, 0xFF00FF00)));
    startAll();
    // Makes the next creation on the device fail, so the loader has to turn to a texture with
    // sides that are powers of two.
    device().nextCreateResult = DR_INVALIDCALL;
    cTexture* t = texture("ui/odd.png");
    cAtlas* atlas = t->atlas;
    // The image fills only part of the larger texture: 100 / 128 = 0.78125 across and 60 / 64 =
    // 0.9375 down. Both are exact in a Float, so they can be compared without a tolerance.
    EXPECT_EQ(atlas->uScale, 0.78125f);
    EXPECT_EQ(atlas->vScale, 0.9375f);
    EXPECT_EQ(atlas->textureWidth, 128u);
    EXPECT_EQ(atlas->textureHeight, 64u);
    EXPECT_EQ(atlas->imageWidth, 100u);
    EXPECT_EQ(atlas->imageHeight, 60u);
    // Counted from the image, 100 * 60 * 4 = 24,000, and not from the 128 by 64 texture, which
    // would give 32,768.
    EXPECT_EQ(atlas->memorySize, 24000u);
    EXPECT_EQ(graphics->getTextureMemory(), 24000u);

    // Around a reset the count goes and comes back; the frames stay.
    atlas->preUpdate();
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    EXPECT_EQ(atlas->texture, nullptr);
    atlas->update();
    EXPECT_EQ(graphics->getTextureMemory(), 24000u);
    EXPECT_NE(atlas->texture, nullptr);
    // A second update without preUpdate neither leaks nor counts twice.
    const int live = RecordingDevice::liveObjects;
    // The texture of the first update is still there, so it has to be given up and its bytes taken
    // off the count before the new one is added.
    atlas->update();
    EXPECT_EQ(graphics->getTextureMemory(), 24000u);
    EXPECT_EQ(RecordingDevice::liveObjects, live);
    t->release();
}

TEST_F(Atlases, MissingImageOrTextureAttributeFailsInTheFileManager)
{
    // The document has a frame but names no image for it.
    putData("ui/bare.atlas", "<atlas><frame id=\"a\" rect=\"0 0 1 1\"/></atlas>");
    // An empty image file is no blank texture of no size.
    putData("ui/empty.atlas", "<atlas texture=\"ui/empty.png\"><frame id=\"a\" rect=\"0 0 1 1\"/></atlas>");
    putData("ui/empty.png", "");
    startAll();
    // Four ways to have no image: a file that does not exist, a document without the texture
    // attribute, an empty file asked for directly, and the same empty file reached through a
    // document.
    for (const char* path : {"ui/gone.png", "ui/bare.atlas", "ui/empty.png", "ui/empty.atlas"}) {
        const std::string failure = failureOf([&] { resources->getAtlas(path); });
        EXPECT_NE(failure.find("void cAtlas::load(const String& name)"), std::string::npos) << failure;
        EXPECT_NE(failure.find("cAtlas::cAtlas(const String& name )"), std::string::npos) << failure;
        EXPECT_FALSE(resources->isResourceLoaded(path));
    }
    // None of the failed loads may leave bytes in the count.
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
}

TEST_F(Atlases, ShippedTestAtlasAndTextureLoad)
{
    const fs::path shipped = fs::path(SHIPPED_DATA_DIR) / "textures";
    for (const char* name : {"test.png", "test.atlas", "test_atlas.png"}) {
        // Read as binary, so that no byte of the images is changed on the way.
        std::ifstream in(shipped / name, std::ios::binary);
        putData(std::string("textures/") + name,
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    startAll();
    cTexture* whole = texture("textures/test.png");
    // A plain image of 64 by 32, so its right and bottom edges are again one short.
    EXPECT_EQ(fields(whole->frame), (std::vector<Float>{0, 0, 63, 31, 64, 32, 0, 0, 0, 0}));
    cTexture* stop = texture("textures/test.atlas:stop");
    EXPECT_TRUE(stop->frameFound);
    // The frame is 24 by 8 in a source of 27 by 12 at offset 2,3, which leaves 27 - 2 - 24 = 1 and
    // 12 - 3 - 8 = 1 as padding.
    EXPECT_EQ(fields(stop->frame), (std::vector<Float>{18, 1, 42, 9, 27, 12, 2, 3, 1, 1}));
    EXPECT_EQ(stop->atlas->imageWidth, 52u);
    whole->release();
    stop->release();
}

TEST_F(Atlases, TheImagesAlphaIsKeptFromItsLoadAndAcrossAReset)
{
    // Left half clear, right half opaque, one soft column between.
    sPixels image = solid(16, 8, 0xFF204060);
    // The pixels lie row by row, 16 to a row. Columns 0 to 6 become clear, column 7 gets the half
    // alpha 0x80, and columns 8 to 15 keep their full alpha.
    for (UInt y = 0; y < 8; ++y)
        for (UInt x = 0; x < 8; ++x)
            image.argb[size_t(y) * 16 + x] = x == 7 ? 0x80204060 : 0x00000000;
    putData("ui/half.png", pngFile(image));
    startAll();
    cTexture* t = texture("ui/half.png");
    ASSERT_NE(t, nullptr);
    cAtlas* atlas = t->atlas;
    // The four areas meet at column 7 and show that the right edge given to summarize is part of
    // the area: ending at 6 nothing is visible, ending at 7 something is. Starting at 7 the area
    // is not wholly opaque, starting at 8 it is.
    auto check = [&](const char* when) {
        ASSERT_TRUE(atlas->alpha.known()) << when;
        EXPECT_FALSE(atlas->alpha.summarize(0, 0, 6, 7).anyVisible) << when;
        EXPECT_TRUE(atlas->alpha.summarize(6, 0, 7, 7).anyVisible) << when;
        EXPECT_FALSE(atlas->alpha.summarize(7, 0, 15, 7).allOpaque) << when;
        EXPECT_TRUE(atlas->alpha.summarize(8, 0, 15, 7).allOpaque) << when;
    };
    check("loaded");
    atlas->preUpdate();
    // The alpha goes with the texture, so the second check can pass only if update() has built it
    // again.
    EXPECT_FALSE(atlas->alpha.known());
    atlas->update();
    check("reloaded");
    t->release();
}
