#pragma once
// A navigation mesh in use: Detour's mesh and a query object over it.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/nav/nav_mesh_data.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace eng {

class NavMesh {
  public:
    // Copies the tiles into Detour; nullptr with `error` set if Detour refuses them.
    static std::unique_ptr<NavMesh> create(const NavMeshData& data, std::string* error);
    ~NavMesh();

    // The mesh the scene's NavMeshSurface provides (built or loaded on first use), or nullptr.
    static NavMesh* active();

    // Nearest point of the mesh within `maxDistance` (horizontally; twice that vertically).
    bool samplePosition(Vec3 p, float maxDistance, Vec3& onMesh) const;
    // Corners of the shortest path; false when either end is off the mesh. A path
    // that cannot reach `to` ends at the nearest reachable point.
    bool calculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    static float pathLength(const std::vector<Vec3>& corners);

    dtNavMesh& detour() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return *filter_; }
    int tileCount() const { return tiles_; }
    int polygonCount() const { return polys_; }

  private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int tiles_ = 0;
    int polys_ = 0;
};

}  // namespace eng
