// The layer collision matrix (contacts, triggers, the character controller and the
// query mask it gives) and sphere casts.
#include <gtest/gtest.h>

#include <utility>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "physics_scene.hpp"

using namespace eng;
using physics_test::load;
using physics_test::object;
using physics_test::run;

namespace {

// Counts the trigger entries of the object it sits on. The count is never reset; it starts at 0
// because each load() builds a new component. Registration lets the scene text name the type.
class TriggerCount : public Component {
    ENG_COMPONENT(TriggerCount)
    int enters = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
};
ENG_REGISTER(TriggerCount)
void TriggerCount::describe(TypeBuilder<TriggerCount>&) {}

class Layers : public ::testing::Test {
  protected:
    // The matrix outlives the scene: tests set a pair before load(), which clears the scene, and
    // still rely on it. It needs its own reset, or an ignored pair would carry over into the next
    // test.
    void TearDown() override {
        Engine::get().clearScene(true);
        Physics::resetLayerCollisions();
    }
};

// A ball on layer 8 dropped through a trigger on layer 9 onto a floor on layer 0.
const char* kDrop = R"(
  {"name": "Ball", "layer": 8, "position": [0, 6, 0],
   "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}]},
  {"name": "Zone", "layer": 9, "position": [0, 3, 0],
   "components": [{"type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true}, {"type": "TriggerCount"}]},
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}
)";

TEST_F(Layers, IgnoredPairsMakeNoContactsAndNoTriggerCalls) {
    struct Case {
        std::pair<int, int> ignored;  // {-1, -1}: none
        bool landsOnFloor;
        int triggerEnters;
    };
    // The pair 8 and 0 comes in both orders because the matrix must be symmetric. Ignoring it
    // removes the floor contact but not the trigger call; 9 and 8 does the reverse. Ignoring 8
    // with itself changes nothing here, as a single ball is on that layer.
    const Case cases[] = {
        {{-1, -1}, true, 1}, {{8, 0}, false, 1}, {{0, 8}, false, 1},
        {{9, 8}, true, 0},   {{8, 8}, true, 1},
    };
    for (const Case& c : cases) {
        // The cases share one test, so TearDown does not run between them and the previous pair
        // has to be removed here.
        Physics::resetLayerCollisions();
        if (c.ignored.first >= 0) Physics::ignoreLayerCollision(c.ignored.first, c.ignored.second);
        load(kDrop);
        run(100);
        float y = object("Ball").transform().position().y;
        std::string what = std::to_string(c.ignored.first) + "-" + std::to_string(c.ignored.second);
        // At rest the centre is one radius above the floor, at 0.5. Without the floor, 2 s of free
        // fall at 9.81 is nearly 20 units, taking the ball from 6 to about -13, far below the
        // bound of -5.
        if (c.landsOnFloor)
            EXPECT_NEAR(y, 0.5f, 0.05f) << what;
        else
            EXPECT_LT(y, -5) << what;
        EXPECT_EQ(object("Zone").getComponent<TriggerCount>()->enters, c.triggerEnters) << what;
        // The getter is asked for (8, 0) even when the pair was set as (0, 8), so it has to answer
        // for both orders.
        bool floorPair = c.ignored == std::pair{8, 0} || c.ignored == std::pair{0, 8};
        EXPECT_EQ(Physics::getIgnoreLayerCollision(8, 0), floorPair) << what;
    }
}

TEST_F(Layers, BulletsOnOneIgnoredLayerFlyThroughEachOther) {
    Physics::ignoreLayerCollision(8, 8);
    load(R"(
      {"name": "A", "layer": 8, "position": [-2, 0, 0],
       "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3}]},
      {"name": "B", "layer": 8, "position": [2, 0, 0],
       "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3}]}
    )");
    // The balls start 4 apart and close at 20 units a second, so they would touch after (4 - 0.6)
    // / 20 = 0.17 s. Undisturbed, A ends at -2 + 10 * 0.5 = 3 and B at -3; a contact would throw
    // both off these positions.
    object("A").getComponent<Rigidbody>()->setVelocity({10, 0, 0});
    object("B").getComponent<Rigidbody>()->setVelocity({-10, 0, 0});
    run(25);  // 0.5 s: they meet after 0.2 s
    EXPECT_NEAR(object("A").transform().position().x, 3, 0.05f);
    EXPECT_NEAR(object("B").transform().position().x, -3, 0.05f);
}

TEST_F(Layers, ChangesReachPairsAlreadyTouching) {
    load(kDrop);
    run(100);
    // Checked before the matrix changes, so that the later fall proves an existing contact was
    // dropped and not that the ball had never landed.
    ASSERT_NEAR(object("Ball").transform().position().y, 0.5f, 0.05f);
    // The matrix changes under a resting ball: it drops through.
    Physics::ignoreLayerCollision(8, 0);
    run(50);
    EXPECT_LT(object("Ball").transform().position().y, -1);

    // And an object moved to an ignored layer: a second ball resting on layer 10.
    Physics::resetLayerCollisions();
    load(kDrop);
    // The layer is changed before the first frame, so the ball lands as a member of layer 10,
    // whose pair with the floor is not ignored.
    object("Ball").layer = 10;
    run(100);
    ASSERT_NEAR(object("Ball").transform().position().y, 0.5f, 0.05f);
    // The ball is still on layer 10, so this alone leaves it resting. The assignment of layer 11
    // that follows is what must release it.
    Physics::ignoreLayerCollision(11, 0);
    object("Ball").layer = 11;
    run(50);
    EXPECT_LT(object("Ball").transform().position().y, -1);
}

TEST_F(Layers, CharacterWalksThroughAnIgnoredLayer) {
    // The run without the ignored pair is the control: it shows that the wall really blocks, so
    // that passing in the second run means something.
    for (bool ignore : {false, true}) {
        Physics::resetLayerCollisions();
        if (ignore) Physics::ignoreLayerCollision(8, 9);
        load(R"(
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
          {"name": "Wall", "layer": 9, "position": [0, 1, 3], "components": [{"type": "BoxCollider", "size": [10, 4, 1]}]},
          {"name": "Player", "layer": 8, "position": [0, 1.1, 0], "components": [{"type": "CharacterController"}]}
        )");
        auto& cc = *object("Player").getComponent<CharacterController>();
        // The wall fills z from 2.5 to 3.5. An unhindered walk covers 2 * 3 = 6 units, so a z
        // above 5 lies clearly behind it.
        for (int i = 0; i < 100; ++i) {  // 2 s walking +z at 3 units a second
            run(1);
            cc.simpleMove({0, 0, 3});
        }
        float z = object("Player").transform().position().z;
        if (ignore)
            EXPECT_GT(z, 5) << "through the wall";
        else
            EXPECT_LT(z, 2.5f - cc.radius + 1e-3f) << "stopped by the wall";
    }
}

TEST_F(Layers, CollisionMaskLeavesIgnoredLayersOutOfQueries) {
    Physics::ignoreLayerCollision(8, 9);
    // The mask has one bit per layer, and a layer's ignored partners are the cleared bits. One
    // call with (8, 9) clears bit 9 for layer 8 and bit 8 for layer 9, while layer 0 keeps them
    // all.
    EXPECT_EQ(Physics::layerCollisionMask(8), ~(1 << 9));
    EXPECT_EQ(Physics::layerCollisionMask(9), ~(1 << 8));
    EXPECT_EQ(Physics::layerCollisionMask(0), Physics::kAllLayers);
    load(R"(
      {"name": "Own", "layer": 9, "position": [0, 0, 5.5], "components": [{"type": "BoxCollider"}]},
      {"name": "Target", "position": [0, 0, 10.5], "components": [{"type": "BoxCollider"}]}
    )");
    RaycastHit hit;
    // The two masks are combined with & so that the layers ray casts skip by default stay skipped.
    // The near face of "Own" at z = 5 is passed and "Target" is met at z = 10.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50,
                                 Physics::layerCollisionMask(8) & Physics::kDefaultRaycastLayers));
    EXPECT_EQ(hit.gameObject()->name, "Target");
    // Layers outside 0..31 change nothing.
    Physics::ignoreLayerCollision(40, 8);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(40, 8));
    // 40 is 8 modulo 32, so a number that was wrapped into range instead of refused would have
    // cleared bit 8 here.
    EXPECT_EQ(Physics::layerCollisionMask(8), ~(1 << 9));
}

TEST_F(Layers, SceneSettingsReplaceTheMatrix) {
    Physics::ignoreLayerCollision(3, 4);  // left from before: replaced
    // The bad pair stands between two good ones: it must be logged and skipped without stopping
    // the pair after it from being applied.
    load(R"({"name": "Settings", "components": [{"type": "PhysicsSettings",
              "ignoredLayerPairs": [{"a": 8, "b": 8}, {"a": 8, "b": 33}, {"a": 9, "b": 0}]}]})");
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(8, 8));
    // Asked in the opposite order to the one in the scene text.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(0, 9));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(3, 4));
    EXPECT_TRUE(log::contains("PhysicsSettings on 'Settings': layer pair 8, 33 is not within 0..31"));
}

