#pragma once
// A box of `size` around `center` (in the object's space, scaled with it).
#include "engine/physics/collider.hpp"

namespace eng {

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)

    Vec3 center;
    Vec3 size{1, 1, 1};

    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

  protected:
    ShapeKey shapeKey() const override {
        return {center.x, center.y, center.z, size.x, size.y, size.z};
    }
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;
};

}  // namespace eng
