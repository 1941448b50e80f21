/*
 * Turns a part's shape fields into a shared mesh, either at full detail or with fewer facets for a
 * small size on screen. The full one is remembered together with the numbers it was found for;
 * both come from the mesh cache.
 */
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
        // The pointer can be held without ownership because shaped never frees a mesh.
        cached_ = &meshes::shaped(p);
        cachedFor_ = p;
    }
    return *cached_;
}

const SharedMesh& MeshRenderer::sharedAtSize(float pixels) const {
    ShapeParams p = params().normalized();
    const bool round = p.shape == MeshShape::Sphere || p.shape == MeshShape::Capsule ||
                       p.shape == MeshShape::Cylinder || p.shape == MeshShape::Cone ||
                       p.shape == MeshShape::Dome;
    if (!round || pixels >= 48) return shared();
    const int full = p.slices > 0 ? p.slices : p.shape == MeshShape::Dome ? 16 : 20;
    const int most = pixels < 8 ? 6 : pixels < 20 ? 8 : 12;
    // A default sphere 15 pixels tall drops from 20 slices to 8, while one authored with 6 keeps
    // them.
    if (full <= most) return shared();
    p.slices = most;
    return meshes::shaped(p);
}

void MeshRenderer::localBounds(Vec3& lo, Vec3& hi) const {
    // Bounds come from the full mesh, so they do not change with distance.
    const SharedMesh& s = shared();
    lo = s.lo;
    hi = s.hi;
}

}  // namespace eng
