#pragma once
// The default OpenAL output with one context, without distance attenuation.

#include "engine/sound/iSoundDevice.h"

#include <AL/alc.h>

namespace Engine {
namespace Platform {

class cALSoundDevice : public iSoundDevice {
public:
    cALSoundDevice() = default;
    cALSoundDevice(const cALSoundDevice&) = delete;
    cALSoundDevice& operator=(const cALSoundDevice&) = delete;

    Bool open() override;
    void close() override;
    std::unique_ptr<iSoundSource> createSource() override;
    std::unique_ptr<iSoundBuffer> createBuffer() override;
    void suspend() override;
    void resume() override;

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};

} // namespace Platform
} // namespace Engine
