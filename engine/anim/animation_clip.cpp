#include "engine/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/internal/anim_files.hpp"
#include "engine/assets/asset_ref.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"

namespace eng {

void PositionKey::describe(TypeBuilder<PositionKey>& t) {
    t.field("time", &PositionKey::time).field("value", &PositionKey::value);
}
void RotationKey::describe(TypeBuilder<RotationKey>& t) {
    t.field("time", &RotationKey::time).field("value", &RotationKey::value);
}
void PartCurve::describe(TypeBuilder<PartCurve>& t) {
    t.field("part", &PartCurve::part)
        .field("positions", &PartCurve::positions)
        .field("rotations", &PartCurve::rotations);
}
void AnimationEvent::describe(TypeBuilder<AnimationEvent>& t) {
    t.field("time", &AnimationEvent::time)
        .field("function", &AnimationEvent::function)
        .field("arg", &AnimationEvent::arg);
}
void AnimationClip::describe(TypeBuilder<AnimationClip>& t) {
    t.field("name", &AnimationClip::name)
        .field("length", &AnimationClip::length)
        .field("loop", &AnimationClip::loop)
        .field("curves", &AnimationClip::curves)
        .field("events", &AnimationClip::events);
}

namespace {

// The variable exists only so that the lambda runs during static initialization and gives the
// asset cache its loader. The shared_ptr<void> still deletes the object as an AnimationClip.
const bool registered [[maybe_unused]] = [] {
    AssetCache::registerLoader(AnimationClip::kAssetType,
                               [](const std::string& path) -> std::shared_ptr<void> {
                                   return AnimationClip::loadFile(path);
                               });
    return true;
}();

// Index of the last key at or before t (keys sorted, at least one); the first
// key when t comes before it.
template <class K>
size_t keyBefore(const std::vector<K>& keys, float t) {
    // The search finds the first key later than t, and the wanted key is the one before it. With
    // keys at 0, 0.4 and 0.8, t = 0.4 finds index 2 and returns 1. A t before the first key
    // returns 0.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const K& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// The same, tried first where the playhead found it last and at the key after.
template <class K>
size_t keyNear(const std::vector<K>& keys, float t, std::uint32_t& last) {
    size_t n = keys.size();
    auto holds = [&](size_t k) {
        return (k == 0 || keys[k].time <= t) && (k + 1 == n || t < keys[k + 1].time);
    };
    size_t i = last;
    if (i >= n || !holds(i)) i = i + 1 < n && holds(i + 1) ? i + 1 : keyBefore(keys, t);
    last = static_cast<std::uint32_t>(i);
    return i;
}

// Two keys at the same time give 1, the second key, instead of a division by zero.
template <class K>
float fraction(const K& a, const K& b, float t) {
    float span = b.time - a.time;
    return span > 0 ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
}

// acos on [0, 1] and sin on [0, pi/2], to float precision, without the library's
// general-purpose calls: turning evenly between keys far apart is mostly these.
float acosUnit(float x) {
    float p = -0.0012624911f;
    for (float c : {0.0066700901f, -0.0170881256f, 0.0308918810f, -0.0501743046f, 0.0889789874f,
                    -0.2145988016f, 1.5707963050f})
        p = p * x + c;
    return std::sqrt(std::max(1.0f - x, 0.0f)) * p;
}

float sinQuarter(float x) {
    float x2 = x * x;
    return x *
           (1 + x2 * (-1.0f / 6 +
                      x2 * (1.0f / 120 +
                            x2 * (-1.0f / 5040 + x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
}

// Keys up to 30 degrees apart blend straight and renormalize: that turns unevenly
// by at most 0.134 degrees (2 mm at the end of a metre-long limb), for a fraction
// of the cost of turning evenly. Farther apart, they turn evenly.
constexpr float kStraightBlendDot = 0.9659258f;  // cos 15 degrees

// With `Unit` false the result keeps the length the blend gives it: sin of half
// the turn between the keys when turning evenly, nearly 1 when blending straight.
// The keys are taken by reference: a quaternion passed by value travels in two
// halves and is read back whole, which waits for both to be stored.
template <bool Unit>
Quat turn(const Quat& a, const Quat& b, float f) {
    float d = Quat::dot(a, b);
    float wa = 1 - f, wb = f;
    if (d < 0) {  // the short way: the negative of b is the same rotation
        d = -d;
        wb = -wb;
    }
    if (d < kStraightBlendDot) {
        float half = acosUnit(d);  // half the turn between the keys, up to pi/2
        wa = sinQuarter(wa * half);
        wb = std::copysign(sinQuarter(std::fabs(wb) * half), wb);
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    if (!Unit) return q;
    float s = 1.0f / std::sqrt(Quat::dot(q, q));
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Vec3 positionAt(const std::vector<PositionKey>& keys, size_t i, float t) {
    if (i + 1 >= keys.size() || t <= keys[i].time) return keys[i].value;
    return Vec3::lerpUnclamped(keys[i].value, keys[i + 1].value, fraction(keys[i], keys[i + 1], t));
}

template <bool Unit = true>
Quat rotationAt(const std::vector<RotationKey>& keys, size_t i, float t) {
    if (i + 1 >= keys.size() || t <= keys[i].time) return keys[i].value;
    const Quat& a = keys[i].value;
    const Quat& b = keys[i + 1].value;
    if (a == b) return a;  // a part held still between the keys (many are, all along)
    return turn<Unit>(a, b, fraction(keys[i], keys[i + 1], t));
}

}  // namespace

bool PartCurve::samplePosition(float t, Vec3& out) const {
    if (positions.empty()) return false;
    out = positionAt(positions, keyBefore(positions, t), t);
    return true;
}

bool PartCurve::sampleRotation(float t, Quat& out) const {
    if (rotations.empty()) return false;
    out = rotationAt(rotations, keyBefore(rotations, t), t);
    return true;
}

bool PartCurve::samplePosition(float t, Vec3& out, CurveCursor& at) const {
    if (positions.empty()) return false;
    out = positionAt(positions, keyNear(positions, t, at.position), t);
    return true;
}

bool PartCurve::sampleRotation(float t, Quat& out, CurveCursor& at) const {
    if (rotations.empty()) return false;
    out = rotationAt(rotations, keyNear(rotations, t, at.rotation), t);
    return true;
}

void PartCurve::samplePoseUnnormalized(float t, Vec3* position, Quat* rotation,
                                       CurveCursor& at) const {
    if (positions.empty()) position = nullptr;
    if (rotations.empty()) rotation = nullptr;
    if (position && rotation && positions.size() == rotations.size()) {
        size_t i = keyNear(positions, t, at.position);
        bool last = i + 1 == positions.size();
        if (positions[i].time == rotations[i].time &&
            (last || positions[i + 1].time == rotations[i + 1].time)) {
            at.rotation = static_cast<std::uint32_t>(i);
            const Quat& a = rotations[i].value;
            if (last || t <= positions[i].time) {
                *position = positions[i].value;
                *rotation = a;
                return;
            }
            float f = fraction(positions[i], positions[i + 1], t);
            *position = Vec3::lerpUnclamped(positions[i].value, positions[i + 1].value, f);
            const Quat& b = rotations[i + 1].value;
            *rotation = a == b ? a : turn<false>(a, b, f);
            return;
        }
    }
    if (position) *position = positionAt(positions, keyNear(positions, t, at.position), t);
    if (rotation) *rotation = rotationAt<false>(rotations, keyNear(rotations, t, at.rotation), t);
}

// Looks only at the back of each list, so the keys must be sorted already; validate calls it after
// sorting. Without keys it gives 0.
float PartCurve::lastKeyTime() const {
    float t = 0;
    if (!positions.empty()) t = std::max(t, positions.back().time);
    if (!rotations.empty()) t = std::max(t, rotations.back().time);
    return t;
}

void AnimationEvent::fire(GameObject& target) const {
    bool found = false;
    for (auto& c : target.components()) {
        const OpInfo* op = c->type().op(function);
        if (!op) continue;
        // Set before the argument is parsed, so a misfit is reported once as a misfit and not
        // again as a missing operation.
        found = true;
        auto a = OpArg::parse(op->arg, arg);
        if (!a) {
            logWarning("animation event " + function + ": \"" + arg + "\" does not fit " +
                       c->type().name + "." + function);
            continue;
        }
        c->callOperation(function, *a);
    }
    if (!found)
        logWarning("animation event " + function + ": no component of \"" + target.name +
                   "\" has it");
}

void AnimationClip::validate(const std::string& place) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    float lastKey = 0;
    for (size_t i = 0; i < curves.size(); ++i) {
        PartCurve& c = curves[i];
        std::string at = place + "curves[" + std::to_string(i) + "]";
        // Times are checked before sorting because a NaN would break the ordering that stable_sort
        // relies on.
        for (auto& k : c.positions)
            if (!std::isfinite(k.time) || k.time < 0)
                throw LoadError(at + ": key time must be 0 or more");
        for (auto& k : c.rotations)
            if (!std::isfinite(k.time) || k.time < 0)
                throw LoadError(at + ": key time must be 0 or more");
        // Keys of equal time stay in file order, and keyBefore then picks the last of them.
        std::stable_sort(c.positions.begin(), c.positions.end(), byTime);
        std::stable_sort(c.rotations.begin(), c.rotations.end(), byTime);
        lastKey = std::max(lastKey, c.lastKeyTime());
    }
    // This can leave 0 when no key lies after 0; loadFile turns that into 1.
    if (length == 0) length = lastKey;
    if (!std::isfinite(length) || length < 0) throw LoadError(place + "length: must be 0 or more");
    std::stable_sort(events.begin(), events.end(), byTime);
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].function.empty())
            throw LoadError(place + "events[" + std::to_string(i) +
                            "].function: names no operation");
}

std::shared_ptr<AnimationClip> AnimationClip::loadFile(const std::string& fullPath) {
    auto clip = std::make_shared<AnimationClip>();
    anim_files::read(fullPath, *clip);
    if (clip->name.empty()) clip->name = anim_files::stem(fullPath);
    clip->validate("");
    if (clip->length <= 0) clip->length = 1;  // a still pose
    return clip;
}

}  // namespace eng