// ---- sphere casts ---------------------------------------------------------------

TEST_F(Layers, SphereCastFindsTheFirstColliderItsSphereTouches) {
    // Unit boxes down +z; "Side" is beside the centre line, within a 0.5 sphere's
    // reach but not a ray's.
    load(R"(
      {"name": "Side", "position": [0.9, 0, 4.5], "components": [{"type": "BoxCollider"}]},
      {"name": "Masked", "layer": 8, "position": [0, 0, 7.5], "components": [{"type": "BoxCollider"}]},
      {"name": "Front", "position": [0, 0, 10.5], "components": [{"type": "BoxCollider"}]},
      {"name": "Ball", "position": [0, 0, 20], "components": [{"type": "SphereCollider", "radius": 1}]}
    )");
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 50));
    EXPECT_EQ(hit.gameObject()->name, "Side");
    // The side box's face x = 0.4 lies within the sphere's reach: the first touch is
    // on its near edge (0.4, 4), when the centre is 0.5 from it.
    EXPECT_NEAR(hit.distance, 4 - std::sqrt(0.25f - 0.16f), 3e-2);
    // The reported point lies on the box, not at the sphere's centre. The centre has travelled 4 -
    // 0.3 = 3.7, while the point is the edge at z = 4.
    EXPECT_NEAR(hit.point.x, 0.4f, 1e-2);
    EXPECT_NEAR(hit.point.z, 4, 3e-2);

    struct Case {
        Vec3 origin;
        float radius;
        int mask;
        const char* first;  // nullptr: no hit
        float distance;
    };
    // Starting at x = -0.3 leaves a gap of 0.7 to the side box, more than the radius of 0.5, so
    // "Masked" comes first: its face at 7 less 0.5 is 6.5. From y = 3 the ball is out of reach, as
    // the radii add up to 1.5. From y = 1.4 the boxes are 0.9 away but the ball is touched after
    // 20 - 0.54 = 19.46.
    const Case cases[] = {
        {{-0.3f, 0, 0}, 0.5f, Physics::kDefaultRaycastLayers, "Masked", 6.5f},
        {{-0.3f, 0, 0}, 0.5f, Physics::kDefaultRaycastLayers & ~(1 << 8), "Front", 9.5f},
        // Starting inside the side box: it is not reported, what lies beyond is (the
        // ball, 0.9 beside the line, is met when the centres are 1.2 apart).
        {{0.9f, 0, 4.5f}, 0.2f, ~(1 << 8), "Ball", 20 - std::sqrt(1.44f - 0.81f) - 4.5f},
        {{0, 3, 0}, 0.5f, Physics::kAllLayers, nullptr, 0},
        {{0, 1.4f, 0}, 0.5f, Physics::kAllLayers, "Ball", 20 - std::sqrt(2.25f - 1.96f)},
    };
    for (const Case& c : cases) {
        RaycastHit h;
        bool got = Physics::sphereCast(c.origin, c.radius, {0, 0, 1}, h, 50, c.mask);
        if (!c.first) {
            EXPECT_FALSE(got) << "from y " << c.origin.y;
            // With no hit expected there is no object or distance to compare.
            continue;
        }
        ASSERT_TRUE(got) << c.first;
        EXPECT_EQ(h.gameObject()->name, c.first);
        EXPECT_NEAR(h.distance, c.distance, 2e-2) << c.first;
    }
    // The length cuts the sweep; a bad radius or direction finds nothing.
    EXPECT_FALSE(Physics::sphereCast({-0.3f, 0, 0}, 0.5f, {0, 0, 1}, hit, 6));
    // One argument is spoiled at a time. With radius 0.5, direction +z and length 50 this start
    // meets "Masked" at 6.5, as in the first case, so the failure comes from the changed argument.
    EXPECT_FALSE(Physics::sphereCast({-0.3f, 0, 0}, 0, {0, 0, 1}, hit, 50));
    EXPECT_FALSE(Physics::sphereCast({-0.3f, 0, 0}, 0.5f, {0, 0, 0}, hit, 50));
}

