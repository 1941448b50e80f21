#pragma once
// A triangle mesh given by `vertices` (object space) and `triangles` (three indices
// each). Static or kinematic meshes collide with their triangles; on a moving body,
// or with `convex`, the mesh's convex hull stands in.
#include <vector>

#include "engine/physics/collider.hpp"

namespace eng {

class MeshCollider : public Collider {
    ENG_COMPONENT(MeshCollider)

    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    bool convex = false;

    void setMesh(std::vector<Vec3> v, std::vector<int> t);
    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

  protected:
    ShapeKey shapeKey() const override {
        return {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()),
                convex ? 1.0f : 0.0f, forMovingBody() ? 1.0f : 0.0f};
    }
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;
};

}  // namespace eng
