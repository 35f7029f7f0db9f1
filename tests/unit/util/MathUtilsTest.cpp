/*
 * Checks the vector and matrix helpers against fixed values. Matrices are indexed by row, then
 * column, and vectors multiply from the left, so a translation sits in the last row. Angles are in
 * degrees for rotateVector and the 3x3 rotation, in radians for the 4x4 rotation, and the two turn
 * in opposite senses. Several output matrices are filled with other numbers beforehand, so that an
 * entry left unwritten shows up.
 */
#include "engine/util/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

constexpr Float kTolerance = 1e-6f;

// Fills the matrix row by row with start, start + 1 and so on up to start + 15, so that a swapped
// row or column is noticed.
Matrix4x4 numbered4x4(Float start)
{
    Matrix4x4 m;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m.m[row][column] = start + static_cast<Float>(row * 4 + column);
    return m;
}

void expectMatrixNear(const Matrix4x4& actual, const Float (&expected)[4][4])
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.m[row][column], expected[row][column], kTolerance)
                << "row " << row << " column " << column;
}

} // namespace

TEST(MathUtils, AngleConstantsAreTheNearestSinglePrecisionValues)
{
    EXPECT_EQ(kTwoPi, static_cast<Float>(2.0 * M_PI));
    EXPECT_EQ(kDegToRad, static_cast<Float>(M_PI / 180.0));
    EXPECT_NEAR(kRadToDeg, 57.29578f, 1e-4f);
}

