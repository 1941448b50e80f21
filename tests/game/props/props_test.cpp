// Level props on small scenes: the vehicle stopper's brakes, and zones that
// fire once per character and never for a bullet, a mine under a soldier.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/paths.hpp"
#include "game/combat/AS_rotation.hpp"
#include "game/data/Global.hpp"
#include "game/data/RunValues.hpp"
#include "game/level/GamePlay.hpp"
#include "game/npc/CivilianAI.hpp"
#include "game/npc/EnemyAI.hpp"
#include "game/props/EnemyFled.hpp"
#include "game/props/JeepStopper.hpp"
#include "game/props/TriggerEvent.hpp"
#include "game/props/levelfailed.hpp"
#include "game/props/rotate.hpp"
#include "tests/support/scene_test.hpp"

namespace {

// Puts vehicles, characters and a bullet into contact with level props and checks what the prop
// does to them and to the level. scene() adds a level controller to the given objects and runs one
// frame; road() builds on it for the two stopper tests. Contacts are made by driving a body in or
// by setting a position and then stepping, since a trigger needs frames to notice an overlap.
// Props and characters may destroy themselves on contact, so the tests look objects up again by
// name and take null as gone.
constexpr float kDt = 1.0f / 50;

class Props : public SceneTest {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Hunter;
    }
    // The mode and time scale outlive the scene, so they are put back for whichever test runs
    // next.
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        RunValues::modeType = ModeType::Campaign;
    }
    void scene(const std::string& objects) {
        load(R"({"objects": [{"name": "LevelController", "components": [{"type": "GamePlay"}]}, )" +
             objects + "]}");
        runFrames(1, kDt);
        eng::Time::setTimeScale(1);
    }
    // A jeep driving +z along a straight route from z = -20, and a stopper at z = 0.
    void road(const std::string& stopper) {
        // The stopper argument is spliced into the JeepStopper component, so it must be empty or
        // start with a comma. The route ends at z = 200, far past the stopper, so a halt near z =
        // 0 is never just the end of the road.
        scene(R"({"name": "Route", "children": [{"name": "End", "position": [0, 0, 200]}]},
          {"name": "Parked", "active": false},
          {"template": "templates/props/JeepStopper", "name": "Stopper", "position": [0, 0, 0],
           "components": [{"type": "JeepStopper")" +
              stopper + R"(}]},
          {"template": "templates/civilians/Jeep", "name": "Jeep", "position": [0, 0.1, -20],
           "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "CivilianAI", "waypoint": "Route"}]})");
    }
};

TEST_F(Props, TheStopperBrakesAVehicleToAHaltWithoutReversingAndSlowsItsWheels) {
    road("");
    auto* jeep = comp<CivilianAI>("Jeep");
    auto* wheel = comp<AS_rotation>("Jeep/WheelFrontLeft");
    // Waits for the stopper to take hold of the vehicle instead of assuming a frame, but gives up
    // after 8 s so a missed trigger fails the test and does not hang it.
    for (int i = 0; i < 400 && !comp<JeepStopper>("Stopper")->vehicle; ++i) runFrames(1, kDt);
    ASSERT_TRUE(comp<JeepStopper>("Stopper")->vehicle);
    float entered = eng::Time::time();
    std::vector<float> speeds;
    // Starts from the speed at entry, so the list holds changes alone: a speed kept over many
    // frames is entered once, giving 15, 5, 0.
    float last = jeep->speed;
    // Measured in game time from the entry, so the window covers the whole braking however long
    // the approach took.
    while (eng::Time::time() - entered < 2.2f) {
        runFrames(1, kDt);
        if (jeep->speed != last) speeds.push_back(last = jeep->speed);
    }
    EXPECT_EQ(speeds, (std::vector<float>{15, 5, 0}));
    EXPECT_FALSE(jeep->enabled());
    EXPECT_EQ(at("Stopper"), nullptr);  // it stops one vehicle
    EXPECT_LT(wheel->Speed.x, 8);
    float z = at("Jeep")->transform().position().z;
    // A speed slightly below zero would show here: over 2 s even a slow reverse moves the jeep
    // more than 0.05.
    runFrames(100, kDt);
    EXPECT_NEAR(at("Jeep")->transform().position().z, z, 0.05f);  // at a halt, not reversing
    EXPECT_LT(z, -1);                                             // short of the barrier
}

TEST_F(Props, AStopperWithAStoppedModelSwapsTheVehicleForIt) {
    road(R"(, "replaceOnStop": true, "ReplacementModel": "Parked")");
    runFrames(400, kDt);
    EXPECT_EQ(at("Jeep"), nullptr);
    EXPECT_TRUE(at("Parked")->activeSelf());
    // road() gives the parked model no position, so a z below -5 means it was moved to where the
    // jeep was stopped.
    EXPECT_LT(at("Parked")->transform().position().z, -5);
}

TEST_F(Props, ZonesCountEachCharacterOnceAndLetBulletsThrough) {
    // A two-collider character walks into an objective zone and an escape zone
    // that fails at the second escape; a bullet (its flight logic off, so its
    // body carries it straight) crosses both first.
    scene(
        R"({"name": "Goal", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 12]},
         {"type": "TriggerEvent", "triggerAction": "Action", "enableObjects": ["Flag"]}]},
      {"name": "Flag", "active": false},
      {"name": "Exit", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 12]},
         {"type": "EnemyFled", "failCount": 2}]},
      {"name": "Bullet", "position": [0, 0, -10], "components": [{"type": "AS_Bullet", "enabled": false},
         {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.05}]},
      {"name": "Runner", "tag": "Enemy", "position": [0, 0, -20], "components": [{"type": "DamageManager"},
         {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"}],
       "children": [{"name": "Arm", "tag": "Enemy", "position": [0.6, 0, 0], "components": [{"type": "BoxCollider"}]}]})");
    auto* bullet = at("Bullet")->getComponent<eng::Rigidbody>();
    // 100 units a second is 2 units a frame: from z = -10 the bullet reaches about 10 in these ten
    // frames. The zones span z = -6 to 6, so it spends several frames inside and cannot skip over
    // them.
    bullet->setVelocity({0, 0, 100});
    runFrames(10, kDt);
    EXPECT_NE(at("Goal"), nullptr);
    EXPECT_FALSE(at("Flag")->activeSelf());
    EXPECT_EQ(comp<EnemyFled>("Exit")->failCount, 2);

    // The body and its Arm child, 0.6 to the side, both touch the zones, giving two contacts for
    // one character.
    at("Runner")->transform().setPosition({0, 0, 0});  // both colliders inside at once
    runFrames(2, kDt);
    EXPECT_EQ(at("Goal"), nullptr);
    EXPECT_TRUE(at("Flag")->activeSelf());
    // failCount runs down from 2. Counting per collider would bring it to 0 and fail the level,
    // which the empty message below also rules out.
    EXPECT_EQ(comp<EnemyFled>("Exit")->failCount, 1);
    EXPECT_TRUE(comp<GamePlay>("LevelController")->failMessage.empty());
}

