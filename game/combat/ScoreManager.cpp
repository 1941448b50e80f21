/*
 * Adds up the level's score and keeps the figures of the last kill. The long AddScore computes the
 * points through KillScore, updates the totals and starts the display span; update then ends that
 * span and switches killText to match showdistance. Other code reaches the keeper through the
 * static instance, which awake sets.
 */
#include "game/combat/ScoreManager.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "game/level/LevelHelpers.hpp"

ENG_REGISTER(ScoreManager)

eng::Ref<ScoreManager> ScoreManager::instance;

void ScoreManager::describe(eng::TypeBuilder<ScoreManager>& t) {
    t.field("Score", &ScoreManager::Score)
        .field("BestDistance", &ScoreManager::BestDistance)
        .field("lastestDistance", &ScoreManager::lastestDistance)
        .field("timeTemp", &ScoreManager::timeTemp)
        .field("showdistance", &ScoreManager::showdistance)
        .field("scorePlus", &ScoreManager::scorePlus)
        .field("hitType", &ScoreManager::hitType)
        .field("HeadShots", &ScoreManager::HeadShots)
        .field("HeadShotMultiplier", &ScoreManager::HeadShotMultiplier)
        .field("killText", &ScoreManager::killText)
        .op("AddScore", static_cast<void (ScoreManager::*)(int)>(&ScoreManager::AddScore));
}

void ScoreManager::awake() { instance = this; }

void ScoreManager::start() {
    Score = 0;
    BestDistance = 0;
    HeadShots = 0;
}

void ScoreManager::update() {
    // timeTemp is the time of the last kill, so another kill within the 3 seconds restarts the
    // span.
    if (showdistance && eng::Time::time() >= timeTemp + 3) showdistance = false;
    if (killText && killText->activeSelf() != showdistance) killText->setActive(showdistance);
}

void ScoreManager::AddScore(int score) { Score += score; }

// The steps are strict, so exactly 50 units still counts as 1, and the tens are cut off, not
// rounded. A head shot with score 100 at 125 units and multiplier 10 gives 100 * 5 * (12 + 1) * 10
// = 65000.
int ScoreManager::KillScore(int score, float distance, int suffix, int headShotMultiplier) {
    int m = distance > 150 ? 10 : distance > 100 ? 5 : distance > 50 ? 2 : 1;
    int zone = suffix == kHead ? headShotMultiplier : 1;
    return score * m * (static_cast<int>(distance * 0.1f) + 1) * zone;
}

void ScoreManager::AddScore(int score, float distance, int suffix) {
    static const char* const kTypes[] = {"Body shot", "Head shot", "Arm shot", "Leg shot",
                                         "Ass shot"};
    // A code outside the table leaves hitType as the previous kill set it; the check also guards
    // the array index.
    if (suffix >= kBody && suffix <= kAss) hitType = kTypes[suffix];
    scorePlus = KillScore(score, distance, suffix, HeadShotMultiplier);
    Score += scorePlus;
    lastestDistance = distance;
    if (distance > BestDistance) BestDistance = distance;
    if (suffix == kHead) HeadShots += 1;
    showdistance = true;
    timeTemp = eng::Time::time();
    if (killText)
        level::setText(killText.get(), hitType + "  " +
                                           std::to_string(static_cast<int>(std::lround(distance))) +
                                           " m  +" + std::to_string(scorePlus));
}
