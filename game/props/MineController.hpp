#pragma once
// A mine: an "Enemy" character stepping on it is blown up with it. The whole
// character goes (not the limb whose collider touched the mine), it is no
// kill, and a survival wave counts it as done. Fires once, however many of
// the character's colliders enter in the same step.
#include "engine/assets/template_ref.hpp"
#include "engine/core/component.hpp"

class MineController : public eng::Component {
    ENG_COMPONENT(MineController)

    eng::TemplateRef explosion;  // made at the mine's position
    bool exploded = false;

    void onTriggerEnter(eng::Collider& other) override;
};
