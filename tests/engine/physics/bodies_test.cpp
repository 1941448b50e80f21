// Rigid bodies under gravity and forces, and the trigger and collision calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "physics_scene.hpp"

using namespace eng;
using physics_test::load;
using physics_test::object;
using physics_test::run;

namespace {

// Counts the contact calls its object receives.
class ContactLog : public Component {
    // Scene text can name this component by its type, which is how the tests attach it; its
    // counters start at zero with every load.
    ENG_COMPONENT(ContactLog)
    int triggerEnters = 0, triggerExits = 0, collisionEnters = 0;
    // Written by both enter calls, so it names the latest object met; the exit call leaves it
    // alone.
    std::string lastOther;
    void onTriggerEnter(Collider& other) override {
        ++triggerEnters;
        lastOther = other.gameObject().name;
    }
    void onTriggerExit(Collider&) override { ++triggerExits; }
    void onCollisionEnter(const Collision& c) override {
        ++collisionEnters;
        lastOther = c.gameObject->name;
    }
};
ENG_REGISTER(ContactLog)
void ContactLog::describe(TypeBuilder<ContactLog>&) {}

// Clearing after each test removes its objects even when an assertion ended the test early.
class Bodies : public ::testing::Test {
  protected:
    void TearDown() override { Engine::get().clearScene(true); }
};

TEST_F(Bodies, FallingBodyEntersATriggerOnceAndBothObjectsHearIt) {
    // A ball dropped through a trigger slab onto a floor.
    load(R"(
      {"name": "Ball", "position": [0, 6, 0],
       "components": [{"type": "Rigidbody", "mass": 2}, {"type": "SphereCollider", "radius": 0.5}, {"type": "ContactLog"}]},
      {"name": "Zone", "position": [0, 3, 0],
       "components": [{"type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true}, {"type": "ContactLog"}]},
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "ContactLog"}]}
    )");
    // The ball's centre starts at 6 and comes to rest at 0.5. Falling 5.5 units takes about 1.06
    // s, which leaves almost 2 s to settle.
    run(150);  // 3 s: through the zone and at rest on the floor
    auto& ball = *object("Ball").getComponent<ContactLog>();
    auto& zone = *object("Zone").getComponent<ContactLog>();
    auto& floor = *object("Floor").getComponent<ContactLog>();
    // The slab spans 2.5 to 3.5 in height, so the ball of radius 0.5 overlaps it while its centre
    // is between 4 and 2. The many steps in between must not repeat the enter call.
    EXPECT_EQ(zone.triggerEnters, 1);
    EXPECT_EQ(zone.triggerExits, 1);
    EXPECT_EQ(ball.triggerEnters, 1);
    EXPECT_EQ(ball.triggerExits, 1);
    // The trigger did not stop the ball; the floor did, with one collision call each.
    EXPECT_NEAR(object("Ball").transform().position().y, 0.5f, 0.05f);
    // Lying on the floor for the remaining steps must not count as new collisions.
    EXPECT_EQ(ball.collisionEnters, 1);
    EXPECT_EQ(floor.collisionEnters, 1);
    EXPECT_EQ(floor.lastOther, "Ball");
    // A trigger reports overlaps through the trigger calls only, although a solid collider passed
    // through it.
    EXPECT_EQ(zone.collisionEnters, 0);
}

TEST_F(Bodies, OnlyDynamicBodiesFallUnderGravity) {
    struct Case {
        const char* body;
        float drop;  // after 1 s
    };
    // The exact fall after 1 s is 4.905. Fifty steps that each move by the already updated speed
    // give about 5.00, which the tolerance of 0.15 allows for.
    const Case cases[] = {
        {R"({"type": "Rigidbody"})", 0.5f * 9.81f},
        {R"({"type": "Rigidbody", "isKinematic": true})", 0},
        {R"({"type": "Rigidbody", "useGravity": false})", 0},
    };
    for (const Case& c : cases) {
        // Each case loads a scene of its own, so no speed carries over from the body before it.
        load(std::string(R"({"name": "Box", "position": [0, 100, 0], "components": [)") + c.body +
             R"(, {"type": "BoxCollider"}]})");
        run(50);
        EXPECT_NEAR(100 - object("Box").transform().position().y, c.drop, 0.15f) << c.body;
    }
}

// A parameter changed by code on a falling body takes effect by the next step, and
// a change of one leaves the others as they were.
TEST_F(Bodies, ParametersChangedOnABuiltBodyTakeEffectAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody&)> change;
        float minFall, maxFall;  // how far it falls in the next ten steps
    };
    // Undisturbed, the ten measured steps cover about 0.33 units. With gravity turned off after
    // two steps the ball keeps 0.39 units per second and covers about 0.08 in 0.2 s. The bound of
    // 0.2 therefore tells a body still under gravity from one that only coasts.
    const Case cases[] = {
        {"nothing", [](Rigidbody&) {}, 0.2f, 10},
        {"gravity off, speed kept", [](Rigidbody& rb) { rb.useGravity = false; }, 0.05f, 0.2f},
        {"made kinematic", [](Rigidbody& rb) { rb.isKinematic = true; }, 0, 1e-5f},
        {"height frozen", [](Rigidbody& rb) { rb.freezePositionY = true; }, 0, 1e-5f},
        {"heavy drag", [](Rigidbody& rb) { rb.drag = 1000; }, 0, 0.05f},
        {"heavier", [](Rigidbody& rb) { rb.mass = 50; }, 0.2f, 10},
    };
    for (const Case& c : cases) {
        load(R"({"name": "Ball", "position": [0, 100, 0],
                 "components": [{"type": "Rigidbody", "angularDrag": 0, "sleepSpeed": 0},
                                {"type": "SphereCollider"}]})");
        // Two steps build the body and give it some speed, so the change meets a moving body and
        // not one still to be set up.
        run(2);
        auto& rb = *object("Ball").getComponent<Rigidbody>();
        c.change(rb);
        // The change takes hold during this step; the fall is measured only from its end, so the
        // tight bounds for the kinematic and frozen cases are not spoiled by earlier motion.
        run(1);
        const float from = object("Ball").transform().position().y;
        run(10);
        const float fall = from - object("Ball").transform().position().y;
        EXPECT_GE(fall, c.minFall) << c.what;
        EXPECT_LE(fall, c.maxFall) << c.what;
    }
}

