#pragma once
// The score keeper of the running level.
//
// Incomplete: only the score and its plain raise, which the level controller
// uses, are here; the kill score by distance and hit zone, the best distance
// and the hit type come with the damage and scoring issue.
#include "engine/core/component.hpp"

class ScoreManager : public eng::Component {
    ENG_COMPONENT(ScoreManager)

    static eng::Ref<ScoreManager> instance;

    int Score = 0;

    void awake() override;
    void AddScore(int score);
};
