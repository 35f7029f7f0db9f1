#pragma once
// The stream the particle kit reads its files from; the engine wraps its own
// files in it. Read returns the number of bytes delivered.

#include "engine/util/Types.h"

namespace PyroParticles {

class IPyroStream {
public:
    virtual ~IPyroStream() = default;
    virtual Engine::Long Read(void* pDest, Engine::Long nBytes) = 0;
    virtual Engine::Long Write(const void* pSrc, Engine::Long nBytes) = 0;
    virtual Engine::Long Seek(Engine::Long nDistance, Engine::Long nOrigin) = 0;
    virtual Engine::Long Tell() = 0;
};

} // namespace PyroParticles
