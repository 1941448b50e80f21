/*
 * Stores a box as centre and half size and works out its corners on demand for the point, overlap
 * and growth operations.
 */
#pragma once
// An axis-aligned box in world space: what a collider occupies.
#include <algorithm>

#include "engine/math/vec.hpp"

namespace eng {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size

    Bounds() = default;
    // Takes the full size; a negative one would put min() above max(), and the box would then
    // contain no point.
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y &&
               p.z <= hi.z;
    }
    // Boxes that only touch count as intersecting.
    bool intersects(const Bounds& o) const {
        Vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Growing a 0 to 2 span to reach 5 gives centre 2.5 and half size 2.5.
    void encapsulate(Vec3 p) {
        Vec3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = fromMinMax(lo, hi);
    }
};

}  // namespace eng
