/*
 * Keeps a list of surface marks and turns them into textured squares. place() adds a mark,
 * update() ages the marks and removes finished ones, and build() and worldBounds() read the list
 * through inWorld(), which brings attached marks back into world space. New marks go to the end,
 * so the front is the oldest and the first to make room.
 */
#include "engine/render/decal_pool.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quat.hpp"

namespace eng {

ENG_REGISTER(DecalPool)

void DecalPool::describe(TypeBuilder<DecalPool>& t) {
    t.base<EffectRenderer>()
        .field("texture", &DecalPool::texture)
        .field("color", &DecalPool::color)
        .field("size", &DecalPool::size)
        .field("capacity", &DecalPool::capacity)
        .field("lifetime", &DecalPool::lifetime)
        .field("fadeTime", &DecalPool::fadeTime)
        .op("Clear", &DecalPool::Clear);
}

namespace {
// Lifted this far off the surface: enough for a 24-bit depth buffer at a few hundred
// units, too little to see.
constexpr float kLift = 0.01f;
}  // namespace

void DecalPool::place(Vec3 point, Vec3 normal, Transform* onto, float spin) {
    // Also protects the loop below: with a capacity of 0 it would go on to erase from an empty
    // list.
    if (capacity <= 0) return;
    Vec3 n = normal.normalized();
    if (n == Vec3::zero()) return;
    // Any direction along the surface, turned by the spin.
    Vec3 side = std::fabs(n.y) < 0.99f ? Vec3::cross(Vec3::up(), n) : Vec3::cross(n, Vec3::right());
    // side is normalized because the cross product shortens as the normal nears the axis used.
    // Normals within 0.01 of vertical in y take the right axis, since up crossed with up is zero.
    Vec3 tangent = Quat::angleAxis(spin, n) * side.normalized();
    Mark m;
    if (onto) {
        m.onto = onto;
        // Remembers that the mark had a transform. Once that is destroyed onto reads as null, and
        // without this flag the local point would be taken for a world one.
        m.attached = true;
        m.point = onto->inverseTransformPoint(point);
        m.normal = onto->inverseTransformDirection(n);
        m.tangent = onto->inverseTransformDirection(tangent);
    } else {
        m.point = point;
        m.normal = n;
        m.tangent = tangent;
    }
    while (count() >= capacity) marks_.erase(marks_.begin());
    // Room is made in a loop, so lowering capacity at run time trims the surplus at the next
    // placement.
    marks_.push_back(m);
}

void DecalPool::Clear() { marks_.clear(); }

void DecalPool::update() {
    float dt = Time::deltaTime();
    for (Mark& m : marks_) m.age += dt;
    std::erase_if(marks_, [&](const Mark& m) {
        // A lifetime of 0 or less never expires by age, but a lost transform removes the mark in
        // either case.
        return (m.attached && !m.onto) || (lifetime > 0 && m.age >= lifetime);
    });
}

bool DecalPool::inWorld(const Mark& m, Vec3& point, Vec3& normal, Vec3& tangent) const {
    if (!m.attached) {
        point = m.point;
        normal = m.normal;
        tangent = m.tangent;
        return true;
    }
    Transform* t = m.onto.get();
    if (!t) return false;
    point = t->transformPoint(m.point);
    normal = t->transformDirection(m.normal);
    tangent = t->transformDirection(m.tangent);
    return true;
}

const Image& DecalPool::picture() const { return texture ? *texture.get() : softDot(); }

bool DecalPool::worldBounds(Vec3& centre, float& radius) const {
    PointBox box;
    for (const Mark& m : marks_)
        if (Vec3 p, n, t; inWorld(m, p, n, t)) box.add(p);
    // The box holds only the centres. A square's corners lie about 0.71 of size away from its
    // centre, so a margin of one size covers them.
    return box.sphere(size, centre, radius);
}

void DecalPool::build(const EffectView&, std::vector<EffectVertex>& out) const {
    out.reserve(out.size() + marks_.size() * 6);
    for (const Mark& m : marks_) {
        Vec3 p, n, t;
        // The transform may have gone since the last update(), so such a mark is skipped here too.
        if (!inWorld(m, p, n, t)) continue;
        Color c = color;
        // With a lifetime of 30 and a fadeTime of 2, the factor is clamped to 1 until age 28, then
        // is 0.5 at 29 and 0 at 30.
        if (lifetime > 0 && fadeTime > 0) c.a *= mathf::clamp01((lifetime - m.age) / fadeTime);
        Vec3 u = t * size, v = Vec3::cross(n, t) * size;
        // quad() starts from a corner, so half of both edges is taken off the lifted centre.
        quad(out, p + n * kLift - (u + v) * 0.5f, u, v, c);
    }
}

}  // namespace eng
