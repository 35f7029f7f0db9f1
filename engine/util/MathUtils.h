#pragma once
// Small numeric helpers shared by the engine and the game: angle constants, a fast
// reciprocal square root, 2D vector rotation and the 3x3 / 4x4 matrices of drawing.
//
// Matrices are row-major (m[row][column]) and transform row vectors: a 2D point is
// (x, y, 1) × M3 and a 3D point (x, y, z, 1) × M4, so the last row is the translation.

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {

// The single-precision values nearest 2π and π/180.
constexpr Float kTwoPi = 6.2831855f;
constexpr Float kDegToRad = 0.017453292f;
constexpr Float kRadToDeg = 1.0f / kDegToRad;

struct Matrix3x3 {
    Float m[3][3];
};

struct Matrix4x4 {
    Float m[4][4];
};

// Whether a number read from a file lies in [low, high]. NaN never does, and
// neither does an infinity between finite bounds: one check serves every
// number that can't be right.
constexpr Bool isWithin(Double value, Double low, Double high) { return value >= low && value <= high; }

// Approximate 1/√x from a bit-level first guess and two refinement steps.
// Meaningful for positive x only.
Float invSqrt(Float x);

// The smallest power of two not below the value (1 for 0), at most 2^31: the
// texture size a device without other sizes takes.
UInt nextPowerOfTwo(UInt value);

// Rotates v by angle degrees, as the row vector v times makeRotationMatrix3x3(angle).
void rotateVector(Vector2& v, Float angle);

void makeIdentityMatrix(Matrix3x3& m);
// Rows (cos, -sin, 0), (sin, cos, 0), (0, 0, 1) for the angle in degrees.
void makeRotationMatrix3x3(Matrix3x3& m, Float angle);
// m = m × n.
void multiplyMatrix3x3(Matrix3x3& m, const Matrix3x3& n);

Matrix4x4 identityMatrix();
void copyMatrix(Matrix4x4& destination, const Matrix4x4& source);
// destination = a × b; destination may be a or b.
void multiplyMatrix(Matrix4x4& destination, const Matrix4x4& a, const Matrix4x4& b);
// Rotation about the axis by angle radians, built through a normalised quaternion.
void makeRotationMatrix(Matrix4x4& m, const Vector3& axis, Float angle);
// Rows 0..2 are the fourth, third and second vectors (w = 0); row 3 is the first (w = 1).
void makeBasisMatrix(const Vector3& first, const Vector3& second, const Vector3& third,
                     const Vector3& fourth, Matrix4x4& m);

} // namespace Engine
