#include "engine/render/mesh_renderer.hpp"

namespace eng {

ENG_REGISTER(MeshRenderer)

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.base<Renderer>()
        .field("mesh", &MeshRenderer::mesh)
        .field("slices", &MeshRenderer::slices)
        .field("taper", &MeshRenderer::taper)
        .field("roughness", &MeshRenderer::roughness)
        .field("seed", &MeshRenderer::seed);
}

const SharedMesh& MeshRenderer::shared() const {
    // Fields may change at any time (the driver writes them): look up again when they do.
    const ShapeParams p = params();
    if (!cached_ || !(p == cachedFor_)) {
        cached_ = &meshes::shaped(p);
        cachedFor_ = p;
    }
    return *cached_;
}

void MeshRenderer::localBounds(Vec3& lo, Vec3& hi) const {
    const SharedMesh& s = shared();
    lo = s.lo;
    hi = s.hi;
}

}  // namespace eng
