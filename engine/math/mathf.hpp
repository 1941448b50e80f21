#pragma once
// Scalar helpers with the game's conventions: angles in degrees.
#include <algorithm>
#include <cmath>

namespace eng::mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
// t wrapped into [0, length).
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Shortest signed difference between two headings, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// Lerp of headings that goes the short way round 360.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}
// 1 for zero and positive values, -1 for negative ones.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

// Easing written per frame of a 60 frames-per-second game ("close `perFrame` of the
// gap each frame"), run at any frame rate: the share of the gap closed over
// `seconds`. Equal to `perFrame` for one sixtieth of a second.
inline constexpr float kReferenceFrameRate = 60;
inline float easeShare(float perFrame, float seconds) {
    float keep = 1 - clamp01(perFrame);
    return 1 - std::pow(keep, std::max(0.0f, seconds) * kReferenceFrameRate);
}

}  // namespace eng::mathf
