#pragma once
// Mesh and animation files built field by field, and a few whole files that
// tests of several parts load.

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

struct sAnimationKey {
    Engine::Matrix4x4 matrix;
    Engine::Float time;
};
struct sAnimationNode {
    Engine::Int parent;
    std::vector<sAnimationKey> keys;
};

std::string animationFile(Engine::Float duration, const std::vector<sAnimationNode>& nodes);

// Two skinned vertices and one triangle over them; bone i is bound at x = i + 1,
// and each vertex names `highestBone` as its second bone.
std::string skinnedFile(Engine::UInt bones, Engine::Byte highestBone);

// A 50 × 50 square facing the viewer in screen axes: its left edge on bone 0
// by the first weight, its right edge on bone 1 by the weight left over for the
// fourth index. Both bones are bound at the origin.
std::string squareMeshFile();
// Places bone 0 at (100, 100) and bone 1 at (300, 100), at every time.
std::string placeAnimationFile();

} // namespace TestSupport