TEST(MathUtils, InvSqrtFollowsTheBitLevelRecipe)
{
    struct Case { Float x; Float expected; Float tolerance; };
    const Case cases[] = {
        {1.0f, 1.0f, 0.001f},
        {4.0f, 0.5f, 0.0005f},
        // The two refinement steps leave a characteristic error: exact values pin the
        // initial constant, the 1.47/0.47 step and the Newton step together.
        {25.0f, 0.19999632f, 1e-7f},
        {2.0f, 0.7071039f, 1e-7f},
        {100.0f, 0.09999816f, 1e-7f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(invSqrt(c.x), c.expected, c.tolerance) << "x = " << c.x;
}

TEST(MathUtils, InvSqrtStaysWithinATenthOfAPercentOverAWideRange)
{
    // The product is 1 for an exact result, so the tolerance is a relative error at every size;
    // the factor 1.37 gives about 95 samples.
    for (Float x = 1e-6f; x < 1e7f; x *= 1.37f)
        EXPECT_NEAR(invSqrt(x) * std::sqrt(x), 1.0f, 0.001f) << "x = " << x;
}

TEST(MathUtils, NormalizeScalesToUnitLengthAndLeavesTheZeroVectorAlone)
{
    Vector2 v(3.0f, -4.0f);
    v.normalize();
    EXPECT_NEAR(v.x, 0.6f, kTolerance);
    EXPECT_NEAR(v.y, -0.8f, kTolerance);

    Vector2 zero;
    zero.normalize();
    // Dividing by the zero length would give NaN, which would fail this comparison.
    EXPECT_EQ(zero, Vector2(0.0f, 0.0f));
}

TEST(MathUtils, RotateVectorTurnsByTheAngleInDegrees)
{
    struct Case { Vector2 start; Float degrees; Vector2 expected; };
    // With y pointing up, a positive angle turns clockwise: (1, 0) goes to (0, -1) at 90 degrees.
    const Case cases[] = {
        {{1.0f, 0.0f}, 90.0f, {0.0f, -1.0f}},
        {{0.0f, 1.0f}, 90.0f, {1.0f, 0.0f}},
        {{1.0f, 0.0f}, -90.0f, {0.0f, 1.0f}},
        {{2.0f, 3.0f}, 180.0f, {-2.0f, -3.0f}},
        {{2.0f, 3.0f}, 360.0f, {2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        Vector2 v = c.start;
        rotateVector(v, c.degrees);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.degrees;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.degrees;
    }
}

TEST(MathUtils, RotationMatrix3x3AgreesWithRotateVector)
{
    Matrix3x3 zero;
    makeRotationMatrix3x3(zero, 0.0f);
    Matrix3x3 identity;
    makeIdentityMatrix(identity);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(zero.m[row][column], identity.m[row][column]);

    Matrix3x3 m;
    makeRotationMatrix3x3(m, 30.0f);
    Vector2 v(2.0f, -1.0f);
    // The row vector (2, -1, 1) times the matrix, about (1.232, -1.866); it is worked out before
    // rotateVector changes v.
    const Float x = v.x * m.m[0][0] + v.y * m.m[1][0] + m.m[2][0];
    const Float y = v.x * m.m[0][1] + v.y * m.m[1][1] + m.m[2][1];
    rotateVector(v, 30.0f);
    EXPECT_NEAR(v.x, x, kTolerance);
    EXPECT_NEAR(v.y, y, kTolerance);
}

TEST(MathUtils, MultiplyMatrix3x3KeepsTheOrderOfOperands)
{
    // A translation followed by a rotation differs from the other order, so a swapped
    // product shows up in the translation row.
    Matrix3x3 m;
    makeIdentityMatrix(m);
    m.m[2][0] = 10.0f;
    m.m[2][1] = 0.0f;
    Matrix3x3 rotation;
    makeRotationMatrix3x3(rotation, 90.0f);
    multiplyMatrix3x3(m, rotation);
    // The translation row (10, 0, 1) is turned into (0, -10, 1); with the operands swapped it
    // would stay (10, 0, 1).
    EXPECT_NEAR(m.m[2][0], 0.0f, 1e-5f);
    EXPECT_NEAR(m.m[2][1], -10.0f, 1e-5f);
    EXPECT_NEAR(m.m[2][2], 1.0f, kTolerance);

    Matrix3x3 a = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    const Matrix3x3 b = {{{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}};
    multiplyMatrix3x3(a, b);
    // The first entry is 1*9 + 2*6 + 3*3 = 30; b times a would begin with 90.
    const Float expected[3][3] = {{30, 24, 18}, {84, 69, 54}, {138, 114, 90}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(a.m[row][column], expected[row][column]);
}

TEST(MathUtils, MultiplyMatrixAndCopyMatrix)
{
    const Matrix4x4 a = numbered4x4(0.0f);
    const Matrix4x4 b = numbered4x4(1.0f);
    Matrix4x4 product;
    multiplyMatrix(product, a, b);
    // Row 0 of a is 0, 1, 2, 3 and column 0 of b is 1, 5, 9, 13: 0 + 5 + 18 + 39 = 62.
    const Float expected[4][4] = {{62, 68, 74, 80},
                                  {174, 196, 218, 240},
                                  {286, 324, 362, 400},
                                  {398, 452, 506, 560}};
    expectMatrixNear(product, expected);

    // The destination may be one of the operands.
    Matrix4x4 inPlace = a;
    // Entry [0][0] turns from 0 into 62 but is still needed as 0 for the rest of its row, so
    // results can't be written straight over the operand.
    multiplyMatrix(inPlace, inPlace, b);
    expectMatrixNear(inPlace, expected);

    Matrix4x4 copy = numbered4x4(100.0f);
    copyMatrix(copy, product);
    expectMatrixNear(copy, expected);
}

TEST(MathUtils, RotationMatrixAboutEachAxisTurnsCounterClockwise)
{
    // A quarter turn in radians. About z, (1, 0, 0) goes to row 0 of the matrix, (0, 1, 0), where
    // rotateVector would go to (0, -1).
    const Float halfTurn = static_cast<Float>(M_PI / 2.0);
    struct Case { Vector3 axis; Float expected[4][4]; };
    const Case cases[] = {
        {{1, 0, 0}, {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
        {{0, 1, 0}, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
        {{0, 0, 1}, {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis.x << c.axis.y << c.axis.z);
        Matrix4x4 m = numbered4x4(5.0f);
        makeRotationMatrix(m, c.axis, halfTurn);
        expectMatrixNear(m, c.expected);
    }

    Matrix4x4 none = numbered4x4(5.0f);
    makeRotationMatrix(none, Vector3(0.0f, 0.0f, 1.0f), 0.0f);
    const Float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    expectMatrixNear(none, identity);
}

TEST(MathUtils, BasisMatrixPutsTheVectorsInReverseRowOrder)
{
    Matrix4x4 m = numbered4x4(50.0f);
    // The first vector lands in the last row, where a translation sits, and the fourth in row 0.
    makeBasisMatrix(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9), Vector3(10, 11, 12), m);
    const Float expected[4][4] = {{10, 11, 12, 0}, {7, 8, 9, 0}, {4, 5, 6, 0}, {1, 2, 3, 1}};
    expectMatrixNear(m, expected);
}
