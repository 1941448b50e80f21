#pragma once
// Baked navigation meshes by a hash of their settings and of what they are baked
// from (the colliders' places and the files they were authored in). A level's
// mesh is looked up first among the game's shipped bakes (assets/navmesh/), then in
// the player's data directory (navmesh/), where a mesh built on first load is kept.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_mesh_data.hpp"
#include "engine/physics/bounds.hpp"

namespace eng {

class NavMeshCache {
  public:
    // `sources`: what the mesh is made from (NavMeshSurface::sourceKey).
    static std::uint64_t key(const NavBuildSettings& s, const Bounds& bounds,
                             std::uint64_t sources);
    static std::string fileName(std::uint64_t key);

    // A good bake for the key, or nothing (a damaged file is reported and ignored).
    static std::optional<NavMeshData> load(std::uint64_t key);
    // Keeps a bake in `folder` (the writable cache by default). False, logged, on failure.
    static bool store(std::uint64_t key, const NavMeshData& data, const std::string& folder = {});

    // Where bakes are written and read (default: <data dir>/navmesh), and the shipped
    // folder read first (default: <assets>/navmesh).
    static void setFolder(std::string dir);
    static std::string folder();
    static void setShippedFolder(std::string dir);
    static std::string shippedFolder();
};

}  // namespace eng
