#pragma once
// Rides along with a bullet aimed at an enemy: it follows the bullet in slow
// motion from the first detection, slows almost to a stop when the target is
// found in flight, and frames the impact from beside the bullet.
#include "game/combat/AS_ActionPreset.hpp"

class AP_BulletFollowPreset : public AS_ActionPreset {
    ENG_COMPONENT(AP_BulletFollowPreset)
    bool detected = false;  // this preset started following the bullet

    void Shoot(eng::GameObject& bullet) override;
    void FirstDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
    void TargetDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
    void TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
};
