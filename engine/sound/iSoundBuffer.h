#pragma once
// A buffer of samples that voices play.

#include "engine/util/Types.h"

namespace Engine {

class iSoundBuffer {
public:
    virtual ~iSoundBuffer() = default;
    // Replaces the samples' buffer; the values describe what setData uploads.
    virtual Bool create(UInt rate, UInt bits, UInt channels) = 0;
    // The caller keeps its data: the buffer takes a copy.
    virtual Bool setData(const void* data, UInt size) = 0;
};

} // namespace Engine
