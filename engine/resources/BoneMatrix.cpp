/*
 * Combines, inverts and rescales the 4×4 matrices that pose a skeleton. Callers pass a matrix in
 * and get it changed in place, so results are built in a temporary first where source elements are
 * still needed. The scale functions work as a pair: row lengths read before a blend are put back
 * after it.
 */
#include "engine/resources/BoneMatrix.h"

#include <cmath>

namespace Engine {

namespace {

Vector3 row(const Matrix4x4& M, int r)
{
    return Vector3(M.m[r][0], M.m[r][1], M.m[r][2]);
}

} // namespace

void combineMatrix(const Matrix4x4& A, Matrix4x4& B)
{
    // Written to a temporary because B, and A when both are the same matrix, is still being read.
    Matrix4x4 product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            Float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += B.m[r][k] * A.m[k][c];
            product.m[r][c] = sum;
        }
    B = product;
}

void invertMatrix(Matrix4x4& M)
{
    const Float(&a)[4][4] = M.m;
    // The adjugate of the 3×3 part, already transposed, so dividing by the determinant gives the
    // inverse. Column 3 of M is not read.
    Float c[3][3];
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const Float det = a[0][0] * c[0][0] + a[0][1] * c[1][0] + a[0][2] * c[2][0];
    if (det == 0.0f || !std::isfinite(det)) {
        M = identityMatrix();
        return;
    }
    Matrix4x4 inverse = identityMatrix();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            inverse.m[r][k] = c[r][k] / det;
    // The translation is turned back through the inverted axes: a scale of 2 with translation 4
    // gives 0.5 and -2.
    for (int k = 0; k < 3; ++k)
        inverse.m[3][k] = -(a[3][0] * inverse.m[0][k] + a[3][1] * inverse.m[1][k] + a[3][2] * inverse.m[2][k]);
    M = inverse;
}

void setVectorLength(Vector3& V, Float L)
{
    const Float sum = V.x * V.x + V.y * V.y + V.z * V.z;
    if (V.x == 0.0f && V.y == 0.0f && V.z == 0.0f)
        return;
    // sum / sqrt(sum) is the length: (3, 0, 4) has sum 25 and length 5, so L = 10 doubles it.
    const Float length = invSqrt(sum) * sum;
    V = V * (L / length);
}

void setMatrixScale(const Vector3& S, Matrix4x4& M)
{
    const Float lengths[3] = {S.x, S.y, S.z};
    for (int r = 0; r < 3; ++r) {
        Vector3 axis = row(M, r);
        setVectorLength(axis, lengths[r]);
        M.m[r][0] = axis.x;
        M.m[r][1] = axis.y;
        M.m[r][2] = axis.z;
    }
}

Vector3 getMatrixScale(const Matrix4x4& M)
{
    Float lengths[3];
    for (int r = 0; r < 3; ++r) {
        const Vector3 axis = row(M, r);
        const Float sum = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
        // The zero test keeps invSqrt from a zero row. Lengths carry no sign, so a mirrored axis
        // reads as positive.
        lengths[r] = sum > 0.0f ? invSqrt(sum) * sum : 0.0f;
    }
    return Vector3(lengths[0], lengths[1], lengths[2]);
}

} // namespace Engine
