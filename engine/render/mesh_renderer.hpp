#pragma once
// Draws one model part of a standard shape (sizes in mesh_data.hpp), scaled by its
// object's transform. Models are built from named parts, one object per part.
//   {"type": "MeshRenderer", "mesh": "Capsule", "material": {"color": [0.4, 0.5, 0.3]}}
#include "engine/render/renderer.hpp"

namespace eng {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

}  // namespace eng

ENG_ENUM(eng::MeshShape, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad")

namespace eng {

class MeshRenderer : public Renderer {
    ENG_COMPONENT(MeshRenderer)
    MeshShape mesh = MeshShape::Box;

    void localBounds(Vec3& lo, Vec3& hi) const override;
};

}  // namespace eng
