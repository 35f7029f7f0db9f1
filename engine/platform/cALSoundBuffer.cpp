/*
 * Holds one OpenAL buffer name together with the sample layout it is to be filled with. create()
 * obtains the name and records rate, bits and channels; setData() then turns that layout into an
 * OpenAL format and uploads the bytes, so it fails until create() has succeeded. Name 0 means that
 * no buffer is held.
 */
#include "engine/platform/cALSoundBuffer.h"

namespace Engine {
namespace Platform {

cALSoundBuffer::~cALSoundBuffer()
{
    if (m_name != 0) {
        alDeleteBuffers(1, &m_name);
        alGetError();
    }
}

ALenum cALSoundBuffer::chooseFormat(UInt bits, UInt channels)
{
    // Other sample sizes would be played as noise.
    if (bits != 8 && bits != 16)
        return 0;
    if (channels == 1)
        return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    if (channels == 2)
        return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return 0;
}

Bool cALSoundBuffer::create(UInt rate, UInt bits, UInt channels)
{
    // A repeated create() starts from a new buffer. The delete's error is read away so that the
    // check after alGenBuffers sees only its own.
    if (m_name != 0) {
        alDeleteBuffers(1, &m_name);
        alGetError();
        m_name = 0;
    }
    alGenBuffers(1, &m_name);
    if (alGetError() != AL_NO_ERROR) {
        m_name = 0;
        return false;
    }
    m_rate = rate;
    m_bits = bits;
    m_channels = channels;
    return true;
}

Bool cALSoundBuffer::setData(const void* data, UInt size)
{
    const ALenum format = chooseFormat(m_bits, m_channels);
    if (m_name == 0 || format == 0)
        return false;
    // The size counts bytes, not samples: one second of 16-bit stereo at 22050 Hz is 88200.
    alBufferData(m_name, format, data, ALsizei(size), ALsizei(m_rate));
    return alGetError() == AL_NO_ERROR;
}

} // namespace Platform
} // namespace Engine
