#pragma once
// A box of `size` around `center` (in the object's space, scaled with it).
#include "engine/physics/collider.hpp"

namespace eng {

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)

    Vec3 center;
    Vec3 size{1, 1, 1};

    BoxCollider() { watchShape(center, size); }
    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

  protected:
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;
};

}  // namespace eng
