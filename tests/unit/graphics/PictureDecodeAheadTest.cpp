// Pictures decoded ahead on a worker thread: handed to the texture loader only
// for exactly the bytes they came from, and only once.

#include "unit/support/FileManagerScratch.h"
#include "unit/support/ImageWriters.h"

#include "engine/graphics/PictureDecodeAhead.h"
#include "engine/graphics/decoders/CommonImageDecoder.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace TestSupport;

namespace {

class PictureDecodeAheadTest : public FileManagerTest {
protected:
    void TearDown() override
    {
        PictureDecodeAhead::forget();
        FileManagerTest::TearDown();
    }

    static Bool take(const std::string& _bytes, sDecodedImage& _image)
    {
        return PictureDecodeAhead::take(reinterpret_cast<const Byte*>(_bytes.data()), ULong(_bytes.size()), _image);
    }
};

sPixels gradient()
{
    sPixels image = solid(5, 3, 0);
    for (UInt i = 0; i < image.argb.size(); ++i)
        image.argb[i] = 0x80000000u | (i * 0x0B1D07u & 0xFFFFFFu);
    return image;
}

TEST_F(PictureDecodeAheadTest, APictureDecodedAheadIsTheDirectDecodingAndIsHandedOutOnce)
{
    const std::string png = pngFile(gradient());
    putData("textures/back.png", png);
    start();
    PictureDecodeAhead::start({"textures/back.png"});

    sDecodedImage direct;
    ASSERT_TRUE(decodeCommonImage(reinterpret_cast<const Byte*>(png.data()), ULong(png.size()), direct));
    sDecodedImage ahead;
    ASSERT_TRUE(take(png, ahead));
    EXPECT_EQ(ahead.width, 5u);
    EXPECT_EQ(ahead.height, 3u);
    EXPECT_TRUE(std::equal(ahead.pixels.begin(), ahead.pixels.end(), direct.pixels.begin(), direct.pixels.end()));
    sDecodedImage again;
    EXPECT_FALSE(take(png, again)) << "the loader decodes a second load itself";
}

TEST_F(PictureDecodeAheadTest, OnlyTheSameBytesAreServed)
{
    const std::string png = pngFile(gradient());
    putData("textures/back.png", png);
    // The user folder's copy serves the path: it is the one read ahead.
    sPixels other = gradient();
    other.argb[7] ^= 0x00010000u;
    const std::string userCopy = pngFile(other);
    putData("textures/plain.png", pngFile(solid(2, 2, 0xFF102030u)));
    putData("textures/note.png", "not a picture at all");
    putUser("textures/back.png", userCopy);
    start();
    PictureDecodeAhead::start({"textures/back.png", "textures/missing.png", "textures/note.png"});

    struct sCase {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the data folder's copy, which the user's hides", png},
        {"a picture not asked for", pngFile(solid(2, 2, 0xFF102030u))},
        {"bytes that are no picture", "not a picture at all"},
    };
    for (const sCase& c : cases) {
        sDecodedImage image;
        EXPECT_FALSE(take(c.bytes, image)) << c.what;
    }
    sDecodedImage image;
    EXPECT_TRUE(take(userCopy, image)) << "the copy that serves the path";
}

TEST_F(PictureDecodeAheadTest, ADamagedPictureIsLeftToTheLoader)
{
    std::string png = pngFile(gradient());
    png[png.size() / 2] ^= 0x5A;
    putData("textures/back.png", png);
    start();
    PictureDecodeAhead::start({"textures/back.png"});
    sDecodedImage image;
    EXPECT_FALSE(take(png, image)) << "the loader decodes it and reports the fault itself";
    EXPECT_EQ(image.width, 0u);
}

// Dropped while their workers still decode them (the start asked for pictures
// it never loaded): each is let go only once its worker is done with it, which
// the sanitized builds see as a use after free, or a race, otherwise.
TEST_F(PictureDecodeAheadTest, PicturesForgottenWhileTheyDecodeAreDroppedAfterTheirWorkers)
{
    std::vector<String> paths;
    for (int i = 0; i < 4; ++i) {
        const String path = "textures/large" + std::to_string(i) + ".png";
        putData(path, pngFile(solid(1024, 1024, 0xFF336699u + ULong(i))));
        paths.push_back(path);
    }
    start();
    const std::string first = pngFile(solid(1024, 1024, 0xFF336699u));
    PictureDecodeAhead::start(paths);
    PictureDecodeAhead::forget();
    sDecodedImage image;
    EXPECT_FALSE(take(first, image)) << "a forgotten picture is not served";
    EXPECT_EQ(image.width, 0u);
}

} // namespace
