/*
 * Turns the colliders of a scene into a navigation mesh and hands it to the navigation system. A
 * build collects world-space triangles, derives a cache key from them and the settings, and then
 * either loads the stored bake or runs the builder and stores its result. Both ways end in
 * creating the runtime mesh from `data_` and installing it with this surface as owner. Enabling
 * only registers the surface; the build itself waits until the mesh is first asked for, at the
 * latest in start().
 */
#include "engine/nav/nav_mesh_surface.hpp"

#include <chrono>

#include "engine/core/engine.hpp"
#include "engine/nav/internal/nav_mesh.hpp"
#include "engine/nav/internal/nav_mesh_builder.hpp"
#include "engine/nav/internal/nav_mesh_cache.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/log.hpp"

namespace eng {

ENG_REGISTER(NavMeshSurface)

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("agentClimb", &NavMeshSurface::agentClimb)
        .field("agentSlope", &NavMeshSurface::agentSlope)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight)
        .field("tileSize", &NavMeshSurface::tileSize)
        .field("regionMinSize", &NavMeshSurface::regionMinSize)
        .field("regionMergeSize", &NavMeshSurface::regionMergeSize)
        .field("edgeMaxLength", &NavMeshSurface::edgeMaxLength)
        .field("edgeMaxError", &NavMeshSurface::edgeMaxError)
        .field("detailSampleDistance", &NavMeshSurface::detailSampleDistance)
        .field("detailSampleMaxError", &NavMeshSurface::detailSampleMaxError)
        .field("partition", &NavMeshSurface::partition)
        .field("layerMask", &NavMeshSurface::layerMask)
        .field("center", &NavMeshSurface::center)
        .field("size", &NavMeshSurface::size)
        .field("maxAgents", &NavMeshSurface::maxAgents)
        .op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

// `layerMask`, `center`, `size` and `maxAgents` are not copied: the first three choose the
// geometry in collectGeometry(), and the last sizes the crowd.
NavBuildSettings NavMeshSurface::settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    s.regionMinSize = regionMinSize;
    s.regionMergeSize = regionMergeSize;
    s.edgeMaxLength = edgeMaxLength;
    s.edgeMaxError = edgeMaxError;
    s.detailSampleDistance = detailSampleDistance;
    s.detailSampleMaxError = detailSampleMaxError;
    s.partition = partition;
    return s;
}

// Appends to both vectors without clearing them, so the caller passes empty ones for a fresh
// collection.
void NavMeshSurface::collectGeometry(std::vector<Vec3>& vertices,
                                     std::vector<int>& triangles) const {
    Physics::syncTransforms();
    Bounds limit(center, size);
    for (Collider* c : findObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        if (dynamic_cast<CharacterController*>(c)) continue;
        // The & 31 keeps the shift within an int: layer 3 tests bit value 8, and layer 33 wraps to
        // layer 1.
        if (!(layerMask & (1 << (c->gameObject().layer & 31)))) continue;
        // Walkers do not carve the floor they walk on.
        if (c->gameObject().getComponentInParent<NavMeshAgent>()) continue;
        // A collider that only touches the box still adds its whole shape, so triangles may reach
        // outside `limit`; the box is therefore also passed to the builder.
        if (size != Vec3::zero() && !limit.intersects(c->bounds())) continue;
        c->collectTriangles(vertices, triangles);
    }
}

bool NavMeshSurface::BuildNavMesh() {
    std::vector<Vec3> verts;
    std::vector<int> tris;
    collectGeometry(verts, tris);
    NavBuildSettings s = settings();
    Bounds limit(center, size);
    // Geometry, settings and box all go into the key, which is also what the bake is stored under
    // further down.
    key_ = NavMeshCache::key(s, verts, tris, limit);
    fromCache_ = false;
    if (auto cached = NavMeshCache::load(key_)) {
        data_ = std::move(*cached);
        fromCache_ = true;
    } else {
        auto t0 = std::chrono::steady_clock::now();
        std::string error;
        data_ = NavMeshBuilder::build(s, verts, tris, limit, &error);
        if (data_.empty()) {
            logError("no navigation mesh for '" + gameObject().name + "': " + error);
            // Installing null drops the mesh in use and clears the pending flag, so a failed build
            // is not tried again every frame.
            NavigationSystem::get().setNavMesh(this, nullptr);
            return false;
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        logInfo("navigation mesh baked for '" + gameObject().name + "' in " +
                std::to_string(static_cast<int>(ms)) + " ms (" + std::to_string(tris.size() / 3) +
                " triangles)");
        NavMeshCache::store(key_, data_);
    }
    std::string error;
    std::unique_ptr<NavMesh> mesh = NavMesh::create(data_, &error);
    // A cached bake passes through this check as well as a new one.
    if (!mesh) {
        logError("navigation mesh for '" + gameObject().name + "' refused: " + error);
        NavigationSystem::get().setNavMesh(this, nullptr);
        return false;
    }
    NavigationSystem::get().setNavMesh(this, std::move(mesh));
    return true;
}

void NavMeshSurface::onEnable() { NavigationSystem::get().addSurface(*this); }

void NavMeshSurface::onDisable() {
    // Asks for the current system instead of get(), which would create a new one when none is
    // left.
    if (NavigationSystem* s = NavigationSystem::current()) s->removeSurface(*this);
}

// The mesh is not used here; asking for it runs a build that is still pending, and does nothing
// more if one has already been made.
void NavMeshSurface::start() { NavigationSystem::get().navMesh(); }

}  // namespace eng
