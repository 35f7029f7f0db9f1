/*
 * Defines plain value types whose components start at zero and whose arithmetic works component by
 * component. The binary operators and negation return new vectors, while the compound ones change
 * the left operand and return it for chaining. Vector2 also offers length and normalisation;
 * Vector3 has a smaller set of operators.
 */
#pragma once
// Two- and three-component float vectors: positions, sizes and scales of views.

#include "engine/util/Types.h"

namespace Engine {

struct Vector2 {
    Float x = 0.0f;
    Float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(Float _x, Float _y) : x(_x), y(_y) {}

    // Scales to length 1; the zero vector has no direction and stays as it is.
    void normalize();
    Float length() const;
    // Avoids the square root when lengths are only compared; the limit must be squared too: (3, 4)
    // gives 25, not 5.
    Float lengthSq() const { return x * x + y * y; }

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(Float k) const { return {x * k, y * k}; }
    // The divisor is not checked: zero gives infinities or NaN.
    Vector2 operator/(Float k) const { return {x / k, y / k}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(Float k) { x *= k; y *= k; return *this; }
    Vector2& operator/=(Float k) { x /= k; y /= k; return *this; }
    // Compares exactly, without a tolerance, so values that differ by rounding are unequal, and a
    // vector holding NaN is unequal even to itself.
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }
};

struct Vector3 {
    Float x = 0.0f;
    Float y = 0.0f;
    Float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(Float _x, Float _y, Float _z) : x(_x), y(_y), z(_z) {}

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(Float k) const { return {x * k, y * k, z * k}; }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
};

} // namespace Engine
