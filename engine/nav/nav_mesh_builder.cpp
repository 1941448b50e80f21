/*
 * Cuts triangles into a grid of tiles and turns each into Detour tile data. The build checks the
 * settings, finds the box to cover, converts world units to voxels and sorts triangles into the
 * tiles they touch. Worker threads then take tiles one by one and run the Recast steps on them:
 * voxels, walkable area, regions, contours, polygons, detail heights. The workers share read-only
 * input, write to separate output slots and stop taking tiles after a failure. One failed tile
 * fails the whole build, while a tile without walkable ground is just left out.
 */
#include "engine/nav/internal/nav_mesh_builder.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace eng {

namespace {

// Recast objects must go back through their own free functions; these deleters let unique_ptr do
// that on every early return of buildTile.
struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Set on walkable polygons. Detour's default filter passes over a polygon with no flag set.
constexpr unsigned short kWalkFlag = 1;

// Smallest r with 2^r >= v, so the logarithm rounded up: 1 gives 0, 5 gives 3 and 8 gives 3.
int ilog2(unsigned v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

// One tile of the grid, from the triangles that touch it (with its border).
bool buildTile(rcContext& ctx, const rcConfig& base, const NavBuildSettings& s, int tx, int ty,
               const std::vector<float>& verts, const std::vector<int>& tris,
               std::vector<std::uint8_t>& out, std::string* error) {
    // An empty result with a true return means the tile has nothing to walk on; the caller skips
    // it.
    out.clear();
    rcConfig cfg = base;
    float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The tile's box grows by the border on its four sides, while y keeps the full range. With
    // cells of 0.25, 128 cells a side and a border of 5, tile 1 runs from 32 - 1.25 = 30.75 to 64
    // + 1.25 = 65.25 past the origin: 138 cells, which is cfg.width.
    cfg.bmin[0] = base.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[2] = base.bmin[2] + static_cast<float>(ty) * tileWorld - border;
    cfg.bmax[0] = base.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[2] = base.bmin[2] + static_cast<float>(ty + 1) * tileWorld + border;
    int ntris = static_cast<int>(tris.size() / 3);
    if (ntris == 0) return true;
    int nverts = static_cast<int>(verts.size() / 3);

    std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        if (error) *error = "out of memory for the voxel grid";
        return false;
    }
    // Zero is Recast's unwalkable area. Triangles below the slope limit get marked next; steeper
    // ones stay at zero but are still voxelized, so they block the way.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb)) {
        if (error) *error = "could not voxelize the geometry";
        return false;
    }
    // This filter makes low obstacles such as kerbs walkable again, so it runs before the two that
    // take away ledges and spans with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        if (error) *error = "could not build the compact height field";
        return false;
    }
    // The voxel grid is no longer needed, and several threads may hold one at a time.
    solid.reset();
    // Pulls the area back from walls by the agent's radius, so that a path can treat the agent as
    // a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        if (error) *error = "could not erode the walkable area";
        return false;
    }
    bool regions = false;
    // Only the watershed method needs the distance field first. The layer method takes no merge
    // size, so regionMergeSize has no effect there.
    switch (s.partition) {
        case NavPartition::Watershed:
            regions =
                rcBuildDistanceField(&ctx, *chf) &&
                rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                             cfg.mergeRegionArea);
            break;
        case NavPartition::Layers:
            regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
            break;
    }
    if (!regions) {
        if (error) *error = "could not build regions";
        return false;
    }
    std::unique_ptr<rcContourSet, ContoursDel> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        if (error) *error = "could not trace contours";
        return false;
    }
    if (cset->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        if (error) *error = "could not build polygons";
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        if (error) *error = "could not build the detail mesh";
        return false;
    }
    if (pmesh->npolys == 0) return true;
    // Polygons hold 16-bit vertex indices, and 0xffff is the mark for an unused one.
    if (pmesh->nverts >= 0xffff) {
        if (error) *error = "a tile has too many vertices; use a smaller tile size";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // The flag is taken before the next line rewrites the area it depends on. Walkable ground
        // ends up as area 0 in Detour.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants these three in world units, so they come from the settings and not from the
    // voxel counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // The polygon mesh's box has the border already taken off, unlike cfg.bmin and cfg.bmax.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        if (error) *error = "Detour refused a tile";
        return false;
    }
    // Detour allocated the data, so it is copied out and given back with dtFree.
    out.assign(data, data + size);
    dtFree(data);
    return true;
}

}  // namespace

