#pragma once
// The images embedded in particle files: TGA (what our tools embed), else MNG
// or JNG.

#include "engine/particles/ParticleKit.h"

namespace Engine {

// Reads the whole bitmap stream and decodes it into the record. False for data
// that is not an image the reader can decode (the kit then fails with "Unable to
// load bitmap"); a stream that delivers less than its size fails with "Error to
// read pyro image file".
Bool readParticleImage(iParticleBitmapStream& _stream, sParticleImage& _image);
// Frees the pixels of a record that readParticleImage filled.
void freeParticleImage(void* _pixels);

} // namespace Engine
