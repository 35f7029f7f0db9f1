// The matrix operations of skeletal animation.

#include "unit/support/MatrixChecks.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// A rotation about z with scales and a translation: nothing in it is symmetric.
Matrix4x4 sample()
{
    Matrix4x4 m = identityMatrix();
    const Float c = 0.6f, s = 0.8f;
    m.m[0][0] = 2 * c;  m.m[0][1] = 2 * s;
    m.m[1][0] = -3 * s; m.m[1][1] = 3 * c;
    m.m[2][2] = 0.5f;
    m.m[3][0] = 4;      m.m[3][1] = -5;     m.m[3][2] = 6;
    return m;
}

} // namespace

TEST(BoneMatrix, CombineWithIdentityOnEitherSideAndInPlace)
{
    Matrix4x4 b = sample();
    combineMatrix(identityMatrix(), b);
    TestSupport::expectNear(b, sample(), 0.0f);

    Matrix4x4 i = identityMatrix();
    combineMatrix(sample(), i);
    TestSupport::expectNear(i, sample(), 0.0f);

    // B = B × A with the same matrix on both sides is a square.
    Matrix4x4 t = translation(1, 2, 3);
    combineMatrix(t, t);
    TestSupport::expectNear(t, translation(2, 4, 6));
}

TEST(BoneMatrix, CombineOrderIsBTimesA)
{
    // A point moved by B first, then by A.
    Matrix4x4 scale = identityMatrix();
    scale.m[0][0] = 2;
    Matrix4x4 b = scale;
    combineMatrix(translation(1, 0, 0), b);
    EXPECT_FLOAT_EQ(b.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(b.m[0][0], 2.0f);
}

TEST(BoneMatrix, InverseUndoesTheMatrix)
{
    Matrix4x4 t = translation(1, 2, 3);
    invertMatrix(t);
    TestSupport::expectNear(t, translation(-1, -2, -3));

    Matrix4x4 inverse = sample();
    invertMatrix(inverse);
    Matrix4x4 product = sample();
    combineMatrix(inverse, product);
    TestSupport::expectNear(product, identityMatrix());
}

TEST(BoneMatrix, SingularInverseIsIdentity)
{
    Matrix4x4 flat = sample();
    flat.m[2][2] = 0.0f;
    invertMatrix(flat);
    TestSupport::expectNear(flat, identityMatrix(), 0.0f);
}

TEST(BoneMatrix, VectorLength)
{
    Vector3 zero;
    setVectorLength(zero, 5.0f);
    EXPECT_EQ(zero, Vector3());

    Vector3 v(3, 0, 4);
    setVectorLength(v, 10.0f);
    EXPECT_NEAR(v.x, 6.0f, 1e-3f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, 8.0f, 1e-3f);
}

TEST(BoneMatrix, ScaleSetIsScaleRead)
{
    Matrix4x4 m = sample();
    const Vector3 before = getMatrixScale(m);
    EXPECT_NEAR(before.x, 2.0f, 1e-4f);
    EXPECT_NEAR(before.y, 3.0f, 1e-4f);
    EXPECT_NEAR(before.z, 0.5f, 1e-4f);

    setMatrixScale(Vector3(1.5f, 7.0f, 0.25f), m);
    const Vector3 after = getMatrixScale(m);
    EXPECT_NEAR(after.x, 1.5f, 1e-4f);
    EXPECT_NEAR(after.y, 7.0f, 1e-4f);
    EXPECT_NEAR(after.z, 0.25f, 1e-4f);
    // Directions, the fourth column and the translation stay.
    EXPECT_NEAR(m.m[0][1] / m.m[0][0], 0.8f / 0.6f, 1e-4f);
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[3][0], 4.0f);
    EXPECT_EQ(m.m[3][2], 6.0f);
}
