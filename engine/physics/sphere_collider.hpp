#pragma once
// A sphere of `radius` around `center`; scaled by the largest axis of the object's scale.
#include "engine/physics/collider.hpp"

namespace eng {

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider)

    Vec3 center;
    float radius = 0.5f;

    SphereCollider() { watchShape(center, radius); }
    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

  protected:
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;
};

}  // namespace eng
