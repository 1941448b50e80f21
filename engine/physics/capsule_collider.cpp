/*
 * Provides a capsule both as a Bullet shape and as world-space triangles. Both ways get their
 * measures from scaledDims(), so the two agree for the same scale, and both clamp `direction` to
 * 0, 1 or 2 for the X, Y or Z axis.
 */
#include "engine/physics/capsule_collider.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/tessellate.hpp"

namespace eng {

ENG_REGISTER(CapsuleCollider)

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

namespace {
// Radius and half length of the straight part, after scaling.
void scaledDims(const CapsuleCollider& c, Vec3 scale, int axis, float& r, float& halfLine) {
    // Expects a scale without negative parts. `height` includes the round ends: height 2 and
    // radius 0.5 leave a half line of 0.5, while height 0.5 gives 0 and so a sphere.
    float along = axis == 0 ? scale.x : (axis == 2 ? scale.z : scale.y);
    float across = axis == 0
                       ? std::max(scale.y, scale.z)
                       : (axis == 2 ? std::max(scale.x, scale.y) : std::max(scale.x, scale.z));
    r = std::max(std::fabs(c.radius) * across, 1e-3f);
    halfLine = std::max(0.0f, std::fabs(c.height) * along * 0.5f - r);
}
}  // namespace

std::unique_ptr<NativeShape> CapsuleCollider::buildShape(Vec3 scale, Vec3& offset) const {
    offset = Vec3::scale(center, scale);
    int axis = std::clamp(direction, 0, 2);
    float r, halfLine;
    scaledDims(*this, scale, axis, r, halfLine);
    // Bullet takes the distance between the cap centres, not the total height, hence twice the
    // half line.
    if (axis == 0) return bt::own(std::make_unique<btCapsuleShapeX>(r, halfLine * 2));
    if (axis == 2) return bt::own(std::make_unique<btCapsuleShapeZ>(r, halfLine * 2));
    return bt::own(std::make_unique<btCapsuleShape>(r, halfLine * 2));
}

void CapsuleCollider::collectTriangles(std::vector<Vec3>& vertices,
                                       std::vector<int>& indices) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    // The measures need the scale without sign, but the centre below uses the signed one, so
    // mirroring moves it to the other side.
    Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    int axis = std::clamp(direction, 0, 2);
    float r, halfLine;
    scaledDims(*this, scale, axis, r, halfLine);
    Quat rot = t.rotation();
    // Turn the Y-aligned capsule onto its axis.
    Quat axisTurn =
        axis == 0 ? Quat::euler(0, 0, 90) : (axis == 2 ? Quat::euler(90, 0, 0) : Quat::identity());
    Vec3 c = t.position() + rot * Vec3::scale(center, s);
    // Points get only rotation and translation here, because `r` and `halfLine` already include
    // the scale.
    tessellate::capsule(
        r, halfLine, [&](Vec3 p) { return c + rot * (axisTurn * p); }, vertices, indices);
}

}  // namespace eng
