#pragma once
// The default OpenAL output with one context, without distance attenuation.
// An output that goes away (a sound server that stops) is watched for at a low
// rate and opened again once it is back, with every buffer and voice made anew.

#include "engine/sound/iSoundDevice.h"

#include <AL/alc.h>

#include <chrono>
#include <memory>

namespace Engine {
namespace Platform {

class cALObjectList;

class cALSoundDevice : public iSoundDevice {
public:
    cALSoundDevice();
    cALSoundDevice(const cALSoundDevice&) = delete;
    cALSoundDevice& operator=(const cALSoundDevice&) = delete;

    Bool open() override;
    void close() override;
    std::unique_ptr<iSoundSource> createSource() override;
    std::unique_ptr<iSoundBuffer> createBuffer() override;
    void suspend() override;
    void resume() override;
    eOutputChange watchOutput() override;

    // False once the system tells that the output went away.
    Bool isConnected() const;
    // Opens the default output anew and moves every buffer and voice onto it;
    // false, with the old output kept, while none can be opened.
    Bool reopen();

private:
    Bool openOn(ALCdevice* _device);
    void closeContext();

    std::shared_ptr<cALObjectList> m_objects;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    Bool m_lost = false;
    std::chrono::steady_clock::time_point m_nextWatch;
};

} // namespace Platform
} // namespace Engine
