#pragma once
// Walks its object along the scene's navigation mesh, steering around the other
// agents (all agents share one Detour crowd). After the late updates of each frame
// the agent puts its object where it walked (feet on the mesh, plus `baseOffset`);
// moving the object further than the agent's radius from code counts as a warp.
// A disabled agent leaves the crowd; a stopped one stands and keeps its path.
#include <cstdint>

#include "engine/core/component.hpp"

namespace eng {

enum class ObstacleAvoidance { None, Low, Medium, Good, High };

}  // namespace eng

ENG_ENUM(eng::ObstacleAvoidance, "None", "Low", "Medium", "Good", "High")

namespace eng {

class NavigationSystem;

class NavMeshAgent : public Component {
    ENG_COMPONENT(NavMeshAgent)

    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;
    float stoppingDistance = 0;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2;
    float baseOffset = 0;
    ObstacleAvoidance obstacleAvoidance = ObstacleAvoidance::Good;
    bool isStopped = false;
    bool updatePosition = true;
    bool updateRotation = true;

    ~NavMeshAgent() override;

    // Plans a path to the point of the mesh nearest `target`; false when there is no
    // mesh near it (or no mesh at all).
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    void resetPath();
    bool hasPath() const { return hasPath_; }
    bool pathPending() const;
    // Along the path to the destination; 0 without a path.
    float remainingDistance() const;
    // Reached the destination (within the stopping distance) and standing there.
    bool hasArrived() const;

    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    Vec3 nextPosition() const;
    bool isOnNavMesh() const { return index_ >= 0; }
    // Moves the agent to the mesh point nearest `position` at once.
    bool warp(Vec3 position);

    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavigationSystem;

    // What every frame reads, side by side after the fields above.
    int index_ = -1;  // in the crowd
    bool hasPath_ = false;
    bool requestPending_ = false;  // asked before the agent was in a crowd
    bool arrived_ = false;
    bool stoppedApplied_ = false;
    Vec3 target_;  // the destination on the mesh
    Vec3 lastWritten_;
    Vec3 lastPlaced_;  // the crowd's place it was last given (feet raised by baseOffset)
    // What was left of its path after the crowd's move numbered `cornersAt_` (-1:
    // none since its path was last asked for); it stands until the crowd moves again.
    float cornersLeft_ = 0;
    long long cornersAt_ = -1;
    // What the crowd's parameters for it were made from, bit for bit: while these
    // stand, the crowd is not told again.
    struct Given {
        float speed, radius, height, acceleration;
        std::int32_t avoidance, spacing;
    } given_{};
    Vec3 destination_;
    bool registered_ = false;
    bool warned_ = false;
};

}  // namespace eng
