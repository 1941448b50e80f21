#pragma once
// The four hit-direction markers of the head-up display. A marker shows on a
// hurt from its side and hides itself `showFor` seconds after the last one.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

class DamageIndicator : public eng::Component {
    ENG_COMPONENT(DamageIndicator)

    static eng::Ref<DamageIndicator> instance;

    eng::Ref<eng::GameObject> frontHit;  // code 1
    eng::Ref<eng::GameObject> backHit;   // code 2
    eng::Ref<eng::GameObject> rightHit;  // code 3
    eng::Ref<eng::GameObject> leftHit;   // code 4
    float showFor = 1.2f;                // seconds of game time

    void start() override;
    void update() override;
    void ShowDamageDirection(int dir);

  private:
    float hideAt_[4] = {0, 0, 0, 0};
};
