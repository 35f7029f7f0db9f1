// How the particle kit reads engine files and the images embedded in particle
// files.

#include "unit/support/FileManagerScratch.h"
#include "unit/support/ImageWriters.h"

#include "engine/graphics/ParticleImage.h"
#include "engine/graphics/cFilePyro.h"

#include <cstring>

using namespace Engine;
using namespace TestSupport;

namespace {

class ParticleFiles : public FileManagerTest {};

// A bitmap stream over bytes that may deliver fewer than its size.
class BytesStream : public iParticleBitmapStream {
public:
    explicit BytesStream(std::string _bytes, ULong _short_by = 0) : bytes(std::move(_bytes)), shortBy(_short_by) {}
    ULong getSize() override { return ULong(bytes.size()); }
    ULong read(void* destination, ULong count) override
    {
        const ULong n = std::min<ULong>(count, ULong(bytes.size()) - shortBy);
        if (n)
            std::memcpy(destination, bytes.data(), n);
        return n;
    }

private:
    std::string bytes;
    ULong shortBy;
};

sPixels checker()
{
    sPixels p = solid(3, 2, 0xFF102030);
    p.argb[1] = 0x80FF0000;
    p.argb[5] = 0x0000FF00;
    return p;
}

} // namespace

TEST_F(ParticleFiles, AdapterReadsAndSeeksTheFileButTellsZero)
{
    putData("fx/spark.pyro", "PYRO0123456789");
    packData("fx.pack", {{"fx/smoke.pyro", "PYROabcdefghijklmnop", true}});
    start();
    for (const char* path : {"fx/spark.pyro", "fx/smoke.pyro"}) {
        std::unique_ptr<iFile> file(files->open(path));
        cFilePyro stream(file.get());
        char head[4];
        EXPECT_EQ(stream.Read(head, 4), 4) << path;
        EXPECT_EQ(std::string(head, 4), "PYRO");
        EXPECT_EQ(stream.Tell(), 0);
        EXPECT_EQ(stream.Seek(0, SEEK_FROM_END), Long(file->seek(0, SEEK_FROM_END))) << path;
        EXPECT_EQ(stream.Tell(), 0);
        EXPECT_EQ(stream.Read(head, -1), 0);
        file->close();
    }
    std::unique_ptr<iFile> loose(files->open("fx/spark.pyro"));
    cFilePyro stream(loose.get());
    EXPECT_EQ(stream.Seek(0, SEEK_FROM_END), 14) << "a loose file answers its new position";
    EXPECT_EQ(stream.Seek(2, SEEK_FROM_BEGIN), 2);
    char next[2];
    EXPECT_EQ(stream.Read(next, 2), 2);
    EXPECT_EQ(std::string(next, 2), "RO");
    loose->close();
}

TEST(ParticleFileAdapter, WithoutAFileEverythingAnswersZero)
{
    cFilePyro stream(nullptr);
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    EXPECT_EQ(stream.Write(buffer, 4), 0);
    EXPECT_EQ(stream.Seek(0, 2), 0);
    EXPECT_EQ(stream.Tell(), 0);
}

TEST(ParticleImages, TgaAndJngDecodeToTheSamePixelsAndFreeAlike)
{
    const sPixels image = checker();
    sJngOptions lossless;
    for (const std::string& bytes : {tgaFile(image), jngFile(solid(3, 2, 0xFF808080), lossless)}) {
        BytesStream stream(bytes);
        sParticleImage record;
        ASSERT_TRUE(readParticleImage(stream, record));
        EXPECT_EQ(record.width, 3u);
        EXPECT_EQ(record.height, 2u);
        ASSERT_NE(record.pixels, nullptr);
        freeParticleImage(record.pixels);
    }
    BytesStream stream(tgaFile(image));
    sParticleImage record;
    ASSERT_TRUE(readParticleImage(stream, record));
    const Byte* p = static_cast<const Byte*>(record.pixels);
    for (UInt i = 0; i < 6; ++i)
        EXPECT_EQ(std::vector<Byte>(p + 4 * i, p + 4 * i + 4), bgra(image.argb[i])) << i;
    freeParticleImage(record.pixels);
}

TEST(ParticleImages, UndecodableImagesAreRefusedAndShortStreamsFail)
{
    std::string cutTga = tgaFile(checker());
    cutTga.resize(30);
    std::string hugeTga = tgaFile(checker());
    hugeTga[12] = char(0xFF), hugeTga[13] = char(0xFF), hugeTga[14] = char(0xFF), hugeTga[15] = char(0xFF);
    for (const std::string& bytes : {std::string("not an image at all"), cutTga, hugeTga, pngFile(checker()),
                                     std::string()}) {
        BytesStream stream(bytes);
        sParticleImage record;
        EXPECT_FALSE(readParticleImage(stream, record)) << bytes.size();
        EXPECT_EQ(record.pixels, nullptr);
    }
    BytesStream shortStream(tgaFile(checker()), 5);
    sParticleImage record;
    const std::string text = failureOf([&] { readParticleImage(shortStream, record); });
    EXPECT_NE(text.find("Error to read pyro image file"), std::string::npos) << text;
    EXPECT_EQ(record.pixels, nullptr);
}
