// The soldier's brain on small scenes without a navigation mesh: what it
// targets, when it raises the alarm, how it shoots, how bullet time holds it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/data/RunValues.hpp"
#include "game/level/GamePlay.hpp"
#include "game/npc/EnemyAI.hpp"
#include "tests/support/scene_test.hpp"

namespace {

// Fifty steps make a second, so the frame counts below divide by 50: 110 frames are 2.2 seconds.
constexpr float kDt = 1.0f / 50;

class Soldier : public SceneTest {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Hunter;  // no briefing holding the time
    }
    // Mode and time scale are global and outlive the scene, so they go back to their usual values
    // for the tests that follow.
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        RunValues::modeType = ModeType::Campaign;
    }
    // A player at the origin, a soldier `z` units in front facing him, and `extra` objects.
    void world(float z, const std::string& ai, const std::string& extra = "") {
        // The soldier is turned 180 degrees to look back at the origin. `ai` is a list of JSON
        // fields without a leading comma, which is added here when it isn't empty; `extra` has to
        // bring its own leading comma.
        load(R"({"objects": [
          {"name": "LevelController", "components": [{"type": "GamePlay", "player": "Player"}]},
          {"name": "Player", "tag": "Player", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2},
             {"type": "DamageManager", "IsPlayer": true}]},
          {"name": "Soldier", "tag": "Enemy", "position": [0, 0, )" + std::to_string(z) + R"(], "rotation": [0, 180, 0],
           "components": [{"type": "EnemyAI")" + (ai.empty() ? "" : ", " + ai) + R"(}, {"type": "DamageManager"}]})" +
             extra + "]}");
        runFrames(1, kDt);
        eng::Time::setTimeScale(1);  // past the briefing's pause
    }
    EnemyAI* ai() { return comp<EnemyAI>("Soldier"); }
    DamageManager* playerHealth() { return comp<DamageManager>("Player"); }
    GamePlay* level() { return comp<GamePlay>("LevelController"); }
};

TEST_F(Soldier, SearchFindsThePlayerInRangeOnlyAndIgnorePlayerSkipsHim) {
    struct Case {
        float z;
        std::string ai;
        bool engaged;
    } cases[] = {
        {15, "", true},                       // inside the default 20
        {25, "", false},                      // outside it
        {15, R"("ignorePlayer": true)", false},
    };
    for (const Case& c : cases) {
        world(c.z, c.ai);
        runFrames(110, kDt);  // past the first once-a-second search
        EXPECT_EQ(ai()->player.get() == at("Player"), c.engaged) << c.z << " " << c.ai;
        eng::Engine::get().clearScene(true);
    }
}

TEST_F(Soldier, AnUnawareSoldierShotFindsTheShooterFromAfar) {
    world(300, "");
    // At 300 units the player is far outside the default range of 20, and the call names no
    // shooter, so the soldier has to find him by himself. The range ends 1000 above the default.
    ai()->Flinch({}, nullptr);
    EXPECT_EQ(ai()->player.get(), at("Player"));
    EXPECT_TRUE(ai()->flinching);
    EXPECT_FLOAT_EQ(ai()->detectRange, 1020);
}

TEST_F(Soldier, AlarmOnlyInsideTheBandBeyondTheAttackRange) {
    for (float z : {5.0f, 25.0f, 45.0f}) {
        world(z, "");
        // The target is set directly, because at 25 and 45 units the periodic search would not
        // find the player.
        ai()->SetTarget(*at("Player"));
        runFrames(2, kDt);
        EXPECT_EQ(level()->alarm, z != 25.0f) << z;  // false while the banner shows
        eng::Engine::get().clearScene(true);
    }
}

TEST_F(Soldier, RiflemanAimsThenShootsOnlyWithAClearLineOfSight) {
    // The attack distance of 60 covers the 40 units between them, so range never prevents the
    // shot.
    std::string rifle = R"("ranged": true, "attackDistance": 60, "aimDelay": 1, "attackDelay": 2, "attackDamage": 8)";
    world(40, rifle);
    ai()->SetTarget(*at("Player"));
    runFrames(2, kDt);
    EXPECT_TRUE(ai()->aiming);
    EXPECT_EQ(playerHealth()->hp, 100);  // the aim delay is the player's warning
    // With the 2 frames before, this makes 57 frames or 1.14 seconds: past the aim delay of 1, but
    // too early for a second shot. One hit of 8 leaves 92 of 100.
    runFrames(55, kDt);
    EXPECT_EQ(ai()->shotsFired, 1);
    EXPECT_EQ(playerHealth()->hp, 92);
    EXPECT_EQ(playerHealth()->hitDirection, DamageManager::kFront);  // he stands in front

    // A wall between them: no shot.
    eng::Engine::get().clearScene(true);
    // The wall stands halfway, 10 wide and from -1 to 4 in height, so it cuts the straight line
    // between the two.
    world(40, rifle, R"(, {"name": "Wall", "position": [0, 1.5, 20], "components": [{"type": "BoxCollider", "size": [10, 5, 1]}]})");
    ai()->SetTarget(*at("Player"));
    // Four seconds are well past the aim delay, so a missing shot is due to the wall and not to
    // the time.
    runFrames(200, kDt);
    EXPECT_EQ(ai()->shotsFired, 0);
    EXPECT_EQ(playerHealth()->hp, 100);
}

TEST_F(Soldier, BulletTimeHoldsTheShotAndADeadPlayerIsNoTarget) {
    world(40, R"("ranged": true, "attackDistance": 60, "aimDelay": 1, "attackDamage": 8)");
    ai()->SetTarget(*at("Player"));
    runFrames(2, kDt);
    level()->FreezeAll();
    EXPECT_TRUE(ai()->frozen);
    // Three seconds, three times the aim delay, pass while he is frozen.
    runFrames(150, kDt);
    EXPECT_EQ(ai()->shotsFired, 0);
    level()->UnFreezeAll();
    // Three frames are enough because the delay ran out during the freeze: the shot was held back,
    // not cancelled. Had the delay stood still, about 48 more frames would be needed.
    runFrames(3, kDt);
    EXPECT_EQ(ai()->shotsFired, 1);

    // Health is set directly, without a hit, so the soldier has to notice the death by looking at
    // his target's health. The six seconds below would leave time for more shots.
    playerHealth()->hp = 0;
    runFrames(2, kDt);
    EXPECT_EQ(ai()->target(), nullptr);
    runFrames(300, kDt);
    EXPECT_EQ(ai()->shotsFired, 1);
}

TEST_F(Soldier, NonLoopingRouteEndsStanding) {
    world(100, R"("wayPoint": "Route", "wayPointLoop": false)",
          R"(, {"name": "Route", "children": [{"name": "A", "position": [0, 0, 100]}]})");
    runFrames(2, kDt);  // at its only point already
    // Reaching the end of the route drops both the route and the current point, so no later frame
    // can set him walking again.
    EXPECT_EQ(ai()->wayPoint.get(), nullptr);
    EXPECT_EQ(ai()->movementX, 0);
    EXPECT_EQ(ai()->wayPointTarget.get(), nullptr);
}

}  // namespace