TEST_F(Props, AFailureZoneFailsTheLevelOnceForAnEnemyOnly) {
    scene(
        R"({"name": "Edge", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "levelfailed"}]},
      {"name": "Walker", "tag": "civilian", "position": [0, 0, -10], "components": [{"type": "DamageManager"},
         {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"}]},
      {"name": "Runner", "tag": "Enemy", "position": [0, 0, -20], "components": [{"type": "DamageManager"},
         {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"}]})");
    auto* level = comp<GamePlay>("LevelController");
    // The civilian has the same components as the runner and differs in its tag, so the zone's
    // silence here comes from the tag. It stays inside while the runner enters.
    at("Walker")->transform().setPosition({0, 0, 0});
    runFrames(2, kDt);
    EXPECT_FALSE(comp<levelfailed>("Edge")->failed);
    at("Runner")->transform().setPosition({0, 0, 0.5f});
    runFrames(2, kDt);
    EXPECT_TRUE(comp<levelfailed>("Edge")->failed);
    EXPECT_EQ(level->failMessage, "Target Escaped");
}

// A soldier whose walk takes him onto a mine sets it off with his feet: the
// mine and he go up, and it is no kill. Standing beside it sets off nothing.
TEST_F(Props, ASoldierSteppingOnAMineGoesUpWithIt) {
    scene(R"({"template": "templates/props/Mine", "name": "Mine", "position": [0, 0, 0]},
      {"template": "templates/soldiers/SoldierA", "name": "SoldierA", "position": [0, 0, -4]})");
    // With its brain off the soldier moves by the steps below alone, so the contact happens at a
    // known place.
    at("SoldierA")->getComponent<EnemyAI>()->setEnabled(false);
    runFrames(5, kDt);
    EXPECT_NE(at("Mine"), nullptr);
    EXPECT_FALSE(Global::isGameOver);
    // Steps of 0.2 take him from z = -4 to 0 at i = 20, slowly enough not to jump across the mine.
    // The lookup is repeated each time because he may have been destroyed in the frame before.
    for (int i = 1; i <= 20 && at("SoldierA"); ++i) {
        at("SoldierA")->transform().setPosition({0, 0, -4 + 0.2f * i});
        runFrames(1, kDt);
    }
    EXPECT_EQ(at("SoldierA"), nullptr);
    EXPECT_EQ(at("Mine"), nullptr);
    EXPECT_NE(at("Explosion(Clone)"), nullptr);
    EXPECT_TRUE(Global::isGameOver);
    // No dead body is spawned in his place, which is how the test tells the blast from a kill.
    EXPECT_EQ(at("SoldierADead(Clone)"), nullptr);
    // TearDown() does not touch this static flag, so it is lowered here for the tests that follow.
    Global::isGameOver = false;
}

TEST_F(Props, ASpinnerStartsASecondAfterEachActivationAtItsSpeedAFrame) {
    scene(R"({"name": "Fan", "components": [{"type": "rotate", "speed": 3}]})");
    eng::Transform& t = at("Fan")->transform();
    // With the frame run by scene() this is about 0.92 s, just short of the second; ten more
    // frames pass it.
    runFrames(45, kDt);  // 0.9 s
    EXPECT_FALSE(comp<rotate>("Fan")->StartRotate);
    runFrames(10, kDt);
    ASSERT_TRUE(comp<rotate>("Fan")->StartRotate);
    float z = t.eulerAngles().z;
    runFrames(10, kDt);
    // Speed is degrees a frame, not a second: 10 frames at 3 give 30, where scaling by time would
    // give 0.6. Fewer than ten frames of spin came before, so the angle stays far from wrapping at
    // 360.
    EXPECT_NEAR(t.eulerAngles().z - z, 30, 0.01f);
}

}  // namespace
