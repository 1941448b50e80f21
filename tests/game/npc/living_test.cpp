// The peaceful side of a level and its scripted extras, on small scenes: route
// walkers, the bullet-time hold of a whole civilian, the panic, the walker
// generator and the movers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/paths.hpp"
#include "game/data/Global.hpp"
#include "game/data/RunValues.hpp"
#include "game/level/GamePlay.hpp"
#include "game/npc/AnimController.hpp"
#include "game/npc/CivilianAI.hpp"
#include "game/npc/CivilianController.hpp"
#include "game/npc/GeneratePoints.hpp"
#include "game/npc/NPCPoolManager.hpp"
#include "game/npc/NavController.hpp"
#include "game/npc/PatrolBehavior.hpp"
#include "game/npc/WalkHandle.hpp"
#include "game/npc/idletorun.hpp"
#include "game/npc/movertoward.hpp"
#include "tests/support/scene_test.hpp"

namespace {

// Drives small JSON scenes in frames of 0.02 s, so a frame count is also a span of game time: 50
// frames are one second. Each test hands its objects to scene(), which puts a level controller and
// a registry in front of them, then steps the world and reads positions and component fields
// directly. Level-wide events are raised through level(), and the tests look at how the walkers
// respond. The run mode and the time scale are global, so SetUp() and TearDown() bracket each test
// to keep one from leaking into the next.
constexpr float kDt = 1.0f / 50;

class Living : public SceneTest {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Engine::get().clearScene(true);
        // A fixed seed makes random choices repeat from run to run, so the distances and frame
        // counts below stay comparable.
        eng::Random::seed(7);
        RunValues::modeType = ModeType::Hunter;  // no briefing holding the time
    }
    // The scene goes first, while the mode it ran under still holds; the time scale and mode are
    // globals that clearing the scene is not relied on to restore.
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        RunValues::modeType = ModeType::Campaign;
    }
    // A level controller, the registry and `objects`.
    void scene(const std::string& objects) {
        load(R"({"objects": [
          {"name": "LevelController", "components": [{"type": "GamePlay"}]},
          {"name": "Registry", "components": [{"type": "NPCPoolManager"}]}, )" +
             objects + "]}");
        runFrames(1, kDt);
        // Set after the first frame, so a time scale changed while the level starts cannot stretch
        // or stop the frame counts that follow.
        eng::Time::setTimeScale(1);
    }
    GamePlay* level() { return comp<GamePlay>("LevelController"); }
    // The lanes run along x, so this one number is the distance walked. The path must name a live
    // object, as the result of at() is dereferenced unchecked.
    static float x(const std::string& path) { return at(path)->transform().position().x; }
};

