#pragma once
// The process-wide sound device: present only while audio output is open.

#include "engine/sound/iSoundDevice.h"

#include <memory>

namespace Engine {

// Null while there is no open device.
iSoundDevice* getSoundDevice();
// Opens the system's audio output; false (and no device) when there is none.
// After prepareSoundDevice it takes that opening's result instead, waiting at
// most waitSeconds for it: an audio back end can hang (one starved of file
// descriptors retries for ever), and the game then goes on silently. What an
// opening given up on opens later is closed at once.
Bool createSoundDevice(Float waitSeconds = 10.0f);
// The same with a device of the caller's.
Bool createSoundDevice(std::unique_ptr<iSoundDevice> device);
// Closes and deletes the device.
void releaseSoundDevice();

// Starts opening the system's audio output (or the given device) on a thread
// of its own, after closing any open device: probing the audio back ends takes
// a while, and the rest of the start can go on meanwhile. The next
// createSoundDevice() waits for it and reports its result.
void prepareSoundDevice();
void prepareSoundDevice(std::unique_ptr<iSoundDevice> device);
// Waits for a prepared opening that nothing took, and closes what it opened;
// one that hangs longer than waitSeconds is given up, so that a failed start
// still ends.
void abandonPreparedSoundDevice(Float waitSeconds = 10.0f);

} // namespace Engine