TEST_F(Bodies, KinematicBodyFollowsItsTransform) {
    load(R"({"name": "Lift", "position": [0, 0, 10],
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})");
    // The body is first built at height 0, so the move below has to reach an existing body.
    run(1);
    object("Lift").transform().setPosition({0, 5, 10});
    run(1);
    RaycastHit hit;
    // The ray at the old height must find nothing: the shape has moved along, not merely its
    // object.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50));
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, 0, 1}, hit, 50));
    // The box is one unit across by default, so its near face is at 10 - 0.5 = 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
    // The simulation must not write a pose of its own over the one set by code.
    EXPECT_NEAR(object("Lift").transform().position().y, 5, 1e-5);
}

// A walking body whose limbs swing: each limb is hit where its transform puts it
// now, also a hand under a turned, scaled arm, and a limb that stops swinging stays.
TEST_F(Bodies, LimbsOfAMovingBodyAreHitWhereTheyAreNow) {
    load(R"({"name": "Beast", "position": [0, 0, 10],
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}],
             "children": [{"name": "Arm", "position": [3, 0, 0], "scale": [2, 2, 2],
                           "children": [{"name": "Hand", "position": [1, 0, 0],
                                         "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]},
                          {"name": "Tail", "position": [-3, 0, 0],
                           "components": [{"type": "BoxCollider", "center": [0, 0, -1]}]}]})");
    run(1);
    Transform& beast = object("Beast").transform();
    Transform& arm = object("Beast/Arm").transform();
    Transform& tail = object("Beast/Tail").transform();
    // Casts down from 20 above the point to 20 below it and names the first object hit, or gives
    // an empty string on a miss. The name is that of the collider's own object, so a limb is told
    // apart from the body that carries the Rigidbody.
    auto hitFromAbove = [](Vec3 at) -> std::string {
        RaycastHit hit;
        if (!Physics::raycast(at + Vec3{0, 20, 0}, {0, -1, 0}, hit, 40)) return "";
        return hit.gameObject()->name;
    };
    struct Pose {
        Vec3 body;
        float bodyYaw, armYaw, tailPitch;
    };
    // The second pose moves the body alone, the third swings the arm alone and the fourth changes
    // everything at once. In the second, the arm's offset of 3 and the hand's of 1 scaled by 2
    // both point along -Z after the yaw of 90, so the hand is at (4, 0, 7).
    const Pose poses[] = {{{0, 0, 10}, 0, 0, 0},
                          {{4, 0, 12}, 90, 0, 0},
                          {{4, 0, 12}, 90, 45, 0},
                          {{-6, 0, 8}, 30, -60, 90}};
    for (const Pose& p : poses) {
        beast.setPosition(p.body);
        beast.setRotation(Quat::euler(0, p.bodyYaw, 0));
        arm.setLocalRotation(Quat::euler(0, p.armYaw, 0));
        tail.setLocalRotation(Quat::euler(p.tailPitch, 0, 0));
        run(1);
        Vec3 hand = object("Beast/Arm/Hand").transform().position();
        EXPECT_EQ(hitFromAbove(hand), "Hand") << p.armYaw;
        // The hand's box is 0.5 scaled by 2: one unit across.
        EXPECT_EQ(hitFromAbove(hand + arm.forward() * 0.45f), "Hand") << p.armYaw;
        // Half the box is 0.5, so 0.45 is inside and 0.6 outside. The arm's forward is used
        // because a box that missed the arm's 45 degree turn would reach 0.71 that way and still
        // be hit at 0.6.
        EXPECT_EQ(hitFromAbove(hand + arm.forward() * 0.6f), "") << p.armYaw;
        // The tail's box sits a unit behind its object, turned with it.
        Vec3 tailBox = tail.transformPoint({0, 0, -1});
        // The ray starts 10 units to the left of the tail's box, on the side away from the body,
        // so it meets the tail first. At a pitch of 90 the box, a unit behind, swings to a unit
        // above its object.
        RaycastHit hit;
        ASSERT_TRUE(
            Physics::raycast(tailBox + Vec3{0, 0, 0} - beast.right() * 10, beast.right(), hit, 20));
        EXPECT_EQ(hit.gameObject()->name, "Tail") << p.tailPitch;
    }
    // Between steps a query sees the last step's pose: the arm swung after it is not there yet.
    Vec3 before = object("Beast/Arm/Hand").transform().position();
    // From -60 to 120 is half a turn, which carries the hand to the far side of the arm, 4 units
    // from where it was.
    arm.setLocalRotation(Quat::euler(0, 120, 0));
    EXPECT_EQ(hitFromAbove(before), "Hand");
    run(1);
    EXPECT_EQ(hitFromAbove(before), "");
    EXPECT_EQ(hitFromAbove(object("Beast/Arm/Hand").transform().position()), "Hand");
}

