/*
 * Small value types for positions, directions and homogeneous coordinates, with the arithmetic
 * that the quaternion and matrix code builds on. Operators return new values, and the compound
 * ones change the vector in place. Lengths too small to divide by are caught in the normalizing,
 * projecting and angle helpers, which then return zero, while the plain division operators do no
 * such check. Equality compares components exactly, so computed values are better compared by
 * distance.
 */
#pragma once
// 2D and 3D vectors. Left-handed, Y up, Z forward, X right.
#include <cmath>

#include "engine/math/mathf.hpp"

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Spares the square root; compare it with a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vec2 normalized() const {
        float m = magnitude();
        // Vectors no longer than 1e-5 become zero instead of dividing by almost nothing, so the
        // result is not always of unit length.
        return m > 1e-5f ? *this / m : Vec2{};
    }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) {
        t = mathf::clamp01(t);
        return a + (b - a) * t;
    }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    // There is no range check: any index other than 0 or 1 gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float m = magnitude();
        // Quat::angleAxis and Quat::lookRotation rely on this zero result to detect an unusable
        // direction.
        return m > 1e-5f ? *this / m : Vec3{};
    }

    // Multiplies component by component, unlike operator* with a scalar.
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: cross(up, forward) is right, and swapping the arguments gives left.
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
    // `t` outside 0..1 extrapolates beyond the ends.
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float m = d.magnitude();
        // Returning the target itself lands exactly on it, without rounding. The zero test matters
        // when maxDelta is negative, since the division below would otherwise be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        // From the origin towards (10, 0, 0) with maxDelta 4 this gives (4, 0, 0).
        return current + d / m * maxDelta;
    }
    static Vec3 project(Vec3 v, Vec3 onNormal) {
        float sq = onNormal.sqrMagnitude();
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto
        // (0, 2, 0) is 8 / 4 = 2 times the normal, or (0, 4, 0). Normals shorter than about 0.001
        // give zero.
        return sq < mathf::kEpsilon ? Vec3{} : onNormal * (dot(v, onNormal) / sq);
    }
    // What remains lies in the plane: (3, 4, 0) against the normal (0, 2, 0) leaves (3, 0, 0). A
    // near-zero normal returns `v` unchanged.
    static Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }
    // Unsigned angle in degrees, 0..180.
    static float angle(Vec3 from, Vec3 to) {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // With a zero-length input there is no angle to measure, so the answer is 0.
        if (d < 1e-15f) return 0.0f;
        // The clamp keeps rounding from taking acos outside its domain, which would give NaN for
        // parallel vectors.
        return std::acos(mathf::clamp(dot(from, to) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
    }
    // Angle from `from` to `to`, signed by the turn about `axis` (left-handed: clockwise when
    // looking along the axis is positive).
    static float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
        float a = angle(from, to);
        // Only the sign of the dot product counts, so `axis` may have any length. Forward to right
        // about up is 90, right to forward is -90; a dot product of 0, as for opposite vectors,
        // keeps the angle positive.
        return dot(axis, cross(from, to)) < 0.0f ? -a : a;
    }
    static Vec3 clampMagnitude(Vec3 v, float maxLength) {
        // Takes a square root only when the vector is too long: (3, 4, 0) limited to 2 becomes
        // (1.2, 1.6, 0).
        return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
    }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Defaults to w = 0, which Mat4 treats as a direction; a point needs w = 1 to be translated.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

}  // namespace eng
