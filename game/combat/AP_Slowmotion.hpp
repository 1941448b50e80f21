#pragma once
// Slow motion alone: it moves the action camera beside the bullet but never
// takes the view.
#include "game/combat/AS_ActionPreset.hpp"

class AP_Slowmotion : public AS_ActionPreset {
    ENG_COMPONENT(AP_Slowmotion)
    float ZoomMulti = 1;  // scale of its camera placement

    void Shoot(eng::GameObject& bullet) override;
    void FirstDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
    void TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) override;
};
