#pragma once
// An OpenAL buffer of 8- or 16-bit PCM samples, mono or stereo.

#include "engine/sound/iSoundBuffer.h"

#include <AL/al.h>

namespace Engine {
namespace Platform {

class cALSoundBuffer : public iSoundBuffer {
public:
    cALSoundBuffer() = default;
    ~cALSoundBuffer() override;
    cALSoundBuffer(const cALSoundBuffer&) = delete;
    cALSoundBuffer& operator=(const cALSoundBuffer&) = delete;

    Bool create(UInt rate, UInt bits, UInt channels) override;
    // False, with nothing uploaded, for a layout other than 8 or 16 bits.
    Bool setData(const void* data, UInt size) override;

    ALuint getName() const { return m_name; }

    // The OpenAL format of the layout; 0 for one OpenAL cannot take as it is.
    static ALenum chooseFormat(UInt bits, UInt channels);

private:
    ALuint m_name = 0;
    UInt m_rate = 0;
    UInt m_bits = 0;
    UInt m_channels = 0;
};

} // namespace Platform
} // namespace Engine
