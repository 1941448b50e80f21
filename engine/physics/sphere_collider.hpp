#pragma once
// A sphere of `radius` around `center`; scaled by the largest axis of the object's scale.
#include "engine/physics/collider.hpp"

namespace eng {

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider)

    Vec3 center;
    float radius = 0.5f;

    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

  protected:
    ShapeKey shapeKey() const override { return {center.x, center.y, center.z, radius}; }
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;
};

}  // namespace eng