TEST_F(Layers, SphereCastMeetsTerrainAndTheRightPartOfABody) {
    // A flat 20 x 20 terrain at height 1, and a kinematic body of two boxes.
    load(R"({"name": "Ground", "position": [-10, 0, -10], "components": [{"type": "TerrainCollider",
               "resolution": 2, "size": [20, 0, 20], "heights": [1, 1, 1, 1]}]},
            {"name": "Carrier", "position": [20, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true}],
             "children": [{"name": "Low", "position": [0, 0, 0], "components": [{"type": "BoxCollider"}]},
                          {"name": "High", "position": [0, 3, 0], "components": [{"type": "BoxCollider"}]}]})");
    RaycastHit hit;
    // The centre starts at 5 and stops one radius above the ground, at 2, so it travels 3.
    ASSERT_TRUE(Physics::sphereCast({0, 5, 0}, 1, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    EXPECT_NEAR(hit.distance, 3, 2e-2);
    EXPECT_NEAR(hit.point.y, 1, 2e-2);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3);

    // "High" is at (20, 3, 0) in the world, with its near face at x = 19.5. The centre stops at
    // 19.25, having gone 9.25. "Low" ends at y = 0.5, well beneath the sphere.
    ASSERT_TRUE(Physics::sphereCast({10, 3, 0}, 0.25f, {1, 0, 0}, hit, 20));
    EXPECT_EQ(hit.gameObject()->name, "High");
    // The hit names the child that owns the collider, while its rigidbody is the one on the
    // parent.
    EXPECT_EQ(&hit.rigidbody->gameObject(), &object("Carrier"));
    EXPECT_NEAR(hit.distance, 9.25f, 2e-2);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3);
}

}  // namespace
