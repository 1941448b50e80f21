#pragma once
// A capsule `height` long in total (caps included) along `direction` (0 = X, 1 = Y,
// 2 = Z of the object), of `radius`, around `center`.
#include "engine/physics/collider.hpp"

namespace eng {

class CapsuleCollider : public Collider {
    ENG_COMPONENT(CapsuleCollider)

    Vec3 center;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    CapsuleCollider() { watchShape(center, radius, height, direction); }
    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

  protected:
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;
};

}  // namespace eng
