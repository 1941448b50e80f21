#pragma once
// Starts at the muzzle, eases into slow motion on detection, stands at the
// target for its arrival when it is found in flight, and holds the hit.
#include "game/combat/AS_ActionPreset.hpp"

class AP_SlowHitPreset : public AS_ActionPreset {
    ENG_COMPONENT(AP_SlowHitPreset)

    void Shoot(eng::GameObject& bullet) override;
    void FirstDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
    void TargetDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
    void TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
};
