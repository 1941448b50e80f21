#pragma once
// Frames the point of impact from a few units back, in deep slow motion.
#include "game/combat/AS_ActionPreset.hpp"

class AP_HitSlowPreset : public AS_ActionPreset {
    ENG_COMPONENT(AP_HitSlowPreset)

    void Shoot(eng::GameObject& bullet) override;
    void TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
};
