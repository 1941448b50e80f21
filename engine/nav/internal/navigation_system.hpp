#pragma once
// Runs the scene's navigation: holds the mesh of its NavMeshSurface, the crowd of
// every NavMeshAgent, and moves the agents once a frame after the late updates, on
// scaled time. Installs itself into the engine on first use.
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"

class dtCrowd;

namespace eng {

class NavMesh;
class NavMeshAgent;
class NavMeshSurface;

class NavigationSystem : public System {
  public:
    static NavigationSystem& get();
    static NavigationSystem* current();
    ~NavigationSystem() override;

    void afterLateUpdate() override;
    // Moves every agent by `dt` seconds (what the frame does).
    void update(float dt);

    // The active mesh, built or loaded now if its surface has not done it yet.
    NavMesh* navMesh();
    dtCrowd* crowd() { return crowd_; }
    int agentCount() const { return static_cast<int>(agents_.size()); }
    long long crowdUpdates() const { return crowdUpdates_; }

  private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;
    NavigationSystem();

    void addSurface(NavMeshSurface& s);
    void removeSurface(NavMeshSurface& s);
    void setNavMesh(NavMeshSurface* owner, std::unique_ptr<NavMesh> mesh);
    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);

    void ensureCrowd();
    void dropCrowd();
    bool enter(NavMeshAgent& a);  // into the crowd at its object's position
    void leave(NavMeshAgent& a);
    bool request(NavMeshAgent& a);
    void applyParameters(NavMeshAgent& a);
    void prepare(NavMeshAgent& a);
    float cornerDistance(const NavMeshAgent& a) const;

    std::vector<NavMeshSurface*> surfaces_;
    NavMeshSurface* owner_ = nullptr;  // the surface whose mesh is in use
    bool pendingBuild_ = false;
    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    long long crowdUpdates_ = 0;
    int capacity_ = 0;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace eng
