/*
 * Provides a fast reciprocal square root, rounding up to powers of two, and the building and
 * multiplying of rotation, identity and basis matrices. Both multiply functions go through one
 * template that finishes its result in a local matrix before the destination is assigned. The 2D
 * rotations take degrees, while the 4x4 rotation takes radians. No state is kept between calls.
 */
#include "engine/util/MathUtils.h"

#include <cmath>
#include <cstring>

namespace Engine {

namespace {

// The ordinary product of two N×N matrices, built apart so that either
// operand may also be the destination.
template <int N, class Matrix>
Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix result;
    for (int row = 0; row < N; ++row)
        for (int column = 0; column < N; ++column) {
            Float sum = 0.0f;
            for (int k = 0; k < N; ++k)
                sum += a.m[row][k] * b.m[k][column];
            result.m[row][column] = sum;
        }
    return result;
}

} // namespace

UInt nextPowerOfTwo(UInt value)
{
    UInt p = 1;
    // A value of 100 stops at 128. The second test ends the loop at 2^31; one more shift would
    // make p 0, and the loop would never finish for larger values.
    while (p < value && p < 0x80000000u)
        p <<= 1;
    return p;
}

Float invSqrt(Float x)
{
    std::int32_t i;
    std::memcpy(&i, &x, sizeof i);
    // 0xBE800000 is the bit pattern of -0.25f; the subtraction wraps modulo 2^32 and the
    // shift keeps the sign, which together give the first estimate of 1/√x.
    const std::uint32_t difference = 0xBE800000u - static_cast<std::uint32_t>(i);
    // For x = 4 the difference is 0x7E000000 and the estimate 0x3F000000, which is 0.5. For x =
    // 0.25 the difference is 0x80000000, and the sign-keeping shift gives 0xC0000000, which is -2.
    const std::int32_t estimate = static_cast<std::int32_t>(difference) >> 1;
    Float y;
    std::memcpy(&y, &estimate, sizeof y);

    y = y * (1.47f - 0.47f * x * y * y);
    // For x of 0.25 or less the estimate carries a set sign bit. The step above is odd in y, so
    // only the sign has to be dropped here: -2 becomes 2.
    y = std::fabs(y);
    return static_cast<Float>(0.5 * y * (3.0 - static_cast<Double>(x) * y * y));
}

void rotateVector(Vector2& v, Float angle)
{
    const Float r = angle * kDegToRad;
    const Float c = std::cos(r);
    const Float s = std::sin(r);
    // Both results are computed from the old v before either is stored, or y would use the rotated
    // x. (1, 0) turned by 90 degrees becomes about (0, -1).
    const Float x = v.x * c + v.y * s;
    const Float y = -v.x * s + v.y * c;
    v.x = x;
    v.y = y;
}

void makeIdentityMatrix(Matrix3x3& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.m[row][column] = row == column ? 1.0f : 0.0f;
}

void makeRotationMatrix3x3(Matrix3x3& m, Float angle)
{
    const Float r = angle * kDegToRad;
    const Float c = std::cos(r);
    const Float s = std::sin(r);
    m.m[0][0] = c;    m.m[0][1] = -s;   m.m[0][2] = 0.0f;
    m.m[1][0] = s;    m.m[1][1] = c;    m.m[1][2] = 0.0f;
    m.m[2][0] = 0.0f; m.m[2][1] = 0.0f; m.m[2][2] = 1.0f;
}

void multiplyMatrix3x3(Matrix3x3& m, const Matrix3x3& n)
{
    // With row vectors, n takes effect after the transform m already holds.
    m = product<3>(m, n);
}

Matrix4x4 identityMatrix()
{
    Matrix4x4 m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

void copyMatrix(Matrix4x4& destination, const Matrix4x4& source)
{
    destination = source;
}

void multiplyMatrix(Matrix4x4& destination, const Matrix4x4& a, const Matrix4x4& b)
{
    destination = product<4>(a, b);
}

void makeRotationMatrix(Matrix4x4& m, const Vector3& axis, Float angle)
{
    // The negated half angle makes a positive angle turn the opposite way to
    // makeRotationMatrix3x3: about (0, 0, 1), π/2 takes (1, 0, 0) to about (0, 1, 0).
    const Float h = -angle / 2.0f;
    const Float s = std::sin(h);
    Float x = axis.x * s;
    Float y = axis.y * s;
    Float z = axis.z * s;
    Float w = std::cos(h);
    // This removes rounding error from the quaternion. The axis should have length 1, since
    // another length changes the ratio of x, y, z to w and so the angle.
    const Float length = std::sqrt(x * x + y * y + z * z + w * w);
    x /= length;
    y /= length;
    z /= length;
    w /= length;

    m.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m.m[0][1] = 2.0f * (x * y - z * w);
    m.m[0][2] = 2.0f * (x * z + y * w);
    m.m[0][3] = 0.0f;
    m.m[1][0] = 2.0f * (x * y + z * w);
    m.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m.m[1][2] = 2.0f * (y * z - x * w);
    m.m[1][3] = 0.0f;
    m.m[2][0] = 2.0f * (x * z - y * w);
    m.m[2][1] = 2.0f * (y * z + x * w);
    m.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    m.m[2][3] = 0.0f;
    m.m[3][0] = 0.0f;
    m.m[3][1] = 0.0f;
    m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
}

void makeBasisMatrix(const Vector3& first, const Vector3& second, const Vector3& third,
                     const Vector3& fourth, Matrix4x4& m)
{
    // The order is reversed, so first lands in row 3, the translation row.
    const Vector3* rows[4] = {&fourth, &third, &second, &first};
    for (int row = 0; row < 4; ++row) {
        m.m[row][0] = rows[row]->x;
        m.m[row][1] = rows[row]->y;
        m.m[row][2] = rows[row]->z;
        m.m[row][3] = row == 3 ? 1.0f : 0.0f;
    }
}

} // namespace Engine
