// How the particle kit reads engine files and the images embedded in particle
// files.

#include "unit/support/FileManagerScratch.h"
#include "unit/support/ImageWriters.h"

#include "engine/graphics/ParticleImage.h"
#include "engine/graphics/cFilePyro.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Engine;
using namespace TestSupport;

namespace {

// Tests the two ways particle data comes in: through cFilePyro, an adapter over an engine file,
// and through readParticleImage, which turns a TGA, JNG or MNG stream into a width, a height and
// pixels. The adapter tests open files from the data folder and from a pack. The image tests build
// bytes in memory, or cut and reassemble the fixture's chunks, wrap them in a BytesStream and look
// at the record. Pixels of a successful read go back through freeParticleImage; a refused image
// must leave the pointer null.
class ParticleFiles : public FileManagerTest {};

// A bitmap stream over bytes that may deliver fewer than its size.
class BytesStream : public iParticleBitmapStream {
public:
    // With _short_by above zero, getSize() still promises the whole length while read() withholds
    // that many bytes at the end.
    explicit BytesStream(std::string _bytes, ULong _short_by = 0) : bytes(std::move(_bytes)), shortBy(_short_by) {}
    ULong getSize() override { return ULong(bytes.size()); }
    ULong read(void* destination, ULong count) override
    {
        // No position is kept, so a second read starts again at the first byte. shortBy must not
        // exceed the size, or the subtraction leaves the range.
        const ULong n = std::min<ULong>(count, ULong(bytes.size()) - shortBy);
        // memcpy must not get a null pointer even for zero bytes, so an empty read skips it.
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
    // Clear, yet with a green of its own: the TGA test compares all four bytes, so colour under
    // zero alpha has to survive.
    p.argb[5] = 0x0000FF00;
    return p;
}

// A still MNG of 3×2 pixels made by tools/texgen.py ("mng --size 3x2 --cell 1
// --colors ff000080,00ff00ff,0000ffff,ffffff00"): chunks MHDR, IHDR, IDAT, IEND, MEND.
std::string mngFixture()
{
    const auto path = std::filesystem::path(UNIT_TEST_DIR) / "graphics" / "images" / "checker.mng";
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
    // which the tests that cut the fixture up catch by asserting its size first.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the fixture's chunks begin: MHDR after the signature, then IHDR and IDAT;
// the last 12 bytes are MEND.
constexpr size_t kMhdrAt = 8, kIhdrAt = 48, kIdatAt = 73;


// The fixture's pixels, bytes blue, green, red, alpha; the clear pixel's colour
// is left to the decoder.
const std::vector<std::vector<Byte>> kMngPixels = {{0, 0, 255, 0x80}, {0, 255, 0, 255}, {255, 0, 0, 255},
                                                   {0, 255, 0, 255},  {255, 0, 0, 255}, {}};

// A failed ASSERT ends only this helper; the calling test goes on.
void expectMngPixels(const sParticleImage& record, const std::string& label)
{
    ASSERT_EQ(record.width, 3u) << label;
    ASSERT_EQ(record.height, 2u) << label;
    ASSERT_NE(record.pixels, nullptr) << label;
    const Byte* p = static_cast<const Byte*>(record.pixels);
    for (UInt i = 0; i < 6; ++i) {
        // The empty entry marks the clear pixel, of which only the alpha byte is compared.
        if (kMngPixels[i].empty())
            EXPECT_EQ(p[4 * i + 3], 0) << label << " pixel " << i;
        else
            EXPECT_EQ(std::vector<Byte>(p + 4 * i, p + 4 * i + 4), kMngPixels[i]) << label << " pixel " << i;
    }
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
        // Both arguments seek to the end, so it does not matter which is evaluated first. The
        // expected value is the file's own answer, for loose and packed files alike.
        EXPECT_EQ(stream.Seek(0, SEEK_FROM_END), Long(file->seek(0, SEEK_FROM_END))) << path;
        EXPECT_EQ(stream.Tell(), 0);
        // A negative count must give zero, not turn into a huge unsigned length.
        EXPECT_EQ(stream.Read(head, -1), 0);
        file->close();
    }
    std::unique_ptr<iFile> loose(files->open("fx/spark.pyro"));
    cFilePyro stream(loose.get());
    // Four letters and ten digits make 14.
    EXPECT_EQ(stream.Seek(0, SEEK_FROM_END), 14) << "a loose file answers its new position";
    EXPECT_EQ(stream.Seek(2, SEEK_FROM_BEGIN), 2);
    char next[2];
    EXPECT_EQ(stream.Read(next, 2), 2);
    // Offset 2 of "PYRO" is the R, so this read shows that the seek moved the file, which Tell()
    // with its constant zero cannot.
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

TEST(ParticleImages, TgaJngAndMngDecodeAndFreeAlike)
{
    const sPixels image = checker();
    sJngOptions lossless;
    // Each format passes through the same read and free calls. Only the size is compared here;
    // exact colours are checked for the TGA below and in the MNG tests.
    for (const std::string& bytes : {tgaFile(image), jngFile(solid(3, 2, 0xFF808080), lossless), mngFixture()}) {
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
    // Rows are packed without padding, so pixel i starts at byte 4 * i. Pixel 1, 0x80FF0000, has
    // to come out as 0, 0, 255, 128.
    for (UInt i = 0; i < 6; ++i)
        EXPECT_EQ(std::vector<Byte>(p + 4 * i, p + 4 * i + 4), bgra(image.argb[i])) << i;
    freeParticleImage(record.pixels);
}

// Failure has two forms: bytes that cannot be decoded give false, while a stream delivering less
// than its size reports an error whose text failureOf hands back.
TEST(ParticleImages, UndecodableImagesAreRefusedAndShortStreamsFail)
{
    std::string cutTga = tgaFile(checker());
    // The 18-byte TGA header stays whole, but only 12 bytes are left after it.
    cutTga.resize(30);
    std::string hugeTga = tgaFile(checker());
    // Bytes 12 to 15 of a TGA header are width and height, low byte first. Both become 65535, and
    // at four bytes a pixel that is about 17 GB, more than 32 bits can count.
    hugeTga[12] = char(0xFF), hugeTga[13] = char(0xFF), hugeTga[14] = char(0xFF), hugeTga[15] = char(0xFF);
    // The PNG is a sound picture and still refused: its format is not one this reader takes.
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

TEST(ParticleImages, MngGivesItsFirstFrame)
{
    const std::string mng = mngFixture();
    ASSERT_GT(mng.size(), kIdatAt + 12) << "fixture missing";
    // IHDR, IDAT and IEND, without the closing MEND. A chunk with no body is 12 bytes: length,
    // type and checksum, four each.
    const std::string image = mng.substr(kIhdrAt, mng.size() - 12 - kIhdrAt);
    const std::string mend = mng.substr(mng.size() - 12);
    // An endless loop of frames without delay around the image: libmng alone
    // would never finish its first frame.
    const std::string noDelay = pngChunk("FRAM", std::string("\1\0\2\0\0\0", 6) + bigEndian32(0));
    // LOOP and ENDL carry the same nesting level, 0, so that they pair up. Strings holding zero
    // bytes are given their length, or they would end at the first zero.
    const std::string looped = mng.substr(0, kIhdrAt) + pngChunk("LOOP", std::string(1, '\0') + bigEndian32(0x7FFFFFFF)) +
                               noDelay + image + pngChunk("ENDL", std::string(1, '\0')) +
                               pngChunk("TERM", std::string("\3\0", 2) + bigEndian32(0) + bigEndian32(0x7FFFFFFF)) + mend;
    // A JNG image in place of the PNG one.
    sPixels grey = solid(3, 2, 0xFF808080);
    sJngOptions lossless;
    const std::string jng = jngFile(grey, lossless);
    // substr(8) drops the JNG's own signature, since inside an MNG only its chunks may follow.
    BytesStream jngStream(mng.substr(0, kIhdrAt) + jng.substr(8) + mend);
    sParticleImage jngRecord;
    ASSERT_TRUE(readParticleImage(jngStream, jngRecord));
    ASSERT_EQ(jngRecord.width, 3u);
    ASSERT_EQ(jngRecord.height, 2u);
    const Byte* q = static_cast<const Byte*>(jngRecord.pixels);
    EXPECT_EQ(std::vector<Byte>(q + 4 * 5, q + 4 * 5 + 4), bgra(0xFF808080));
    freeParticleImage(jngRecord.pixels);
    for (const auto& [label, bytes] : {std::pair<const char*, std::string>{"still", mng}, {"looped", looped}}) {
        BytesStream stream(bytes);
        sParticleImage record;
        ASSERT_TRUE(readParticleImage(stream, record)) << label;
        expectMngPixels(record, label);
        freeParticleImage(record.pixels);
    }
    // A frame larger than the image: the rest stays transparent.
    std::string mhdrBody = mng.substr(kMhdrAt + 8, 28);
    // The MHDR body starts with width and height, four bytes each, high byte first. It lies 8
    // bytes into the chunk, after length and type, and pngChunk wraps the changed body anew.
    mhdrBody.replace(0, 8, bigEndian32(5) + bigEndian32(4));
    BytesStream stream(mng.substr(0, kMhdrAt) + pngChunk("MHDR", mhdrBody) + image + mend);
    sParticleImage record;
    ASSERT_TRUE(readParticleImage(stream, record));
    ASSERT_EQ(record.width, 5u);
    ASSERT_EQ(record.height, 4u);
    const Byte* p = static_cast<const Byte*>(record.pixels);
    // In a frame 5 wide, pixel 6 is row 1, column 1, which is pixel 4 of the 3-wide fixture: blue.
    EXPECT_EQ(std::vector<Byte>(p + 4 * 6, p + 4 * 6 + 4), (std::vector<Byte>{255, 0, 0, 255})) << "row 1, column 1";
    // Pixel 19 is the last one, row 3, column 4.
    EXPECT_EQ(p[4 * 19 + 3], 0) << "outside the image";
    freeParticleImage(record.pixels);
}

TEST(ParticleImages, DamagedOrOversizedMngIsRefused)
{
    const std::string mng = mngFixture();
    ASSERT_GT(mng.size(), kIdatAt + 12) << "fixture missing";
    const std::string head = mng.substr(0, kIhdrAt);
    const std::string mend = mng.substr(mng.size() - 12);
    std::string mhdrBody = mng.substr(kMhdrAt + 8, 28);
    // 4097 × 4096 is 16,781,312 pixels, one column more than a square of 4096.
    mhdrBody.replace(0, 8, bigEndian32(4097) + bigEndian32(4096));
    std::string ihdrBody = mng.substr(kIhdrAt + 8, 13);
    // 60000 × 60000 is 3.6 billion pixels, 14.4 billion bytes at four each, while the MHDR in
    // front keeps its small frame.
    ihdrBody.replace(0, 8, bigEndian32(60000) + bigEndian32(60000));
    std::string badChecksum = mng;
    // Ten bytes in is the third byte of the IDAT body. One bit flips and the stored checksum
    // stays, so the two no longer agree.
    badChecksum[kIdatAt + 10] ^= 0x40;
    // The cuts fall inside the MHDR body (byte 30) and six bytes into the IDAT body (73 + 14). The
    // overlong length, 0xFFFFFFF0, added to offset 48 in 32 bits would wrap to 32, back inside the
    // data. The MAGN and CLON cases keep the whole image behind the extra chunk, so that chunk
    // alone is the ground for refusal.
    const std::pair<const char*, std::string> cases[] = {
        {"cut in the header", mng.substr(0, 30)},
        {"cut in the image data", mng.substr(0, kIdatAt + 14)},
        {"no MEND", mng.substr(0, mng.size() - 12)},
        {"wrong checksum", badChecksum},
        {"no header", mng.substr(0, 8) + mng.substr(kIhdrAt)},
        {"no image", head + mend},
        {"frame over the pixel budget", mng.substr(0, kMhdrAt) + pngChunk("MHDR", mhdrBody) + mng.substr(kIhdrAt)},
        {"image over the pixel budget", head + pngChunk("IHDR", ihdrBody) + mng.substr(kIdatAt)},
        {"chunk longer than the data", head + bigEndian32(0xFFFFFFF0) + "IDAT" + mend},
        {"magnified", head + pngChunk("MAGN", std::string("\0\0\0\0\1", 5) + std::string(10, '\xFF')) +
                          mng.substr(kIhdrAt)},
        {"a cloned object", head + pngChunk("CLON", std::string("\0\1\0\2\0", 5)) + mng.substr(kIhdrAt)},
    };
    for (const auto& [label, bytes] : cases) {
        BytesStream stream(bytes);
        sParticleImage record;
        EXPECT_FALSE(readParticleImage(stream, record)) << label;
        EXPECT_EQ(record.pixels, nullptr) << label;
    }
}