TEST_F(Living, ARouteWalkerStopsAtTheEndOfAClosedRouteAndLoopsAnOpenOne) {
    for (bool loop : {false, true}) {
        scene(
            R"({"name": "Route", "children": [{"name": "A", "position": [6, 0, 0]}, {"name": "B", "position": [6, 0, 6]}]},
          {"name": "Cart", "tag": "civilian", "components": [{"type": "Rigidbody", "useGravity": false, "freezeRotation": true},
             {"type": "BoxCollider"}, {"type": "CivilianAI", "waypoint": "Route", "speed": 20, "loop": )" +
            std::string(loop ? "true" : "false") + "}]}");
        auto* ai = comp<CivilianAI>("Cart");
        EXPECT_EQ(ai->target.get(), &at("Route/A")->transform());
        // 8 s at speed 20 is far more than the 12 units from the start through A to B, so the
        // closed route has ended and the open one has had time to come round.
        runFrames(400, kDt);
        if (loop) {
            EXPECT_NE(ai->target.get(), nullptr);  // round and round
            EXPECT_GE(ai->count, 1);
        } else {
            EXPECT_EQ(ai->target.get(), nullptr);
            EXPECT_LT(eng::Vec3::distance(at("Cart")->transform().position(), {6, 0, 6}), 1.5f);
            EXPECT_LT(ai->rb->velocity().magnitude(), 0.01f);
        }
        // Both passes use the same object names, so the first cart must be gone before the next
        // lookup by name.
        eng::Engine::get().clearScene(true);
    }
}

TEST_F(Living, BulletTimeHoldsTheWholeCivilianAndGivesBackOnlyWhatItTook) {
    scene(R"({"name": "Lane", "children": [{"name": "P0", "position": [20, 0, 0]}]},
      {"name": "Walker", "tag": "civilian", "components": [{"type": "CivilianAI"}, {"type": "DamageManager"},
         {"type": "PatrolBehavior", "walkPoints": ["Lane/P0"], "patrolWalkSpeed": 5},
         {"type": "CivilianController", "patrolBehavior": "Walker:PatrolBehavior"},
         {"type": "NavController", "enabled": false}, {"type": "BoxCollider"}]})");
    runFrames(20, kDt);
    float before = x("Walker");
    // 0.4 s at 5 units a second allows about 2 units; asking for 0.5 proves the walker was moving,
    // without which the standstill below would mean nothing.
    EXPECT_GT(before, 0.5f);
    auto* pool = comp<NPCPoolManager>("Registry");
    ASSERT_EQ(pool->civilianNPCList.size(), 1u);  // joined through its damage receiver

    level()->FreezeAll();
    // A second of walking would carry it 5 units on, so an unchanged x shows a real hold.
    runFrames(50, kDt);
    EXPECT_FLOAT_EQ(x("Walker"), before);
    EXPECT_FALSE(comp<CivilianController>("Walker")->enabled());
    level()->UnFreezeAll();
    EXPECT_TRUE(comp<PatrolBehavior>("Walker")->enabled());
    // The release has to remember what was enabled at the freeze: turning everything back on would
    // wake this controller beside the patrol.
    EXPECT_FALSE(comp<NavController>("Walker")->enabled());  // it was off before the shot
    runFrames(10, kDt);
    EXPECT_GT(x("Walker"), before);
}

// The flight on a mesh (the lane left behind) is driven in tests/drive/living_civilians.drive.
TEST_F(Living, PanicAfterTheFirstShotRunsThePatrolOrStartsTheFlight) {
    // The rows differ in whether the NavController gets a target. With a refuge the agent is
    // switched on, yet the patrol still runs at 2, because without a mesh the lane is the way left
    // to move.
    struct Case {
        bool refuge;
        bool patrolAfter;
        float speedAfter;
        bool fleeing;
    } cases[] = {{false, true, 2, false}, {true, true, 2, true}};  // no mesh here: it runs its lane
    for (const Case& c : cases) {
        scene(
            R"({"name": "Lane", "children": [{"name": "P0", "position": [20, 0, 0]}]}, {"name": "Refuge", "position": [-30, 0, 0]},
          {"name": "Walker", "tag": "civilian", "components": [{"type": "CivilianAI"},
             {"type": "PatrolBehavior", "walkPoints": ["Lane/P0"]},
             {"type": "CivilianController", "patrolBehavior": "Walker:PatrolBehavior", "navController": "Walker:NavController", "agent": "Walker:NavMeshAgent"},
             {"type": "NavController", "enabled": false)" +
            std::string(c.refuge ? R"(, "target": "Refuge")" : "") +
            R"(}, {"type": "NavMeshAgent", "enabled": false}]})");
        runFrames(30, kDt);
        auto* patrol = comp<PatrolBehavior>("Walker");
        EXPECT_FALSE(comp<CivilianController>("Walker")->panicking);
        // The scene sets no patrolWalkSpeed, so 1 is the component's own calm pace, and the 2
        // expected after the shot comes from the panic.
        EXPECT_FLOAT_EQ(patrol->patrolWalkSpeed, 1);
        level()->firstfiredone();
        runFrames(2, kDt);
        EXPECT_TRUE(comp<CivilianController>("Walker")->panicking);
        EXPECT_EQ(patrol->enabled(), c.patrolAfter) << c.refuge;
        EXPECT_FLOAT_EQ(patrol->patrolWalkSpeed, c.speedAfter);
        EXPECT_EQ(comp<eng::NavMeshAgent>("Walker")->enabled(), c.fleeing);
        eng::Engine::get().clearScene(true);
    }
}

TEST_F(Living, APatrolThatStopsOnItsLastPointStartsAgainAtTheFirst) {
    scene(
        R"({"name": "Lane", "children": [{"name": "P0", "position": [2, 0, 0]}, {"name": "P1", "position": [4, 0, 0]}]},
      {"name": "Walker", "components": [{"type": "PatrolBehavior", "walkPoints": ["Lane/P0", "Lane/P1"],
         "patrolWalkSpeed": 4, "delayAtPatrolPointMin": 0.1, "delayAtPatrolPointMax": 0.1, "stopOnLastPoint": true}]})");
    // About 3 units at 4 a second plus a 0.1 s pause take under a second, so after 4 s the patrol
    // has long finished.
    runFrames(200, kDt);
    auto* patrol = comp<PatrolBehavior>("Walker");
    EXPECT_FALSE(patrol->enabled());
    EXPECT_NEAR(x("Walker"), 3, 0.1f);  // within 1 unit of the last point, never past it
    // x = 10 lies beyond both points, so a restart must walk back and x must fall. Index 0 tells a
    // fresh start from a resumed walk to P1, which would also lower x.
    at("Walker")->transform().setPosition({10, 0, 0});
    patrol->setEnabled(true);
    runFrames(2, kDt);
    EXPECT_EQ(patrol->patrolPointIndex, 0);
    EXPECT_LT(x("Walker"), 10);
}

TEST_F(Living, AnAnimalWalksBackwardsWhenToldAndHoldsStillInBulletTime) {
    scene(
        R"({"name": "Meadow", "children": [{"name": "A", "position": [0, 0, 30]}, {"name": "B", "position": [0, 0, -30]}]},
      {"name": "Boar", "components": [{"type": "WalkHandle", "patrolPoints": ["Meadow/A", "Meadow/B"], "patrolWalkSpeed": 10, "isFarword": false,
         "delayAtPatrolPointMin": 0.5, "delayAtPatrolPointMax": 0.5}]})");
    // Half a second at speed 10 is about 5 units towards A; the bound of 4 leaves room for the
    // start.
    runFrames(25, kDt);
    eng::Transform& t = at("Boar")->transform();
    EXPECT_GT(t.position().z, 4);
    EXPECT_LT(t.forward().z, -0.99f);  // it faces away from where it goes
    level()->FreezeAll();
    float z = t.position().z;
    runFrames(25, kDt);
    EXPECT_FLOAT_EQ(t.position().z, z);
    level()->UnFreezeAll();
    // From z near 5 it needs about 2 s to come within 5 units of A at 30, then waits 0.5 s. The
    // remaining time is too short for the 50 or so units towards B, so the index is still 1.
    runFrames(200, kDt);
    EXPECT_EQ(comp<WalkHandle>("Boar")->patrolPointIndex, 1);  // arrived within 5 units, on to B
}

TEST_F(Living, TheGeneratorMakesAnotherWalkerOnlyWhenOneIsGoneAndStopsAtItsTotal) {
    // The flag is static and survives a cleared scene, so it is raised before loading to show that
    // a stale value does not keep the generator idle.
    Global::isGameOver = true;  // a mine went off in the level before: this one starts afresh
    scene(R"({"name": "Gate"}, {"name": "Far", "position": [0, 0, 50]},
      {"name": "Herd", "components": [{"type": "GeneratePoints", "objId": "herd", "TotalObjectGen": 2,
         "generateObjects": ["templates/beasts/Deer"], "walkSpeed": 3,
         "objectRoot": [{"generatePoint": "Gate", "walkPoints": [{"points": ["Far"]}]}]}]})");
    auto* gen = comp<GeneratePoints>("Herd");
    runFrames(150, kDt);  // three seconds: still one, the limit of live ones
    auto deer = eng::findObjectsOfType<WalkHandle>();
    // An assertion that ends the test, since deer[0] is read right after it.
    ASSERT_EQ(deer.size(), 1u);
    EXPECT_TRUE(deer[0]->enabled());
    EXPECT_FLOAT_EQ(deer[0]->patrolWalkSpeed, 3);
    // The walker comes from a template that knows nothing of this scene; its route has to be
    // filled in from the generator's walkPoints.
    EXPECT_EQ(deer[0]->patrolPoints[0].get(), &at("Far")->transform());
    eng::destroy(deer[0]->gameObject());
    runFrames(60, kDt);
    EXPECT_EQ(eng::findObjectsOfType<WalkHandle>().size(), 1u);
    EXPECT_EQ(gen->totalObjs2Gen, 2);
    for (WalkHandle* w : eng::findObjectsOfType<WalkHandle>()) eng::destroy(w->gameObject());
    // The replacement above came within 1.2 s, so 3 s without a new walker points to the spent
    // total and not to a delay.
    runFrames(150, kDt);
    EXPECT_TRUE(eng::findObjectsOfType<WalkHandle>().empty());  // its two attempts are made
}

TEST_F(Living, MoversStopOnTheirMarkerAndTheIdlerStartsOnceThenRunsAfterTheShot) {
    scene(R"({"name": "Marker", "tag": "target", "position": [0, 0, 40]},
      {"name": "Cart", "components": [{"type": "movertoward", "speed": 30}]},
      {"name": "Extra", "position": [5, 0, 0], "components": [{"type": "idletorun", "speed": 6, "walkspeed": 1}]})");
    // At speed 30 the cart could cover 90 units in these 3 s, but the marker is at 40; the exact
    // comparison fails on any overshoot or jitter.
    runFrames(150, kDt);
    EXPECT_EQ(at("Cart")->transform().position(), (eng::Vec3{0, 0, 40}));
    auto* extra = comp<idletorun>("Extra");
    EXPECT_EQ(at("Extra")->transform().position(), (eng::Vec3{5, 0, 0}));  // idles for 15 s
    // 3 s and 13 s make 16 s in all: 15 idle, then one walking.
    runFrames(650, kDt);
    EXPECT_TRUE(extra->walking);
    EXPECT_FALSE(extra->isInvoking());  // one start, nothing left queued
    float walked = at("Extra")->transform().position().z;
    EXPECT_NEAR(walked, 1, 0.1f);  // 1 s at 1 unit a second, not once per queued call
    level()->firstfiredone();
    runFrames(50, kDt);
    EXPECT_NEAR(at("Extra")->transform().position().z - walked, 6, 0.2f);
}

TEST_F(Living, TheObstacleSensorKeepsOneDropWaiting) {
    scene(
        R"({"name": "Wall", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
      {"name": "Runner", "components": [{"type": "AnimController"}]})");
    auto* sensor = comp<AnimController>("Runner");
    // The wall's near face is at z = 2.5 and is seen from the start, so after 2 s the sensor has
    // had many hits but the first drop, due at about 5 s, is still pending.
    runFrames(100, kDt);
    EXPECT_TRUE(sensor->detected);
    EXPECT_TRUE(sensor->isInvoking(AnimController::Op::AnimSetBool));
    at("Wall")->setActive(false);
    // Total time is now about 5.2 s. Had each hit pushed the drop back, it would fall due near 7
    // s, and detected would still be true here.
    runFrames(160, kDt);  // 5 s after the first hit, not after the last
    EXPECT_FALSE(sensor->detected);
    // Six more seconds outlast whatever a later hit could have queued, so the flag must stay down.
    runFrames(300, kDt);
    EXPECT_FALSE(sensor->detected);
}

}  // namespace
