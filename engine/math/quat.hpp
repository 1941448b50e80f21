#pragma once
// Unit quaternions. Euler angles are in degrees and applied Z, then X, then Y;
// `q * v` rotates a vector; eulerAngles() reads back in 0..360.
#include "engine/math/vec.hpp"

namespace eng {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat angleAxis(float degrees, Vec3 axis);
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    // Rotation whose forward (+Z) points along `forward` with `up` as close as possible to up.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float angle(Quat a, Quat b);
    // Normalized lerp along the short way, t clamped to 0..1.
    static Quat lerp(Quat a, Quat b, float t);
    static Quat slerp(Quat a, Quat b, float t);
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees);

    Vec3 eulerAngles() const;
    // Inline: a part's every rotation written passes through it, and a call returns
    // the result in two halves that the caller's store reads back whole.
    Quat normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        if (m < 1e-12f) return identity();
        return {x / m, y / m, z / m, w / m};
    }
    void toAngleAxis(float& degrees, Vec3& axis) const;

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        Vec3 t = Vec3::cross(q, v) * 2.0f;
        return v + t * w + Vec3::cross(q, t);
    }
};

}  // namespace eng
