#pragma once
// A particle file that ends before its last field, or that is built so that
// reading it on would be unsafe.

#include "engine/particles/PyroException.h"

namespace PyroParticles {

class CPyroArchiveException : public CPyroException {
public:
    using CPyroException::CPyroException;
};

} // namespace PyroParticles
