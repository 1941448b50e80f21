#pragma once
// On a dead body: after `fallAfterSec` seconds it stops tumbling, sinks into
// the ground at about one unit a second and is removed once `sinkDepth`
// units down.
#include "engine/core/component.hpp"

class EnemyDeath : public eng::Component {
    ENG_COMPONENT(EnemyDeath)

    float fallAfterSec = 4;
    float sinkDepth = 3;

    void start() override;

  private:
    eng::Routine Fall();
};
