/*
 * Builds, reads back and blends rotations held as quaternions, with no state between calls. Euler
 * angles go in as a product of angleAxis turns, while rotateTowards measures the gap with angle
 * and leaves the turn to slerp, which passes near-equal inputs on to lerp. Since q and -q are the
 * same rotation, measuring and blending take the sign that gives the shorter turn.
 */
#include "engine/math/quat.hpp"

#include <cmath>

namespace eng {

using mathf::kDeg2Rad;
using mathf::kRad2Deg;

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // Without this, a zero axis would give (0, 0, 0, cos h), which is not of unit length.
    if (n.sqrMagnitude() == 0.0f) return identity();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Applied Z first, then X, then Y: q = qy * qx * qz.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) *
           angleAxis(zDeg, Vec3::forward());
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rows of the rotation matrix needed for the Y * X * Z decomposition.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // In this order m12 is -sin(x). Rounding can push it just past 1, where asin would return NaN.
    float sx = mathf::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Within about 0.26 degrees of straight up or down, cos(x) nearly vanishes from the four terms
    // used here, and Y and Z turn about the same axis. The other branch gives the whole turn to Y
    // and sets Z to 0.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    // Pitch leaves asin in -90..90, so -30 reads back as 330. A hair below 360 becomes 0, so
    // rounding noise does not show as a full turn.
    auto wrap = [](float rad) {
        float d = rad * kRad2Deg;
        d = mathf::repeat(d, 360.0f);
        return d >= 360.0f - 1e-4f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

void Quat::toAngleAxis(float& degrees, Vec3& axis) const {
    Quat q = normalized();
    // Keeps the angle in 0..180: 270 degrees about +Y comes back as 90 about -Y.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.0f * std::acos(mathf::clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    axis = s < 1e-6f ? Vec3::right() : Vec3{q.x / s, q.y / s, q.z / s};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vec3 r = Vec3::cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: any right vector will do.
        r = Vec3::cross(std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f);
        // Looking along +Y, the first cross gives +Z and this one +X as the right vector.
        r = Vec3::cross(f, r);
    }
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Columns are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // In each branch s is four times the component found first. The choice keeps that divisor well
    // away from zero: a half turn about Y has trace -1 and m11 = 1, so s = 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float Quat::angle(Quat a, Quat b) {
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // Gaps under about 0.16 degrees count as 0, so rotateTowards then snaps to its goal.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    t = mathf::clamp01(t);
    if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = mathf::clamp01(t);
    float d = dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Here sin(th) is close to zero and the division below would lose precision.
    if (d > 0.9995f) return lerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    // Within reach (what a turning creature meets most frames): no slerp needed.
    float a = angle(from, to);
    if (a <= maxDegrees) return to;
    // With 90 degrees to go and 30 allowed, t is 1/3.
    return slerp(from, to, maxDegrees / a);
}

}  // namespace eng
