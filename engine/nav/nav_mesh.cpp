/*
 * Turns baked tile data into a live Detour mesh and answers position and path questions on it.
 * Creation starts the mesh with the baked grid, adds a copy of each tile and then binds the query
 * object to it; a failed step returns null with a reason. Queries snap their points to polygons
 * the filter accepts before doing anything else. The active mesh comes from the navigation system,
 * which may load or build it at that moment.
 */
#include "engine/nav/internal/nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

#include "engine/nav/internal/navigation_system.hpp"

namespace eng {

std::unique_ptr<NavMesh> NavMesh::create(const NavMeshData& data, std::string* error) {
    std::unique_ptr<NavMesh> nm(new NavMesh());
    nm->mesh_ = dtAllocNavMesh();
    nm->query_ = dtAllocNavMeshQuery();
    nm->filter_ = std::make_unique<dtQueryFilter>();
    dtNavMeshParams p;
    std::memset(&p, 0, sizeof p);
    std::memcpy(p.orig, data.origin, sizeof p.orig);
    p.tileWidth = data.tileWidth;
    p.tileHeight = data.tileHeight;
    p.maxTiles = data.maxTiles;
    p.maxPolys = data.maxPolys;
    if (!nm->mesh_ || !nm->query_ || dtStatusFailed(nm->mesh_->init(&p))) {
        if (error) *error = "Detour could not start a mesh";
        return nullptr;
    }
    for (auto& t : data.tiles) {
        if (t.size() < sizeof(dtMeshHeader)) {
            if (error) *error = "a tile is too short";
            return nullptr;
        }
        // The mesh keeps the pointer it is given, so it gets its own dtAlloc copy.
        // DT_TILE_FREE_DATA makes the mesh free that copy later, but a refused tile is still ours
        // to free.
        auto* copy =
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
        std::memcpy(copy, t.data(), t.size());
        if (dtStatusFailed(nm->mesh_->addTile(copy, static_cast<int>(t.size()), DT_TILE_FREE_DATA,
                                              0, nullptr))) {
            dtFree(copy);
            if (error) *error = "Detour refused a tile";
            return nullptr;
        }
        ++nm->tiles_;
        nm->polys_ += reinterpret_cast<const dtMeshHeader*>(copy)->polyCount;
    }
    if (dtStatusFailed(nm->query_->init(nm->mesh_, 4096))) {
        if (error) *error = "Detour could not start a query";
        return nullptr;
    }
    return nm;
}

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

NavMesh* NavMesh::active() { return NavigationSystem::get().navMesh(); }

bool NavMesh::samplePosition(Vec3 p, float maxDistance, Vec3& onMesh) const {
    // Half extents of a box: a maxDistance of 10 searches 10 to each side and 20 up and down.
    const float c[3] = {p.x, p.y, p.z}, ext[3] = {maxDistance, maxDistance * 2, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // The search also succeeds when the box holds no polygon, leaving ref at 0.
    if (dtStatusFailed(query_->findNearestPoly(c, ext, filter_.get(), &ref, nearest)) || !ref)
        return false;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return true;
}

bool NavMesh::calculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    const float ext[3] = {2, 4, 2};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef ra = 0, rb = 0;
    float pa[3], pb[3];
    if (dtStatusFailed(query_->findNearestPoly(a, ext, filter_.get(), &ra, pa)) || !ra)
        return false;
    if (dtStatusFailed(query_->findNearestPoly(b, ext, filter_.get(), &rb, pb)) || !rb)
        return false;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int n = 0;
    if (dtStatusFailed(query_->findPath(ra, rb, pa, pb, filter_.get(), path, &n, kMax)) || n == 0)
        return false;
    float end[3];
    std::memcpy(end, pb, sizeof end);
    // When the goal cannot be reached, findPath still succeeds with a path that stops short. The
    // end then moves onto its last polygon, and the partial path counts as a success.
    if (path[n - 1] != rb) query_->closestPointOnPoly(path[n - 1], pb, end, nullptr);
    float pts[kMax * 3];
    int np = 0;
    query_->findStraightPath(pa, end, path, n, pts, nullptr, nullptr, &np, kMax);
    for (int i = 0; i < np; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return !corners.empty();
}

float NavMesh::pathLength(const std::vector<Vec3>& c) {
    float d = 0;
    for (size_t i = 1; i < c.size(); ++i) d += Vec3::distance(c[i - 1], c[i]);
    return d;
}

}  // namespace eng
