/*
 * Builds small WAV images in memory and checks which ones readWav takes and what it leaves in the
 * sSoundData. Chunks are joined from strings and wrapped in a RIFF header, so a case can bend one
 * field and keep the rest well formed. The first test runs a table of such images through the
 * memory overload; the second reads through an iFile fake that keeps a position and notes whether
 * it was closed. Both also check that a refused input leaves no samples from an earlier sound.
 */
#include "engine/sound/WavReader.h"
#include "unit/support/LittleEndian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace Engine;

namespace {

using TestSupport::u16;
using TestSupport::u32;

// The declared size is separate from the body so that a case can claim more bytes than follow. No
// pad byte is added after an odd body.
std::string chunk(const std::string& id, const std::string& body, unsigned declared)
{
    return id + u32(declared) + body;
}
std::string chunk(const std::string& id, const std::string& body)
{
    return chunk(id, body, unsigned(body.size()));
}

std::string fmtBody(unsigned tag, unsigned channels, unsigned rate, unsigned bits)
{
    // Bytes of one frame across all channels: 2 channels of 16 bits give 4, and at 44100 Hz a byte
    // rate of 176400.
    const unsigned block = channels * bits / 8;
    return u16(tag) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits);
}

std::string wav(const std::string& chunks)
{
    // The RIFF size counts the WAVE tag as well as the chunks: 40 bytes of chunks give 44, in a
    // file of 52.
    return "RIFF" + u32(unsigned(chunks.size() + 4)) + "WAVE" + chunks;
}

// The extensible header: valid bits, channel mask and a sub-format GUID whose
// first two bytes are the plain format tag.
std::string extensible(unsigned channels, unsigned bits, unsigned subTag, unsigned size = 22)
{
    // The length is passed because the tail begins with a zero byte, where a plain C string would
    // end.
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // The body is 16 + 2 + 2 + 4 + 2 + 14 = 40 bytes, and the default size of 22 counts those
    // after the size field. The sub-format tag is at offset 24, so cutting to 24 bytes drops it,
    // and offset 39 is the last byte of the GUID.
    return fmtBody(0xFFFE, channels, 22050, bits) + u16(size) + u16(bits) + u32(channels == 1 ? 4 : 3)
           + u16(subTag) + guidTail;
}

// Eight bytes make whole frames in each accepted layout: two of 16-bit stereo or eight of 8-bit
// mono.
const std::string samples = "\x01\x02\x03\x04\x05\x06\x07\x08";
const std::string pcm16 = fmtBody(1, 2, 44100, 16);

struct Case {
    // Refused cases leave out the format fields, which are checked only after an accepted read.
    const char* name;
    std::string bytes;
    bool accepted;
    unsigned bits = 0, rate = 0, channels = 0;
};

