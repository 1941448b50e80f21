#pragma once
// An escape zone: each "Enemy" character reaching it counts once (however many
// of its colliders enter); at `failCount` escapes the level fails with
// "Target Escaped".
#include <vector>

#include "engine/core/game_object.hpp"

class EnemyFled : public eng::Component {
    ENG_COMPONENT(EnemyFled)

    int failCount = 1;                               // escapes that fail the level
    bool destroyOtherObject = false;                 // the escaped character leaves the level
    bool gameOver = true;                            // reaching the count fails the level
    std::vector<eng::Ref<eng::GameObject>> escaped;  // counted already

    void onTriggerEnter(eng::Collider& other) override;
};
