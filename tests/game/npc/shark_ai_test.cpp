// The beast's brain on a flat, empty world: how its leap ends, and that the
// level counts a leaper gone so a survival wave can finish.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/data/RunValues.hpp"
#include "game/level/GamePlay.hpp"
#include "game/npc/SharkAI.hpp"
#include "tests/support/scene_test.hpp"

namespace {

constexpr float kDt = 1.0f / 50;

class Beast : public SceneTest {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Survival;
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        RunValues::modeType = ModeType::Campaign;
    }
    // A player at the origin and a leaping beast `z` units in front of him, in
    // a survival wave of one creature.
    void world(float z, const std::string& beast = "") {
        load(R"({"objects": [
          {"name": "LevelController", "components": [{"type": "GamePlay", "player": "Player",
             "survivalMode": {"enemyWaveCount": [1]}, "enemyWaves": 1}]},
          {"name": "Player", "tag": "Player", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2},
             {"type": "DamageManager", "IsPlayer": true}]},
          {"name": "Beast", "tag": "Enemy", "position": [0, 0, )" +
             std::to_string(z) + R"(], "rotation": [0, 180, 0],
           "components": [{"type": "SharkAI", "ignoreYAxis": true, "jumpAttack": true, "runSpeed": 10,
               "detectRange": 40)" +
             beast + R"(},
             {"type": "DamageManager"}, {"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 2]},
             {"type": "Rigidbody", "mass": 60, "useGravity": false}]}]})");
        runFrames(1, kDt);
        eng::Time::setTimeScale(1);
    }
    SharkAI* beast() { return comp<SharkAI>("Beast"); }
    GamePlay* level() { return comp<GamePlay>("LevelController"); }
};

TEST_F(Beast, ALeaperIsGoneAfterItsLeapAndTheWaveCountsIt) {
    world(30);
    runFrames(60, kDt);  // the first search finds the player
    ASSERT_EQ(beast()->player.get(), at("Player"));
    float waited = 0;
    while (beast() && !beast()->jumpInProcess && waited < 10) runFrames(1, kDt), waited += kDt;
    ASSERT_TRUE(beast() && beast()->jumpInProcess);
    runFrames(static_cast<int>(4.8f / kDt), kDt);
    EXPECT_EQ(at("Beast"), nullptr);
    EXPECT_EQ(level()->survivalMode.enemyKilled, 1);
    EXPECT_TRUE(level()->survivalMode.waveEnded);  // the wave completes without a kill
}

TEST_F(Beast, ALeaperShotDeadMidLeapCountsOnceAsAKill) {
    world(30);
    runFrames(60, kDt);
    while (beast() && !beast()->jumpInProcess) runFrames(1, kDt);
    comp<DamageManager>("Beast")->hp = 0;  // shot in the air
    runFrames(static_cast<int>(5 / kDt), kDt);
    EXPECT_EQ(at("Beast"), nullptr);
    EXPECT_EQ(level()->survivalMode.enemyKilled, 1);
}

}  // namespace
