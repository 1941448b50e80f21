/*
 * Stores where the object has been and turns that list into a strip of triangles facing the
 * camera. lateUpdate() drops expired points and then lays new ones at the back, which keeps
 * points_ in time order. build() and worldBounds() read the list and add the object's current
 * position as a live head.
 */
#include "engine/render/trail_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"

namespace eng {

ENG_REGISTER(TrailRenderer)

void TrailRenderer::describe(TypeBuilder<TrailRenderer>& t) {
    t.base<EffectRenderer>()
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting)
        .field("texture", &TrailRenderer::texture)
        .op("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::onEnable() {
    EffectRenderer::onEnable();
    // A trail starts where the object is at the end of its first frame: not where it
    // was when last seen, nor where a copy stood before code placed it.
    points_.clear();
}

void TrailRenderer::lateUpdate() {
    float now = Time::time();
    // Expiry runs before the `emitting` check, so a trail that has stopped emitting still shrinks.
    std::erase_if(points_, [&](const Point& p) { return now - p.time >= time; });
    if (!emitting) return;
    Vec3 here = transform().position();
    // Distance is measured from the last stored point, so slow movement adds up over frames. The
    // 1e-4 floor keeps a resting object from adding a point per frame when minVertexDistance is 0.
    if (points_.empty() ||
        (here - points_.back().position).magnitude() >= std::max(minVertexDistance, 1e-4f))
        points_.push_back({here, now});
}

const Image& TrailRenderer::picture() const {
    static const Image white(1, 1, Color::white());
    return texture ? *texture.get() : white;
}

bool TrailRenderer::worldBounds(Vec3& centre, float& radius) const {
    if (points_.empty()) return false;
    PointBox box;
    box.add(transform().position());
    for (const Point& p : points_) box.add(p.position);
    return box.sphere(std::max(startWidth, endWidth), centre, radius);
}

void TrailRenderer::build(const EffectView& view, std::vector<EffectVertex>& out) const {
    // Head first: the object, then the points from newest to oldest, each with how
    // far along its life it is (0 at the head, 1 when it is dropped).
    std::vector<Vec3> line;
    std::vector<float> age;
    line.reserve(points_.size() + 1);
    age.reserve(points_.size() + 1);
    line.push_back(transform().position());
    age.push_back(0);
    float now = Time::time();
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        // A point laid this frame coincides with the head; keeping it would give a segment of no
        // length and no direction.
        if (it->position == line.back()) continue;
        line.push_back(it->position);
        // With `time` 0.5, a point laid 0.2 s ago gets age 0.4.
        age.push_back(time > 0 ? mathf::clamp01((now - it->time) / time) : 1);
    }
    if (line.size() < 2) return;
    auto side = [&](size_t i) {
        // Inner points take their direction from both neighbours, so the two segments meeting
        // there share one edge and leave no gap.
        Vec3 along = i == 0                 ? line[0] - line[1]
                     : i + 1 == line.size() ? line[i - 1] - line[i]
                                            : line[i - 1] - line[i + 1];
        Vec3 s = Vec3::cross(along, view.eye - line[i]);
        // A ribbon pointing straight at the eye gives a cross product near zero, which has no
        // direction to normalize.
        if (s.sqrMagnitude() < 1e-12f) s = view.right;
        return s.normalized() * (mathf::lerp(startWidth, endWidth, age[i]) * 0.5f);
    };
    out.reserve(out.size() + (line.size() - 1) * 6);
    Vec3 s0 = side(0);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec3 s1 = side(i + 1);
        Color c0 = Color::lerp(startColor, endColor, age[i]);
        Color c1 = Color::lerp(startColor, endColor, age[i + 1]);
        // v follows the point count, not the distance: of 5 points the second gets 0.25.
        float v0 = static_cast<float>(i) / static_cast<float>(line.size() - 1);
        float v1 = static_cast<float>(i + 1) / static_cast<float>(line.size() - 1);
        EffectVertex a{line[i] - s0, {0, v0}, c0}, b{line[i] + s0, {1, v0}, c0},
            c{line[i + 1] + s1, {1, v1}, c1}, d{line[i + 1] - s1, {0, v1}, c1};
        out.insert(out.end(), {a, b, c, a, c, d});
        s0 = s1;
    }
}

}  // namespace eng
