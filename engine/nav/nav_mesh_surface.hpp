#pragma once
// The navigation mesh of a scene, authored as a component with its build settings.
// When the scene starts, the mesh is taken from the bake cache, or baked from the
// scene's static colliders (no rigid body, not triggers, on `layerMask`) and the
// terrain, then cached. `size` limits the mesh to a box around `center` (world);
// a zero size takes everything.
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_mesh_data.hpp"
#include "engine/physics/bounds.hpp"

ENG_ENUM(eng::NavPartition, "Watershed", "Monotone", "Layers")

namespace eng {

class NavMesh;
class Collider;

class NavMeshSurface : public Component {
    ENG_COMPONENT(NavMeshSurface)

    float agentRadius = 0.5f;
    float agentHeight = 2;
    float agentClimb = 0.4f;
    float agentSlope = 45;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    int tileSize = 128;
    float regionMinSize = 8;
    float regionMergeSize = 20;
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;
    float detailSampleMaxError = 1;
    NavPartition partition = NavPartition::Watershed;
    int layerMask = ~0;
    Vec3 center;
    Vec3 size;
    int maxAgents = 128;  // grows when more agents come

    NavBuildSettings settings() const;
    // The colliders the mesh is baked from, and their geometry in world space.
    std::vector<Collider*> sources() const;
    void collectGeometry(std::vector<Vec3>& vertices, std::vector<int>& triangles) const;
    // What finds a bake of `colliders` without their triangles: each one's kind and
    // place, and the content of the files they were made from.
    std::uint64_t sourceKey(const std::vector<Collider*>& colliders) const;
    // Builds (or loads) the mesh now; what the scene start does.
    bool BuildNavMesh();

    // How the last build went.
    bool loadedFromCache() const { return fromCache_; }
    std::uint64_t cacheKey() const { return key_; }
    const NavMeshData& data() const { return data_; }

    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    NavMeshData data_;
    std::uint64_t key_ = 0;
    bool fromCache_ = false;
};

}  // namespace eng
