#pragma once
// Draws one model part of a standard shape (sizes in mesh_data.hpp), scaled by its
// object's transform. Models are built from named parts, one object per part.
//   {"type": "MeshRenderer", "mesh": "Capsule", "material": {"color": [0.4, 0.5, 0.3]}}
//   {"type": "MeshRenderer", "mesh": "Cone", "taper": 0.6, "slices": 8}     a tapered limb
//   {"type": "MeshRenderer", "mesh": "Rock", "seed": 3, "roughness": 0.5}
// Parts with the same shape and numbers share one mesh.
#include "engine/render/mesh_data.hpp"
#include "engine/render/renderer.hpp"

ENG_ENUM(eng::MeshShape, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Cone", "Dome",
         "Wedge", "Rock")

namespace eng {

class MeshRenderer : public Renderer {
    ENG_COMPONENT(MeshRenderer)
    MeshShape mesh = MeshShape::Box;
    int slices = 0;           // 0: the shape's own
    float taper = -1;         // cone and capsule; below 0: the shape's own
    float roughness = 0.35f;  // rock
    int seed = 0;             // rock

    ShapeParams params() const { return {mesh, slices, taper, roughness, seed}; }
    // The shared mesh for the current numbers.
    const SharedMesh& shared() const;
    // The mesh to draw it with when it stands `pixels` tall on screen: a round part a
    // few pixels tall looks the same with fewer facets (far characters and trees cost
    // a fraction of their triangles); other shapes are drawn as they are.
    const SharedMesh& sharedAtSize(float pixels) const;

    void localBounds(Vec3& lo, Vec3& hi) const override;

  private:
    mutable ShapeParams cachedFor_;
    mutable const SharedMesh* cached_ = nullptr;
};

}  // namespace eng
