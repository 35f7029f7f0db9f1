/*
 * Appends fields to one byte string, numbers lowest byte first. Each call returns the builder, so
 * the order of a chain is the order of the file, and the finished contents are then read from
 * bytes.
 */
#pragma once
// Mesh and animation files built field by field, for the resource tests.

#include "engine/util/MathUtils.h"

#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

class ResourceBytes {
public:
    ResourceBytes& word(Engine::ULong value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
    ResourceBytes& tag() { return raw("alem"); }
    ResourceBytes& real(Engine::Float value)
    {
        // The bit pattern is copied, not the value converted: 1.0f becomes the word 0x3F800000,
        // stored as 00 00 80 3F.
        Engine::ULong bits;
        std::memcpy(&bits, &value, 4);
        return word(bits);
    }
    ResourceBytes& matrix(const Engine::Matrix4x4& m)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                real(m.m[r][c]);
        return *this;
    }
    ResourceBytes& raw(const std::string& text)
    {
        bytes += text;
        return *this;
    }
    ResourceBytes& index(Engine::UInt16 value)
    {
        bytes.push_back(char(value & 0xFF));
        bytes.push_back(char(value >> 8));
        return *this;
    }

    std::string bytes;
};

} // namespace TestSupport
