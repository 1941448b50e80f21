/*
 * Exposes the chosen shape as a field and reports its box before the object's transform. The
 * numbers repeat the sizes built in mesh_data.cpp, so change both together.
 */
#include "engine/render/mesh_renderer.hpp"

namespace eng {

ENG_REGISTER(MeshRenderer)

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.base<Renderer>().field("mesh", &MeshRenderer::mesh);
}

void MeshRenderer::localBounds(Vec3& lo, Vec3& hi) const {
    switch (mesh) {
        case MeshShape::Box:
        case MeshShape::Sphere:
            lo = {-0.5f, -0.5f, -0.5f};
            hi = {0.5f, 0.5f, 0.5f};
            break;
        case MeshShape::Capsule:
        case MeshShape::Cylinder:
            lo = {-0.5f, -1, -0.5f};
            hi = {0.5f, 1, 0.5f};
            break;
        // Flat shapes have zero thickness on one axis; code using these bounds must accept lo
        // equal to hi there.
        case MeshShape::Plane:
            lo = {-5, 0, -5};
            hi = {5, 0, 5};
            break;
        case MeshShape::Quad:
            lo = {-0.5f, -0.5f, 0};
            hi = {0.5f, 0.5f, 0};
            break;
    }
}

}  // namespace eng
