#include "game/combat/ScoreManager.hpp"

ENG_REGISTER(ScoreManager)

eng::Ref<ScoreManager> ScoreManager::instance;

void ScoreManager::describe(eng::TypeBuilder<ScoreManager>& t) {
    t.field("Score", &ScoreManager::Score).op("AddScore", &ScoreManager::AddScore);
}

void ScoreManager::awake() { instance = this; }

void ScoreManager::AddScore(int score) { Score += score; }
