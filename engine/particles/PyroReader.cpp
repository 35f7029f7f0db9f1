/*
 * Loads a particle library by gathering the stream into one string and running the layout walk
 * over it with an archive that only reads. Each read goes through a length check before it copies
 * and moves the position on, so running out of data ends in an exception and no partial library is
 * returned.
 */
#include "engine/particles/PyroReader.h"

#include "engine/particles/PyroArchive.h"
#include "engine/particles/PyroArchiveException.h"
#include "engine/particles/PyroLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace PyroParticles {

namespace {

class cBufferArchive : public PyroArchive {
public:
    explicit cBufferArchive(const String& data) : bytes(data) {}

    bool isReading() const override { return true; }

    void u32(ULong& value) override
    {
        Byte b[4];
        take(b, 4);
        // Put together low byte first, so the result does not depend on the host's byte order.
        value = ULong(b[0]) | ULong(b[1]) << 8 | ULong(b[2]) << 16 | ULong(b[3]) << 24;
    }

    void u8(Byte& value) override { take(&value, 1); }

    void f32(Float& value) override
    {
        ULong bits = 0;
        u32(bits);
        std::memcpy(&value, &bits, sizeof(value));
    }

    void string(String& text) override
    {
        Byte shortLength = 0;
        u8(shortLength);
        ULong length = shortLength;
        // A length below 255 takes one byte. 255 announces a 16-bit length, so 300 is stored as FF
        // 2C 01, and 0xFFFE or more there announces a 32-bit one.
        if (shortLength == 255) {
            Byte b[2];
            take(b, 2);
            length = ULong(b[0]) | ULong(b[1]) << 8;
            if (length >= 0xFFFE)
                u32(length);
        }
        bytesOf(text, length);
    }

    void blob(String& data) override
    {
        ULong length = 0;
        u32(length);
        bytesOf(data, length);
    }

    std::size_t bytesLeft() const override { return bytes.size() - position; }

private:
    // A read past the end fails as the stream would: naming what was asked and
    // what was there.
    void check(std::size_t length) const
    {
        // Compared with what is left, not as position + length, which could wrap around for a huge
        // length.
        if (length <= bytesLeft())
            return;
        char text[128];
        std::snprintf(text, sizeof(text), "Archive serialization error: Cannot read %llu bytes, %llu readed",
                      static_cast<unsigned long long>(length), static_cast<unsigned long long>(bytesLeft()));
        throw CPyroArchiveException(text);
    }

    void take(void* destination, std::size_t length)
    {
        check(length);
        std::memcpy(destination, bytes.data() + position, length);
        position += length;
    }

    void bytesOf(String& out, ULong length)
    {
        check(length);
        out.assign(bytes, position, length);
        position += length;
    }

    // Refers to the caller's string, which must outlive the archive.
    const String& bytes;
    std::size_t position = 0;
};

} // namespace

PyroLibrary PyroReader::load(IPyroStream& stream)
{
    String all;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const Engine::Long got = stream.Read(chunk.data(), Engine::Long(chunk.size()));
        // An error reported as a negative count ends the loop like the end of the stream; missing
        // data then shows up in the walk.
        if (got <= 0)
            break;
        all.append(chunk.data(), std::min<std::size_t>(std::size_t(got), chunk.size()));
    }
    return load(all);
}

PyroLibrary PyroReader::load(const String& bytes)
{
    PyroLibrary library;
    cBufferArchive archive(bytes);
    serializePyroLibrary(archive, library);
    return library;
}

} // namespace PyroParticles