TEST_F(Bodies, ForceModesChangeVelocityAsTheirNamesSay) {
    const float mass = 2, dt = Time::fixedDeltaTime();
    struct Case {
        ForceMode mode;
        float expected;  // velocity along x after one step, from 4 units along x
    };
    // With mass 2 and a step of 0.02 s the expected speeds are 2, 4, 0.04 and 0.08: the impulse
    // and the force are divided by the mass, while the force and the acceleration are spread over
    // the step.
    const Case cases[] = {
        {ForceMode::Impulse, 4 / mass},
        {ForceMode::VelocityChange, 4},
        {ForceMode::Force, 4 / mass * dt},
        {ForceMode::Acceleration, 4 * dt},
    };
    for (const Case& c : cases) {
        load(
            R"({"name": "Puck", "components": [{"type": "Rigidbody", "mass": 2, "useGravity": false,
                 "angularDrag": 0}, {"type": "SphereCollider"}]})");
        auto& rb = *object("Puck").getComponent<Rigidbody>();
        // No frame has run since the load, so the force has to be accepted before the first step.
        rb.addForce({4, 0, 0}, c.mode);
        // These two do not depend on the length of a step, so the new speed can be read straight
        // after the call, and the step that follows must not apply it a second time.
        if (c.mode == ForceMode::Impulse || c.mode == ForceMode::VelocityChange) {
            EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5) << "at once";
        }
        run(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5);
        EXPECT_NEAR(rb.velocity().y, 0, 1e-6);
    }
}

