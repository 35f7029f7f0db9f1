/*
 * Builds, multiplies and compares 4x4 matrices whose offset sits in the fourth row.
 */
#pragma once
// Matrices for the tests of transforms, bones and animations.

#include "engine/resources/BoneMatrix.h"

#include <gtest/gtest.h>

namespace TestSupport {

inline Engine::Matrix4x4 translation(Engine::Float x, Engine::Float y, Engine::Float z = 0.0f)
{
    Engine::Matrix4x4 m = Engine::identityMatrix();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// a × b.
inline Engine::Matrix4x4 product(Engine::Matrix4x4 a, const Engine::Matrix4x4& b)
{
    // The result lands in `a`, a copy, so the caller's matrix stays unchanged.
    Engine::combineMatrix(b, a);
    return a;
}

// A mismatch does not stop the loops, so one call reports each differing element.
inline void expectNear(const Engine::Matrix4x4& a, const Engine::Matrix4x4& b, Engine::Float tolerance = 2e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "row " << r << " column " << c;
}

} // namespace TestSupport
