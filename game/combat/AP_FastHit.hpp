#pragma once
// A short slow motion on the hit, without taking the view.
#include "game/combat/AS_ActionPreset.hpp"

class AP_FastHit : public AS_ActionPreset {
    ENG_COMPONENT(AP_FastHit)

    void Shoot(eng::GameObject& bullet) override;
    void TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
};
