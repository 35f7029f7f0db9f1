#pragma once
// The small matrix operations of skeletal animation: blending key frames without
// shrinking the axes, making node matrices global, and undoing a bind pose.
// Matrices are row-vector 4×4 (rows 0..2 the axes, row 3 the translation).

#include "engine/util/MathUtils.h"

namespace Engine {

// B = B × A; A and B may be the same matrix.
void combineMatrix(const Matrix4x4& A, Matrix4x4& B);
// The affine inverse. A singular 3×3 part gives the identity, so a broken bind
// pose draws the mesh unposed rather than spreading infinities.
void invertMatrix(Matrix4x4& M);
// V scaled to length L; the zero vector stays.
void setVectorLength(Vector3& V, Float L);
// Rows 0, 1 and 2 get the lengths S.x, S.y and S.z.
void setMatrixScale(const Vector3& S, Matrix4x4& M);
Vector3 getMatrixScale(const Matrix4x4& M);

} // namespace Engine
