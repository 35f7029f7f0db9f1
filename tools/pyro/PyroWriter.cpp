/*
 * Saves a library by running the serializer over an archive that only appends bytes to a string.
 * The archive's methods take mutable references, so save() hands over a copy and leaves the
 * caller's library alone.
 */
#include "tools/pyro/PyroWriter.h"

#include "engine/particles/PyroArchive.h"
#include "engine/particles/PyroLayout.h"

#include <cstring>
#include <limits>

namespace PyroTools {

using namespace PyroParticles;

namespace {

class cStringArchive : public PyroArchive {
public:
    bool isReading() const override { return false; }

    void u32(ULong& value) override
    {
        // Lowest byte first: 0x24000 is written as 00 40 02 00.
        for (int shift : {0, 8, 16, 24})
            out.push_back(char((value >> shift) & 0xFF));
    }

    void u8(Byte& value) override { out.push_back(char(value)); }

    void f32(Float& value) override
    {
        ULong bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        u32(bits);
    }

    // A u8 length; 255 announces a u16 length, whose values 0xFFFE and 0xFFFF
    // announce a u32 length.
    void string(String& text) override
    {
        ULong length = ULong(text.size());
        Byte shortLength = length < 255 ? Byte(length) : Byte(255);
        u8(shortLength);
        if (length >= 255) {
            // Length 254 is the single byte FE, 300 is FF 2C 01, and 70000 is FF FF FF followed by
            // 70 11 01 00. A length of 0xFFFE itself already takes the long form, as that value is
            // reserved.
            const ULong middle = length < 0xFFFE ? length : 0xFFFF;
            out.push_back(char(middle & 0xFF));
            out.push_back(char((middle >> 8) & 0xFF));
            if (middle == 0xFFFF)
                u32(length);
        }
        out += text;
    }

    void blob(String& data) override
    {
        ULong length = ULong(data.size());
        u32(length);
        out += data;
    }

    // Writing has no input to run out of, so no count can exceed this.
    std::size_t bytesLeft() const override { return std::numeric_limits<std::size_t>::max(); }

    String out;
};

} // namespace

String PyroWriter::save(const PyroLibrary& library)
{
    PyroLibrary copy = library;
    cStringArchive archive;
    serializePyroLibrary(archive, copy);
    return archive.out;
}

} // namespace PyroTools
