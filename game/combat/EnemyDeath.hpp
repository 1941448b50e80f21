#pragma once
// On a dead body: thrown by the killing shot, then after `fallAfterSec`
// seconds it stops tumbling, sinks into
// the ground at about one unit a second and is removed once `sinkDepth`
// units down.
#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

class EnemyDeath : public eng::Component {
    ENG_COMPONENT(EnemyDeath)

    float fallAfterSec = 4;
    float sinkDepth = 3;

    void start() override;
    void fixedUpdate() override;

    // Throws the body at its first physics step, once its body is in the world.
    void Push(eng::Vec3 impulse, eng::Vec3 at);

  private:
    eng::Routine Fall();
    eng::Vec3 impulse_, at_;
    bool pushPending_ = false;
};
