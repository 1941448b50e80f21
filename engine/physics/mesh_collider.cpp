/*
 * Turns a vertex and index list into a Bullet shape, and the same data into world-space triangles
 * for the caller's lists. The shape is either a convex hull of the points or an exact triangle
 * mesh, with the object's scale baked into the points. Both triangle paths first pass the indices
 * through one filter, so the lookups that follow stay inside the vertex list.
 */
#include "engine/physics/mesh_collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/platform/log.hpp"

namespace eng {

ENG_REGISTER(MeshCollider)

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
}

namespace {
struct MeshStore {
    std::unique_ptr<btTriangleMesh> mesh;
};
// Bullet's mesh shape reads the triangles in place: the shape owns them.
struct OwnedMeshShape : MeshStore, btBvhTriangleMeshShape {
    // MeshStore comes first among the bases, so the triangles exist before Bullet's constructor
    // reads them and are freed after its shape.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshStore{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

// Triangles whose indices all point at vertices; bad ones are reported once.
std::vector<int> checkedTriangles(const MeshCollider& m) {
    std::vector<int> out;
    size_t bad = 0;
    int n = static_cast<int>(m.vertices.size());
    // Seven indices give two triangles; the seventh has no partners, so it is dropped and reported
    // below.
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++bad;
            continue;
        }
        out.insert(out.end(), {a, b, c});
    }
    if (bad || m.triangles.size() % 3)
        logError("MeshCollider on '" + m.gameObject().name + "': " + std::to_string(bad) +
                 " triangles point outside the vertex list or are incomplete; they are left out");
    return out;
}
}  // namespace

void MeshCollider::setMesh(std::vector<Vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    // shapeKey sees only the list sizes, not their contents, so new data of equal size would
    // otherwise go unnoticed.
    markShapeChanged();
}

std::unique_ptr<NativeShape> MeshCollider::buildShape(Vec3 scale, Vec3& offset) const {
    offset = Vec3::zero();
    if (convex || forMovingBody()) {
        if (vertices.size() < 4) return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false skips the bounds update for each point; recalcLocalAabb does it once for
        // the whole hull.
        for (Vec3 v : vertices) hull->addPoint(bt::vec(Vec3::scale(v, scale)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return bt::own(std::move(hull));
    }
    std::vector<int> tris = checkedTriangles(*this);
    if (tris.empty()) return nullptr;
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i < tris.size(); i += 3)
        mesh->addTriangle(bt::vec(Vec3::scale(vertices[static_cast<size_t>(tris[i])], scale)),
                          bt::vec(Vec3::scale(vertices[static_cast<size_t>(tris[i + 1])], scale)),
                          bt::vec(Vec3::scale(vertices[static_cast<size_t>(tris[i + 2])], scale)),
                          false);
    return bt::own(std::make_unique<OwnedMeshShape>(std::move(mesh)));
}

void MeshCollider::collectTriangles(std::vector<Vec3>& out, std::vector<int>& indices) const {
    std::vector<int> tris = checkedTriangles(*this);
    const Transform& t = transform();
    // Taken before the vertices go in: with 100 points already in `out`, index 2 becomes 102.
    int base = static_cast<int>(out.size());
    for (Vec3 v : vertices) out.push_back(t.transformPoint(v));
    for (int i : tris) indices.push_back(base + i);
}

}  // namespace eng
