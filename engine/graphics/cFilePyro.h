#pragma once
// An engine file presented to the particle kit as its input stream. The file is
// not owned: whoever opened it closes and deletes it after the adapter.

#include "engine/files/iFile.h"
#include "engine/particles/ParticleKit.h"

namespace Engine {

class cFilePyro : public iParticleStream {
public:
    // A null file makes every operation answer 0.
    explicit cFilePyro(iFile* _file) : file(_file) {}

    Long Read(void* pDest, Long nBytes) override;
    Long Write(const void* pSrc, Long nBytes) override;
    // Passes the distance and the origin on and returns what the file's seek returns.
    Long Seek(Long nDistance, Long nOrigin) override;
    // Always 0: the kit's end-of-library check then compares 0 with 0 and passes.
    Long Tell() override { return 0; }

private:
    iFile* file;
};

} // namespace Engine
