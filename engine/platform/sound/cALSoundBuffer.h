#pragma once
// An OpenAL buffer of 8- or 16-bit PCM samples, mono or stereo. It keeps its
// samples, so that an output opened again after a loss gets them back.

#include "engine/sound/iSoundBuffer.h"

#include <AL/al.h>

#include <memory>
#include <vector>

namespace Engine {
namespace Platform {

class cALObjectList;

class cALSoundBuffer : public iSoundBuffer {
public:
    explicit cALSoundBuffer(std::shared_ptr<cALObjectList> _list = nullptr);
    ~cALSoundBuffer() override;
    cALSoundBuffer(const cALSoundBuffer&) = delete;
    cALSoundBuffer& operator=(const cALSoundBuffer&) = delete;

    Bool create(UInt rate, UInt bits, UInt channels) override;
    // False, with nothing uploaded, for a layout other than 8 or 16 bits.
    Bool setData(const void* data, UInt size) override;

    ALuint getName() const { return m_name; }

    // Deletes the OpenAL buffer of the output that is going away.
    void release();
    // Makes the buffer again on the current output, with the samples it had.
    void remake();

    // The OpenAL format of the layout; 0 for one OpenAL cannot take as it is.
    static ALenum chooseFormat(UInt bits, UInt channels);

private:
    Bool upload();

    std::shared_ptr<cALObjectList> m_list;
    ALuint m_name = 0;
    UInt m_rate = 0;
    UInt m_bits = 0;
    UInt m_channels = 0;
    Bool m_created = false;
    std::vector<unsigned char> m_samples;
};

} // namespace Platform
} // namespace Engine
