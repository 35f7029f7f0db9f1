#pragma once
// The process-wide sound device: present only while audio output is open.

#include "engine/sound/iSoundDevice.h"

#include <memory>

namespace Engine {

// Null while there is no open device.
iSoundDevice* getSoundDevice();
// Opens the system's audio output; false (and no device) when there is none.
Bool createSoundDevice();
// The same with a device of the caller's.
Bool createSoundDevice(std::unique_ptr<iSoundDevice> device);
// Closes and deletes the device.
void releaseSoundDevice();

} // namespace Engine
