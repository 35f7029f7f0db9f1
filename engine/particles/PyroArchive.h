#pragma once
// One side of a particle file: the reader fills the fields it is handed, the
// writer stores them. Both walk the same field order (PyroLayout).

#include "engine/util/Types.h"

#include <cstddef>

namespace PyroParticles {

class PyroArchive {
public:
    virtual ~PyroArchive() = default;
    virtual bool isReading() const = 0;
    virtual void u32(Engine::ULong& value) = 0;
    virtual void u8(Engine::Byte& value) = 0;
    virtual void f32(Engine::Float& value) = 0;
    // Text with its length prefix.
    virtual void string(Engine::String& text) = 0;
    // A u32 size, then that many bytes.
    virtual void blob(Engine::String& data) = 0;
    // What a count read now may still announce: a reader has this many bytes
    // left; a writer answers the largest size.
    virtual std::size_t bytesLeft() const = 0;
};

} // namespace PyroParticles
