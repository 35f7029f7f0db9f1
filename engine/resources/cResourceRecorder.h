#pragma once
// Collects, between `begin` and `end`, the path of every texture the resource
// manager hands out, and writes them as a group file that a loader can use to
// bring a screen's textures in ahead of time.

#include "engine/resources/iResource.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {

class cResourceRecorder : public cSingleton<cResourceRecorder> {
public:
    cResourceRecorder() = default;
    // A recording still running is dropped unwritten.
    ~cResourceRecorder() override = default;

    // Starts a recording for the group file at `path` (relative to the current
    // folder); ignored while one runs.
    virtual void begin(const String& path);
    // Appends the resource's name while recording.
    virtual void record(iResource* resource);
    // Writes the group file of the running recording and stops it. A file that
    // cannot be written is skipped; the recording stops all the same.
    virtual void end();

private:
    Bool recording = false;
    String groupPath;
    std::vector<String> paths;
};

} // namespace Engine