TEST(WavReader, AcceptsOnlyThePlainLayoutOf8And16BitPcm)
{
    // The fmt sizes sit on both sides of the limits: 16 and 1024 bytes pass, 15 and 1025 do not.
    // In the case near 4 GiB the samples start at offset 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32
    // bits, which would seem to fit the 52-byte file.
    const Case cases[] = {
        {"canonical 16-bit stereo", wav(chunk("fmt ", pcm16) + chunk("data", samples)), true, 16, 44100, 2},
        {"18-byte fmt", wav(chunk("fmt ", pcm16 + u16(0)) + chunk("data", samples)), true, 16, 44100, 2},
        {"8-bit mono", wav(chunk("fmt ", fmtBody(1, 1, 11025, 8)) + chunk("data", samples)), true, 8, 11025, 1},
        {"bytes after the data", wav(chunk("fmt ", pcm16) + chunk("data", samples) + chunk("LIST", "abcd")),
         true, 16, 44100, 2},
        {"1024-byte fmt", wav(chunk("fmt ", pcm16 + std::string(1008, 'x')) + chunk("data", samples)), true,
         16, 44100, 2},
        {"LIST before data", wav(chunk("fmt ", pcm16) + chunk("LIST", "abcd") + chunk("data", samples)), false},
        {"fact before data", wav(chunk("fmt ", pcm16) + chunk("fact", "abcd") + chunk("data", samples)), false},
        {"data before fmt", wav(chunk("data", samples) + chunk("fmt ", pcm16)), false},
        {"extensible 16-bit stereo", wav(chunk("fmt ", extensible(2, 16, 1)) + chunk("data", samples)), true, 16,
         22050, 2},
        {"extensible 8-bit mono", wav(chunk("fmt ", extensible(1, 8, 1)) + chunk("data", samples)), true, 8, 22050,
         1},
        {"extensible float", wav(chunk("fmt ", extensible(1, 16, 3)) + chunk("data", samples)), false},
        {"extensible 24-bit", wav(chunk("fmt ", extensible(2, 24, 1)) + chunk("data", samples)), false},
        {"extensible cut before its sub-format", wav(chunk("fmt ", extensible(2, 16, 1).substr(0, 24))
                                                     + chunk("data", samples)), false},
        {"extensible with a foreign GUID", wav(chunk("fmt ", extensible(2, 16, 1).replace(39, 1, "x"))
                                               + chunk("data", samples)), false},
        {"24-bit", wav(chunk("fmt ", fmtBody(1, 2, 44100, 24)) + chunk("data", samples)), false},
        {"float", wav(chunk("fmt ", fmtBody(3, 1, 44100, 16)) + chunk("data", samples)), false},
        {"three channels", wav(chunk("fmt ", fmtBody(1, 3, 44100, 16)) + chunk("data", samples)), false},
        {"15-byte fmt", wav(chunk("fmt ", pcm16.substr(0, 15)) + chunk("data", samples)), false},
        {"1025-byte fmt", wav(chunk("fmt ", pcm16 + std::string(1009, 'x')) + chunk("data", samples)), false},
        {"fmt longer than the file", wav(chunk("fmt ", pcm16, 40)), false},
        {"data longer than the file", wav(chunk("fmt ", pcm16) + chunk("data", samples, 9)), false},
        {"data size near 4 GiB", wav(chunk("fmt ", pcm16) + chunk("data", samples, 0xFFFFFFF0u)), false},
        {"no RIFF", "RIFX" + wav(chunk("fmt ", pcm16) + chunk("data", samples)).substr(4), false},
        {"no WAVE", wav(chunk("fmt ", pcm16) + chunk("data", samples)).replace(8, 4, "AVI "), false},
        {"Ogg", "OggS" + std::string(60, '\0'), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sSoundData sound;
        // Start with an old sound in place, so that the null and zero checks below show that a
        // refusal clears it.
        sound.data.reset(new Byte[1]);
        sound.size = 1;
        const bool accepted = readWav(sound, reinterpret_cast<const Byte*>(c.bytes.data()), c.bytes.size());
        ASSERT_EQ(accepted, c.accepted);
        if (!accepted) {
            EXPECT_EQ(sound.data, nullptr);
            EXPECT_EQ(sound.size, 0u);
            continue;
        }
        EXPECT_EQ(sound.bits, c.bits);
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        // Must hold before the comparison, which reads that many bytes from the sound.
        ASSERT_EQ(sound.size, samples.size());
        EXPECT_EQ(std::memcmp(sound.data.get(), samples.data(), samples.size()), 0);
    }
}

// A file whose WAV starts after other bytes, read from where the file stands.
class MemoryFile : public iFile {
public:
    explicit MemoryFile(std::string bytes) : bytes(std::move(bytes)) {}
    // The whole length, wherever the position stands, so a reader has to subtract the position to
    // learn what is left.
    ULong getSize() const override { return ULong(bytes.size()); }
    ULong seek(const Long distance, const eSeekFrom from) override
    {
        const long base = from == SEEK_FROM_BEGIN ? 0 : from == SEEK_FROM_CURRENT ? long(position) : long(bytes.size());
        position = std::size_t(base + distance);
        return ULong(position);
    }
    ULong read(void* buffer, const ULong length) override
    {
        // A read near the end is cut to the bytes left, and returns 0 at the end.
        const std::size_t count = std::min<std::size_t>(length, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        return ULong(count);
    }
    ULong write(const void*, const ULong) override { return 0; }
    void close() override { closed = true; }
    std::string bytes;
    std::size_t position = 0;
    bool closed = false;
};

TEST(WavReader, ReadsAFileFromItsCurrentPositionAndLeavesItOpen)
{
    // The RIFF tag is at offset 4, so a reader that went back to the beginning would meet the junk
    // instead.
    MemoryFile file("junk" + wav(chunk("fmt ", pcm16) + chunk("data", samples)));
    file.seek(4, SEEK_FROM_BEGIN);
    sSoundData sound;
    ASSERT_TRUE(readWav(sound, file));
    EXPECT_EQ(sound.size, samples.size());
    EXPECT_FALSE(file.closed);

    // The data size is measured against what is left from the current position.
    MemoryFile shortFile(wav(chunk("fmt ", pcm16) + chunk("data", samples, 9)));
    // The sound still holds the samples of the first read, so the null check after this shows that
    // they were dropped.
    EXPECT_FALSE(readWav(sound, shortFile));
    EXPECT_EQ(sound.data, nullptr);
}

} // namespace
