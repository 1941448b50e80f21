#pragma once
// 4x4 matrices, column-major (m[col][row]) as OpenGL expects, column vectors.
#include "engine/math/quat.hpp"

namespace eng {

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 identity() { return {}; }
    static Mat4 translate(Vec3 t);
    static Mat4 rotate(Quat q);
    static Mat4 scale(Vec3 s);
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // Left-handed view looking down +Z, clip depth -1..1 (OpenGL).
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    // World-to-camera matrix of a camera at `eye` with rotation `rot`.
    static Mat4 view(Vec3 eye, Quat rot);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 inverse() const;
    Mat4 transposed() const;
    const float* data() const { return &m[0][0]; }
};

}  // namespace eng