NavMeshData NavMeshBuilder::build(const NavBuildSettings& s, const std::vector<Vec3>& vertices,
                                  const std::vector<int>& triangles, const Bounds& limit,
                                  std::string* error) {
    NavMeshData result;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return NavMeshData{};
    };
    if (triangles.empty() || vertices.empty()) return fail("no static geometry to walk on");
    // Written as !(x > 0) so that NaN is refused too. A radius of 0 is allowed.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 8 || !(s.agentHeight > 0) ||
        s.agentRadius < 0)
        return fail(
            "bad build settings (cell size, cell height, tile size and agent size must be "
            "positive)");

    // The triangles' box, cut by the limit.
    Vec3 lo = vertices.front(), hi = lo;
    for (Vec3 v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Height may shrink to zero, since a flat floor has a box without height; width and depth may
    // not.
    if (limit.extents != Vec3::zero()) {
        Vec3 a = limit.min(), b = limit.max();
        lo = {std::max(lo.x, a.x), std::max(lo.y, a.y), std::max(lo.z, a.z)};
        hi = {std::min(hi.x, b.x), std::min(hi.y, b.y), std::min(hi.z, b.z)};
        if (lo.x >= hi.x || lo.z >= hi.z || lo.y > hi.y)
            return fail("the surface's bounds hold no geometry");
    }
    hi.y += s.agentHeight;  // room to stand on the highest floor

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes to the stricter side: a radius of 0.6 in cells of 0.25 takes 3 cells, while a
    // climb of 0.45 in steps of 0.1 allows only 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square, Recast wants its area: 8 becomes 64 voxels.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Erosion reaches walkableRadius cells inward from an edge. The border keeps that effect, plus
    // 3 cells of margin, outside the tile proper, so neighbouring tiles meet without a gap.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Zero turns height sampling off; Recast accepts either that or at least 0.9. The default of 6
    // cells of 0.25 samples every 1.5 units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    const float bmin[3] = {lo.x, lo.y, lo.z}, bmax[3] = {hi.x, hi.y, hi.z};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);

    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    // Division rounded up: 300 cells at 128 a tile give 427 / 128 = 3 tiles.
    int tw = (gw + cfg.tileSize - 1) / cfg.tileSize, th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    // Tile and polygon numbers share 22 bits of a Detour reference. A 3 by 3 grid needs 4 bits,
    // which makes room for 16 tiles of 2^18 polygons; at the limit of 14 bits, 256 polygons a tile
    // are left.
    int tileBits = ilog2(static_cast<unsigned>(tw * th));
    if (tileBits > 14) return fail("the level is too large for this tile size; raise tileSize");
    result.origin[0] = lo.x;
    result.origin[1] = lo.y;
    result.origin[2] = lo.z;
    result.tileWidth = result.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    result.maxTiles = 1 << tileBits;
    result.maxPolys = 1 << (22 - tileBits);

    // Flat vertex array and triangles sorted into the tiles they touch.
    std::vector<float> verts;
    verts.reserve(vertices.size() * 3);
    for (Vec3 v : vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    // Row by row, z * tw + x; the workers undo it with i % tw and i / tw.
    std::vector<std::vector<int>> buckets(static_cast<size_t>(tw * th));
    float tileWorld = result.tileWidth, border = static_cast<float>(cfg.borderSize) * cfg.cs;
    int nv = static_cast<int>(vertices.size());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A triangle with an index outside the vertex array is dropped, as are leftover indices
        // that do not make up a triple.
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
        const Vec3 &A = vertices[static_cast<size_t>(a)], &B = vertices[static_cast<size_t>(b)],
                   &C = vertices[static_cast<size_t>(c)];
        // Widened by the border because a tile also voxelizes its surroundings. With tiles of 32
        // and a border of 1.25, a triangle from 31 to 31.5 covers 29.75 to 32.75 and goes into
        // tiles 0 and 1.
        float x0 = std::min({A.x, B.x, C.x}) - border, x1 = std::max({A.x, B.x, C.x}) + border;
        float z0 = std::min({A.z, B.z, C.z}) - border, z1 = std::max({A.z, B.z, C.z}) + border;
        // Clamped to the grid. A triangle wholly outside it gets a first index above the last, so
        // the loops below add nothing.
        int ix0 = std::max(0, static_cast<int>(std::floor((x0 - lo.x) / tileWorld)));
        int ix1 = std::min(tw - 1, static_cast<int>(std::floor((x1 - lo.x) / tileWorld)));
        int iz0 = std::max(0, static_cast<int>(std::floor((z0 - lo.z) / tileWorld)));
        int iz1 = std::min(th - 1, static_cast<int>(std::floor((z1 - lo.z) / tileWorld)));
        for (int z = iz0; z <= iz1; ++z)
            for (int x = ix0; x <= ix1; ++x) {
                auto& bucket = buckets[static_cast<size_t>(z * tw + x)];
                bucket.insert(bucket.end(), {a, b, c});
            }
    }

    // Tiles are independent: build them on every core.
    std::vector<std::vector<std::uint8_t>> built(buckets.size());
    // Handing out each index once gives every slot of built a single writer, so the slots need no
    // lock and tile order does not depend on timing.
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::string firstError;
    auto work = [&] {
        // One context per thread, with logging and timers off.
        rcContext ctx(false);
        for (int i = next++; i < static_cast<int>(buckets.size()) && !failed; i = next++) {
            std::string why;
            if (!buildTile(ctx, cfg, s, i % tw, i / tw, verts, buckets[static_cast<size_t>(i)],
                           built[static_cast<size_t>(i)], &why)) {
                std::lock_guard<std::mutex> lock(errorLock);
                // Only the first failure keeps its message; later ones find the flag already set.
                if (!failed.exchange(true)) firstError = why;
            }
        }
    };
    // hardware_concurrency may return 0. The calling thread works too, hence one helper less: 8
    // cores and 3 tiles start 2 helpers. There is at least one bucket, so the subtraction cannot
    // wrap.
    unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    unsigned helpers = std::min<unsigned>(cores, static_cast<unsigned>(buckets.size())) - 1;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    // Joining comes before reading failed, firstError and built, which the helpers may still be
    // writing.
    for (auto& t : threads) t.join();
    if (failed) return fail(firstError);
    // Dropping empty tiles is harmless to the layout, as each tile's data carries its own grid
    // coordinates.
    for (auto& tile : built)
        if (!tile.empty()) result.tiles.push_back(std::move(tile));
    if (result.tiles.empty()) return fail("no walkable surface found");
    return result;
}

}  // namespace eng
