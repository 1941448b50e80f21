/*
 * Turns a centre and radius into a Bullet sphere for the simulation and into world-space triangles
 * for callers that need the surface as a mesh.
 */
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/tessellate.hpp"

namespace eng {

ENG_REGISTER(SphereCollider)

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>()
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
}

std::unique_ptr<NativeShape> SphereCollider::buildShape(Vec3 scale, Vec3& offset) const {
    offset = Vec3::scale(center, scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 3, 2) gives
    // 1.5. The floor keeps a zero radius from making a degenerate shape.
    float r = std::max(std::fabs(radius) * std::max({scale.x, scale.y, scale.z}), 1e-3f);
    return bt::own(std::make_unique<btSphereShape>(r));
}

void SphereCollider::collectTriangles(std::vector<Vec3>& vertices,
                                      std::vector<int>& indices) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    float r = std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vec3 c = t.transformPoint(center);
    tessellate::capsule(
        r, 0, [&](Vec3 p) { return c + p; }, vertices, indices);
}

}  // namespace eng
