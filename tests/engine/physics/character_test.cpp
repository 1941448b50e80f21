// The character controller on a height-field terrain, against a wall, and the
// motor that walks it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/character_motor.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/terrain.hpp"
#include "physics_scene.hpp"

using namespace eng;
using physics_test::load;
using physics_test::object;
using physics_test::run;

namespace {

// A 40 x 40 terrain rising 0.5 every 10 units along +x (heights 0, 0.5, ... 2),
// its first sample at (-20, 0, -20), and a wall whose face is the plane x = 4.5.
std::string terrainAndWall(const std::string& player) {
    std::string heights;
    // The outer loop runs over z, so the list is written row by row with x changing fastest. The
    // value uses x alone, so the rows are identical: 0, 0.5, 1, 1.5, 2.
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x)
            heights += (heights.empty() ? "" : ", ") + std::to_string(0.5 * x);
    // The text ends in a comma before the player is appended, so the caller must pass at least one
    // complete object; an empty string would leave a trailing comma in the array that load() wraps
    // around it.
    return R"({"name": "Ground", "position": [-20, 0, -20],
               "components": [{"type": "TerrainCollider", "resolution": 5, "size": [40, 0, 40],
                               "heights": [)" +
           heights + R"(]}]},
             {"name": "Wall", "position": [5, 2, 0], "components": [{"type": "BoxCollider", "size": [1, 6, 40]}]},
            )" +
           player;
}

class Character : public ::testing::Test {
  protected:
    void TearDown() override { Engine::get().clearScene(true); }
};

TEST_F(Character, StandsOnTheTerrainAndSlidesAlongAWall) {
    load(terrainAndWall(R"({"name": "Player", "position": [0, 6, 0],
                            "components": [{"type": "CharacterController"}]})"));
    auto& cc = *object("Player").getComponent<CharacterController>();
    auto& ground = *object("Ground").getComponent<TerrainCollider>();
    Transform& t = object("Player").transform();
    // Five samples over 40 units are 10 apart, at x = -20, -10, 0, 10 and 20, so x = 0 is the
    // third sample: 0.5 * 2 = 1.
    EXPECT_NEAR(ground.heightAt(0, 0), 1.0f, 1e-5);

    for (int i = 0; i < 100; ++i) {  // drop and settle
        run(1);
        cc.simpleMove({0, 0, 0});
    }
    ASSERT_TRUE(cc.isGrounded());
    // The transform sits at the middle of the controller, so half the height is taken off to reach
    // the feet. They may hover above the ground by the skin width.
    float feet = t.position().y - cc.height / 2;
    EXPECT_NEAR(feet, ground.heightAt(0, 0), cc.skinWidth + 0.02f);

    // Walk diagonally into the wall for 2 s: it stops x and lets z through.
    const float speed = 4;
    bool touchedSide = false;
    for (int i = 0; i < 100; ++i) {
        run(1);
        // Each axis gets 4 * 0.7071 = 2.83 units a second. Unhindered, 2 s would bring x to 5.66,
        // beyond the wall face at 4.5, so the walk has to meet the wall.
        cc.simpleMove(Vec3{1, 0, 1}.normalized() * speed);
        touchedSide |= (cc.collisionFlags() & kCollidedSides) != 0;
    }
    Vec3 p = t.position();
    EXPECT_TRUE(touchedSide);
    // The two bounds on x bracket the stop: the centre may not come nearer to the face than the
    // radius, and may not halt farther off than the skin width plus a small margin.
    EXPECT_LE(p.x, 4.5f - cc.radius + 1e-3f);
    EXPECT_GT(p.x, 4.5f - cc.radius - cc.skinWidth - 0.05f);
    // Full speed along the wall once there; a slide, not a stop.
    EXPECT_GT(p.z, speed * 0.7071f * 2 * 0.9f);
    EXPECT_TRUE(cc.isGrounded());
    // The ground is sampled where the walk ended because it rises 0.05 per unit of x: at x = 4 it
    // is 1.2, no longer the 1.0 of the start.
    EXPECT_NEAR(p.y - cc.height / 2, ground.heightAt(p.x, p.z), cc.skinWidth + 0.05f);
    // Walking along the wall, the velocity is the motion along it.
    EXPECT_NEAR(cc.velocity().x, 0, 1e-3);
    EXPECT_NEAR(cc.velocity().z, speed * 0.7071f, 0.1f);
}

TEST_F(Character, ClimbsLowStepsAndGentleSlopesOnly) {
    // Walking +z for 3 s at 3 units a second from the origin; the obstacle starts at z = 2.
    struct Case {
        const char* what;
        std::string obstacle;
        bool passes;  // gets beyond z = 6
    };
    // Centring the box at h / 2 rests its bottom on the floor at y = 0 with its top at h. In z it
    // covers 2 to 6, so getting beyond 6 means crossing the whole step.
    auto step = [](float h) {
        return R"({"name": "Step", "position": [0, )" + std::to_string(h / 2) +
               R"(, 4], "components": [{"type": "BoxCollider", "size": [4, )" + std::to_string(h) +
               R"(, 4]}]})";
    };
    // The box is 20 long, so moving its centre 10 along the slope from (y 0, z 2) puts the low end
    // there. For 30 degrees the centre is at y = 5, z = 10.66. The negative pitch lifts the +z
    // end, making it an ascent.
    auto ramp = [](float deg) {
        float r = deg * 3.14159265f / 180;
        return R"({"name": "Ramp", "position": [0, )" + std::to_string(10 * std::sin(r)) + ", " +
               std::to_string(2 + 10 * std::cos(r)) + R"(], "rotation": [)" + std::to_string(-deg) +
               R"(, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 20]}]})";
    };
    // The player's scene text sets no step or slope limit, so these pairs lie on either side of
    // the controller's defaults.
    const Case cases[] = {
        {"step of 0.2", step(0.2f), true},
        {"step of 0.5", step(0.5f), false},
        {"slope of 30", ramp(30), true},
        {"slope of 60", ramp(60), false},
    };
    for (const Case& c : cases) {
        load(
            R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 60]}]},
                {"name": "Player", "position": [0, 1.1, 0], "components": [{"type": "CharacterController"}]}, )" +
            c.obstacle);
        // Looked up anew for every case, since load() clears the scene that held the previous
        // player.
        auto& cc = *object("Player").getComponent<CharacterController>();
        for (int i = 0; i < 150; ++i) {
            run(1);
            cc.simpleMove({0, 0, 3});
        }
        Vec3 p = object("Player").transform().position();
        EXPECT_EQ(p.z > 6, c.passes) << c.what << ": z " << p.z;
        EXPECT_TRUE(cc.isGrounded()) << c.what;
        if (!c.passes) {
            EXPECT_NEAR(p.y, 1 + cc.skinWidth, 0.02f) << c.what << " (held at the foot)";
        }
    }
}

