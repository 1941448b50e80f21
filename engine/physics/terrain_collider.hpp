#pragma once
// A height field: `resolution` x `resolution` samples spanning size.x by size.z, the
// first sample at the object's origin; `heights` are in world units, row by row
// along +Z (index = z * resolution + x). Each cell is split along the diagonal
// from (x + 1, z) to (x, z + 1), as Bullet does and as the terrain is drawn.
// Without heights of its own the collider takes those of the Terrain drawn on the
// same object, and follows them when they change.
#include <vector>

#include "engine/physics/collider.hpp"

namespace eng {

class Terrain;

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
    // The samples in use: the collider's own, or its object's Terrain's.
    const std::vector<float>& samples() const;
    int samplesPerSide() const;
    Vec3 extent() const;

    void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

  protected:
    ShapeKey shapeKey() const override;
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;

  private:
    const Terrain* drawn() const;
};

}  // namespace eng
