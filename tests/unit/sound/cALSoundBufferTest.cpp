// The sample formats OpenAL takes, by the layout of a sound's samples.

#include "engine/platform/sound/cALSoundBuffer.h"

#include <AL/al.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(ALSoundBuffer, FormatsForEachLayout)
{
    struct Case {
        UInt bits, channels;
        ALenum format;
    };
    const Case cases[] = {
        {8, 1, 0x1100}, {16, 1, 0x1101}, {8, 2, 0x1102}, {16, 2, 0x1103},
        {24, 2, 0},     {24, 1, 0},      {32, 1, 0},     {16, 3, 0},     {8, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::cALSoundBuffer::chooseFormat(c.bits, c.channels), c.format)
            << c.bits << " bits, " << c.channels << " channels";
}

} // namespace