// The placing log a benchmark replays holds each call the sync makes, in order and
// with the pose it handed over, and agrees with the call counters: a moved body, a
// swung limb alone, a moved standalone box, and a frame where nothing moved.
TEST_F(Bodies, PlacingLogHoldsEveryPlacingCallWithItsPose) {
    load(R"({"name": "Beast", "position": [0, 0, 10],
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}],
             "children": [{"name": "Tail", "position": [-3, 0, 0],
                           "components": [{"type": "BoxCollider"}]}]},
            {"name": "Crate", "position": [20, 0, 0], "components": [{"type": "BoxCollider"}]})");
    // The first frame places everything once; running it here keeps those calls out of the logs
    // below.
    run(1);
    PhysicsSystem& s = PhysicsSystem::get();
    Transform& beast = object("Beast").transform();
    Transform& tail = object("Beast/Tail").transform();
    Transform& crate = object("Crate").transform();
    using K = Placing::Kind;
    struct Case {
        const char* name;
        std::function<void()> move;
        std::vector<K> kinds;
    };
    // The cases run in order on one scene, so earlier moves stay in place. Moving the body logs no
    // call for its tail, whose local pose is unchanged, and the last case shows that nothing moved
    // before is placed again.
    const Case cases[] = {
        {"body",
         [&] {
             beast.setPosition({1, 0, 12});
         },
         {K::Place, K::Aabb, K::Step}},
        {"limb",
         [&] { tail.setLocalRotation(Quat::euler(0, 40, 0)); },
         {K::Child, K::LocalAabb, K::Aabb, K::Step}},
        {"standalone",
         [&] {
             crate.setPosition({20, 0, 5});
         },
         {K::Place, K::Interpolate, K::Aabb, K::Step}},
        {"still", [] {}, {K::Step}},
    };
    for (const Case& c : cases) {
        c.move();
        std::vector<Placing> log;
        // This has to be a copy: the counters keep running, and a reference would make each
        // difference below zero.
        BulletCalls before = s.calls();
        s.logPlacing(&log);
        run(1);
        // The system writes into the vector it was given, so it is detached before the vector goes
        // out of scope at the end of the pass.
        s.logPlacing(nullptr);
        std::vector<K> kinds;
        for (const Placing& p : log) kinds.push_back(p.kind);
        // The comparison covers order as well as number: a box is updated after the pose it
        // follows from, and the step comes last.
        EXPECT_EQ(kinds, c.kinds) << c.name;
        auto count = [&](K k) { return std::count(kinds.begin(), kinds.end(), k); };
        const BulletCalls& after = s.calls();
        EXPECT_EQ(after.placed - before.placed, count(K::Place)) << c.name;
        EXPECT_EQ(after.interpolated - before.interpolated, count(K::Interpolate)) << c.name;
        EXPECT_EQ(after.children - before.children, count(K::Child)) << c.name;
        EXPECT_EQ(after.localAabbs - before.localAabbs, count(K::LocalAabb)) << c.name;
        EXPECT_EQ(after.aabbs - before.aabbs, count(K::Aabb)) << c.name;
        EXPECT_EQ(after.steps - before.steps, count(K::Step)) << c.name;
        for (const Placing& p : log) {
            if (p.kind == K::Place && std::string(c.name) == "body") {
                EXPECT_EQ(p.position, beast.position());
            }
            if (p.kind == K::Place && std::string(c.name) == "standalone") {
                EXPECT_EQ(p.position, crate.position());
            }
            if (p.kind == K::Child) {
                // A child's pose is given relative to its body, so the position is the tail's own
                // offset, wherever the beast has been moved.
                EXPECT_EQ(p.position, (Vec3{-3, 0, 0}));
                EXPECT_EQ(p.rotation, tail.localRotation());
            }
            // A step belongs to no single object; the other entries carry a life record, which
            // must still be marked alive after the frame.
            if (p.kind != K::Step) {
                EXPECT_TRUE(p.life && p.life->alive) << c.name;
            }
        }
    }
}

}  // namespace
