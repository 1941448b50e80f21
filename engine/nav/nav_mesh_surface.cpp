/*
 * Turns the scene's static colliders into the navigation mesh that NavigationSystem uses. Enabling
 * a surface registers it, and its start asks the system for the mesh, which runs any pending
 * build. A build gathers the colliders, derives a key from them, then loads the bake of that key
 * or makes and stores a new one. Either way the bytes stay in the component, where the bake step
 * can read them with their key, and a mesh made from them goes to the system.
 */
#include "engine/nav/nav_mesh_surface.hpp"

#include <chrono>
#include <cmath>
#include <set>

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
#include "engine/platform/paths.hpp"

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

// These values reach both the builder and the cache key. The layer mask is absent because it acts
// through the choice of colliders, and maxAgents because it only sizes the crowd.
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

std::vector<Collider*> NavMeshSurface::sources() const {
    // Has to come before the collider bounds are read, both in the box test below and later in
    // sourceKey.
    Physics::syncTransforms();
    Bounds limit(center, size);
    std::vector<Collider*> out;
    for (Collider* c : findObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        if (dynamic_cast<CharacterController*>(c)) continue;
        // Masking with 31 keeps the shift inside the int: layer 3 tests bit value 8, and the
        // default mask of all ones lets every layer through.
        if (!(layerMask & (1 << (c->gameObject().layer & 31)))) continue;
        // Walkers do not carve the floor they walk on.
        if (c->gameObject().getComponentInParent<NavMeshAgent>()) continue;
        // Only a size of zero on all axes lifts the limit; (10, 0, 0) still filters. A collider
        // that merely overlaps the box is taken with all its triangles.
        if (size != Vec3::zero() && !limit.intersects(c->bounds())) continue;
        out.push_back(c);
    }
    return out;
}

void NavMeshSurface::collectGeometry(std::vector<Vec3>& vertices,
                                     std::vector<int>& triangles) const {
    // Gathers the colliders anew on each call, and appends to what the two vectors already hold.
    for (Collider* c : sources()) c->collectTriangles(vertices, triangles);
}

namespace {
// A position to a sixty-fourth of a unit: what moves a collider makes a new key,
// rounding noise in a pose does not.
std::int64_t coarse(float v) { return std::llround(static_cast<double>(v) * 64); }

// A file by its name and content; objects name their files as messages show them
// ("assets/levels/Level1.json"), assets by their path under assets/.
std::uint64_t fileHash(std::string_view file, std::uint64_t h) {
    // Both spellings of a path thus hash alike: "assets/levels/Level1.json" becomes
    // "levels/Level1.json", which is also the form paths::asset is given here.
    if (file.starts_with("assets/")) file.remove_prefix(7);
    h = fnv1a(file.data(), file.size(), h);
    std::string bytes;
    // A file that cannot be read still counts by its name, so the key is formed without an error.
    if (!file.empty() && paths::readFile(paths::asset(file), bytes))
        h = fnv1a(bytes.data(), bytes.size(), h);
    return h;
}
}  // namespace

std::uint64_t NavMeshSurface::sourceKey(const std::vector<Collider*>& colliders) const {
    std::uint64_t h = kFnvSeed;
    // A set, so a level file shared by many colliders is read once, and the files are hashed in
    // sorted order. The colliders themselves are hashed in the order given.
    std::set<std::string> files;
    for (Collider* c : colliders) {
        const std::string& kind = c->type().name;
        h = fnv1a(kind.data(), kind.size(), h);
        Bounds b = c->bounds();
        for (Vec3 v : {b.min(), b.max()}) {
            // For example 1.0 gives 64 and 1.005 gives 64.32, rounded to 64 as well, while 1.01
            // gives 64.64 and so 65, a new key. As integers, 0 and -0 also hash alike.
            std::int64_t q[3] = {coarse(v.x), coarse(v.y), coarse(v.z)};
            h = fnv1a(q, sizeof q, h);
        }
        // The files the collider's object and its parents were authored in, and the
        // assets on the object (a terrain's height map).
        for (const Transform* t = &c->transform(); t; t = t->parent())
            files.insert(t->gameObject().sourceFile());
        for (auto& comp : c->gameObject().components())
            for (const FieldInfo* f : comp->type().allFields())
                if (f->kind == FieldKind::AssetRef)
                    files.insert(*f->getAssetPath(f->in(comp.get())));
    }
    for (const std::string& f : files) h = fileHash(f, h);
    return h;
}

bool NavMeshSurface::BuildNavMesh() {
    // The list is gathered once, so the key and the triangles of a new bake describe the same
    // colliders.
    std::vector<Collider*> colliders = sources();
    NavBuildSettings s = settings();
    Bounds limit(center, size);
    key_ = NavMeshCache::key(s, limit, sourceKey(colliders));
    fromCache_ = false;
    if (auto cached = NavMeshCache::load(key_)) {
        data_ = std::move(*cached);
        fromCache_ = true;
    } else {
        // Baked only when no bake of these sources is found.
        std::vector<Vec3> verts;
        std::vector<int> tris;
        for (Collider* c : colliders) c->collectTriangles(verts, tris);
        auto t0 = std::chrono::steady_clock::now();
        std::string error;
        data_ = NavMeshBuilder::build(s, verts, tris, limit, &error);
        if (data_.empty()) {
            logError("no navigation mesh for '" + gameObject().name + "': " + error);
            // Handing over no mesh drops the old one with its crowd and clears the pending flag,
            // so a failed bake is not tried again every frame.
            NavigationSystem::get().setNavMesh(this, nullptr);
            return false;
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        logInfo("navigation mesh baked for '" + gameObject().name + "' in " +
                std::to_string(static_cast<int>(ms)) + " ms (" + std::to_string(tris.size() / 3) +
                " triangles)");
        // The result is ignored on purpose: a mesh that could not be written is still in data_ and
        // is used for this run.
        NavMeshCache::store(key_, data_);
    }
    std::string error;
    // Loaded and freshly baked data both pass through here, so either can still be refused.
    std::unique_ptr<NavMesh> mesh = NavMesh::create(data_, &error);
    if (!mesh) {
        logError("navigation mesh for '" + gameObject().name + "' refused: " + error);
        NavigationSystem::get().setNavMesh(this, nullptr);
        return false;
    }
    // The system drops its crowd before it swaps the mesh; agents still on their way are marked to
    // ask for their path again when they enter the next crowd.
    NavigationSystem::get().setNavMesh(this, std::move(mesh));
    return true;
}

// Builds nothing yet: the system only marks a build as pending, and only if no surface owns a
// mesh.
void NavMeshSurface::onEnable() { NavigationSystem::get().addSurface(*this); }

void NavMeshSurface::onDisable() {
    // Uses current() rather than get(), which would create a navigation system just to remove a
    // surface from it.
    if (NavigationSystem* s = NavigationSystem::current()) s->removeSurface(*this);
}

// Called for its side effect: a pending build runs now instead of in the first update. It builds
// the first registered surface, which need not be this one, and does nothing when no build is
// pending.
void NavMeshSurface::start() { NavigationSystem::get().navMesh(); }

}  // namespace eng
