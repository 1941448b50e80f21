/*
 * Builds, multiplies, inverts and applies 4x4 transforms. The builders start from the identity
 * that a new Mat4 holds and overwrite just the cells they need. In a product the right-hand matrix
 * acts first, which fixes the order of factors in trs and view. Points go through with w = 1 and
 * directions with w = 0, and that alone decides whether translation affects them.
 */
#include "engine/math/mat4.hpp"

#include <cmath>

namespace eng {

Mat4 Mat4::translate(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

// Expects a unit quaternion and does not normalize it; another length would distort the result.
// For 90 degrees about Y, y = w = 0.7071, so column 2 becomes (1, 0, 0): forward turns to right.
Mat4 Mat4::rotate(Quat q) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy + wz);
    r.m[0][2] = 2 * (xz - wy);
    r.m[1][0] = 2 * (xy - wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz + wx);
    r.m[2][0] = 2 * (xz + wy);
    r.m[2][1] = 2 * (yz - wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::scale(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Scales first, then rotates, then translates, so the scale follows the object's own axes and the
// position is not scaled.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) { return translate(t) * rotate(q) * scale(s); }

Mat4 Mat4::perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    // Cotangent of half the vertical field of view: 90 degrees gives 1. The angle must lie between
    // 0 and 180, aspect must not be zero, and n and f must differ.
    float t = 1.0f / std::tan(fovYDeg * mathf::kDeg2Rad * 0.5f);
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    // Camera space looks down +Z; map z in [n, f] to [-1, 1].
    r.m[2][2] = (f + n) / (f - n);
    // Copies camera-space z into w, so the later divide by w shrinks distant things.
    r.m[2][3] = 1.0f;
    // With n = 1 and f = 3 the two depth terms are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z =
    // 3 gives (6 - 3) / 3 = 1.
    r.m[3][2] = -2.0f * f * n / (f - n);
    // Clears the identity's 1, or w would be z + 1.
    r.m[3][3] = 0.0f;
    return r;
}

// Undoes the camera's placement in reverse: moves the eye to the origin, then turns the world
// back. `rot` must be a unit quaternion, because Quat::inverse only negates x, y and z.
Mat4 Mat4::view(Vec3 eye, Quat rot) { return rotate(Quat::inverse(rot)) * translate(-eye); }

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // Column c of the result is this matrix applied to column c of `o`, so (a * b) * v
            // equals a * (b * v).
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1.0f};
    // Divides by w for projections. Affine matrices leave w at 1 and skip it; w = 0 has no finite
    // point, so x, y and z come back undivided.
    if (r.w != 0.0f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    Vec4 r = *this * Vec4{v.x, v.y, v.z, 0.0f};
    return {r.x, r.y, r.z};
}

Mat4 Mat4::transposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
    return r;
}

Mat4 Mat4::inverse() const {
    // Flat view of the columns: a[col * 4 + row], so a[12] to a[14] hold the translation.
    const float* a = data();
    float inv[16];
    // The sixteen signed 3x3 cofactors are stored already transposed, so dividing them by the
    // determinant completes the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along column 0 using cofactors computed above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix too close to singular yields the identity, which a caller can't tell from a real
    // result. The test is on the determinant, so a uniform scale of 1e-7 (determinant 1e-21)
    // counts as singular.
    if (std::fabs(det) < 1e-20f) return r;
    float invDet = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * invDet;
    return r;
}

}  // namespace eng
