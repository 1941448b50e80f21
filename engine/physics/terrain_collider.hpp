#pragma once
// A height field: `resolution` x `resolution` samples spanning size.x by size.z, the
// first sample at the object's origin; `heights` are in world units, row by row
// along +Z (index = z * resolution + x). Each cell is split along the diagonal
// from (x + 1, z) to (x, z + 1), as Bullet does and as the terrain is drawn.
#include <vector>

#include "engine/physics/collider.hpp"

namespace eng {

class TerrainCollider : public Collider {
    ENG_COMPONENT(TerrainCollider)

    int resolution = 0;
    Vec3 size{100, 0, 100};  // y is unused
    std::vector<float> heights;

    // Replaces the samples (resolution * resolution of them).
    void setHeights(std::vector<float> h, int res);
    // Height of the surface at a world x, z (the object's rotation is ignored);
    // false outside the field.
    bool heightAt(float x, float z, float& y) const;
    float heightAt(float x, float z) const {
        float y = 0;
        heightAt(x, z, y);
        return y;
    }
    bool valid() const;

    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    ShapeKey shapeKey() const override {
        return {static_cast<float>(resolution), size.x, size.z, static_cast<float>(heights.size())};
    }
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, Vec3& offset) const override;
};

}  // namespace eng
