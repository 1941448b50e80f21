#pragma once
// Builds a tiled navigation mesh from world-space triangles with Recast. Slow (up
// to a second for a large terrain): levels bake it once and cache it.
#include <string>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_mesh_data.hpp"
#include "engine/physics/bounds.hpp"

namespace eng {

class NavMeshBuilder {
  public:
    // `bounds` limits the mesh (a zero size means the triangles' own box). An empty
    // result with `error` set when nothing could be built.
    static NavMeshData build(const NavBuildSettings& settings, const std::vector<Vec3>& vertices,
                             const std::vector<int>& triangles, const Bounds& bounds,
                             std::string* error);
};

}  // namespace eng