TEST_F(Character, TerrainColliderIsTheDrawnTerrain) {
    // Hills drawn by the renderer; the collider takes the same samples and split.
    load(R"({"name": "Hills", "position": [-50, 2, -30],
             "components": [{"type": "Terrain", "size": [100, 25, 60], "resolution": 33, "hillSeed": 4},
                            {"type": "TerrainCollider"}]})");
    auto& drawn = *object("Hills").getComponent<Terrain>();
    auto& collider = *object("Hills").getComponent<TerrainCollider>();
    // Samples are 100 / 32 = 3.125 apart in x and 60 / 32 = 1.875 in z. Steps of 7.3 and 5.1
    // therefore probe the cells at varying offsets, where a different triangle split would show.
    for (float x = -49; x < 50; x += 7.3f)
        for (float z = -29; z < 30; z += 5.1f) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::raycast({x, 100, z}, {0, -1, 0}, hit, 200)) << x << ", " << z;
            EXPECT_NEAR(hit.point.y, drawn.heightAt(x, z), 2e-3f) << x << ", " << z;
            EXPECT_NEAR(collider.heightAt(x, z), drawn.heightAt(x, z), 1e-4f) << x << ", " << z;
        }
}

TEST_F(Character, MotorSpeedScalesWithTheBoostMultiplier) {
    for (float boost : {1.0f, 1.7f}) {
        load(terrainAndWall(R"({"name": "Player", "position": [-10, 2, -10],
                                "components": [{"type": "CharacterController"},
                                               {"type": "CharacterMotor", "maxSpeed": 5,
                                                "inputMoveDirection": [0, 0, 1]}]})"));
        auto& motor = *object("Player").getComponent<CharacterMotor>();
        motor.boostMultiplier = boost;
        // The scene text already gives the direction, so the motor walks without a call per frame.
        // The path keeps x = -10, where the ground is level, and even at 5 * 1.7 = 8.5 units a
        // second ends near z = 7, still on the terrain.
        run(100);
        EXPECT_TRUE(motor.isGrounded());
        EXPECT_NEAR(motor.velocity().z, 5 * boost, 0.05f) << "boost " << boost;
        EXPECT_NEAR(motor.controller()->velocity().z, 5 * boost, 0.05f) << "boost " << boost;
    }
}

}  // namespace
