#pragma once
// Keeps the own navigation agent heading for `target` (a civilian's flight,
// a generated walker's goal). Without a target it stands, logged once. A
// "drop" object it walks into shows its first child (a dropped load).
#include "engine/core/game_object.hpp"
#include "engine/math/vec.hpp"

namespace eng {
class NavMeshAgent;
}

class NavController : public eng::Component {
    ENG_COMPONENT(NavController)

    eng::Ref<eng::Transform> target;
    eng::Vec3 destination;  // last destination read or set
    eng::Ref<eng::NavMeshAgent> agent;

    void onEnable() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

  private:
    bool warned_ = false;
};
