/*
 * Keeps PCM samples both in an OpenAL buffer and in a copy of its own, so that the OpenAL side can
 * be dropped and rebuilt. create notes the layout, setData copies the samples and uploads them,
 * and release followed by remake carries the copy to another output. A name of 0 means that no
 * OpenAL buffer exists at the moment.
 */
#include "engine/platform/sound/cALSoundBuffer.h"

#include "engine/platform/sound/cALObjectList.h"

namespace Engine {
namespace Platform {

cALSoundBuffer::cALSoundBuffer(std::shared_ptr<cALObjectList> _list) : m_list(std::move(_list))
{
    if (m_list)
        m_list->add(this);
}

cALSoundBuffer::~cALSoundBuffer()
{
    release();
    if (m_list)
        m_list->remove(this);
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

void cALSoundBuffer::release()
{
    if (m_name != 0) {
        alDeleteBuffers(1, &m_name);
        // Clears the error, which a later call would otherwise take for its own.
        alGetError();
        m_name = 0;
    }
}

Bool cALSoundBuffer::create(UInt rate, UInt bits, UInt channels)
{
    release();
    m_samples.clear();
    m_created = false;
    alGenBuffers(1, &m_name);
    if (alGetError() != AL_NO_ERROR) {
        m_name = 0;
        return false;
    }
    m_rate = rate;
    m_bits = bits;
    m_channels = channels;
    m_created = true;
    return true;
}

Bool cALSoundBuffer::setData(const void* data, UInt size)
{
    // After a release new data is refused, and the earlier samples stay for remake.
    if (m_name == 0 || chooseFormat(m_bits, m_channels) == 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_samples.assign(bytes, bytes + size);
    return upload();
}

Bool cALSoundBuffer::upload()
{
    alBufferData(m_name, chooseFormat(m_bits, m_channels), m_samples.data(), ALsizei(m_samples.size()),
                 ALsizei(m_rate));
    return alGetError() == AL_NO_ERROR;
}

void cALSoundBuffer::remake()
{
    // Passes over a buffer that was never created and one that still has its name.
    if (!m_created || m_name != 0)
        return;
    alGenBuffers(1, &m_name);
    if (alGetError() != AL_NO_ERROR) {
        m_name = 0;
        return;
    }
    if (!m_samples.empty())
        upload();
}

} // namespace Platform
} // namespace Engine
