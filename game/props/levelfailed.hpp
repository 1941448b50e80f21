#pragma once
// A failure zone: the first "Enemy" character to reach it fails the level
// (the outcome screen says "Target Escaped").
#include "engine/core/game_object.hpp"

class levelfailed : public eng::Component {
    ENG_COMPONENT(levelfailed)

    bool failed = false;

    void onTriggerEnter(eng::Collider& other) override;
};
