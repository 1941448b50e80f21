#pragma once
// The score keeper of the running level: the score, the best kill distance
// and the last kill's hit type.
//
// A kill scores its base score times a distance step (10 beyond 150 units, 5
// beyond 100, 2 beyond 50, else 1), times one more for every 10 units, times
// `HeadShotMultiplier` for a head shot. The last kill is shown on `killText`
// (when set) for 3 seconds.
#include <string>

#include "engine/core/game_object.hpp"

class ScoreManager : public eng::Component {
    ENG_COMPONENT(ScoreManager)

    // Hit-zone codes of a kill.
    static constexpr int kBody = 0, kHead = 1, kArm = 2, kLeg = 3, kAss = 4;

    static eng::Ref<ScoreManager> instance;

    int Score = 0;
    float BestDistance = 0;
    float lastestDistance = 0;
    float timeTemp = 0;
    bool showdistance = false;
    int scorePlus = 0;
    std::string hitType;
    int HeadShots = 0;  // kills by a head shot, for the outcome screen
    int HeadShotMultiplier = 10;
    eng::Ref<eng::GameObject> killText;  // shows the last kill while showdistance holds

    void awake() override;
    void start() override;
    void update() override;
    void AddScore(int score);
    void AddScore(int score, float distance, int suffix);

    // The kill score alone.
    static int KillScore(int score, float distance, int suffix, int headShotMultiplier);
};
