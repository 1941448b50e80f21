// Ray casts and sphere overlaps against small scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "engine/assets/field_text.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "physics_scene.hpp"

using namespace eng;
using physics_test::load;

namespace {

class Queries : public ::testing::Test {
  protected:
    void TearDown() override { Engine::get().clearScene(true); }
};

// Unit boxes whose near faces are 5, 12 and 30 units down +Z from the origin: a
// plain static box, a trigger, and a child of a kinematic body.
const char* kThreeBoxes = R"(
  {"name": "Near", "position": [0, 0, 5.5], "components": [{"type": "BoxCollider"}]},
  {"name": "Middle", "position": [0, 0, 12.5], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Carrier", "position": [0, 0, 25],
   "components": [{"type": "Rigidbody", "isKinematic": true}],
   "children": [{"name": "Far", "position": [0, 0, 5.5], "components": [{"type": "BoxCollider"}]}]}
)";

TEST_F(Queries, AllHitsCastReturnsEveryColliderWithItsDistance) {
    load(kThreeBoxes);
    std::vector<RaycastHit> hits = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(hits.size(), 3u);
    std::map<std::string, RaycastHit> byName;
    for (auto& h : hits) byName[h.gameObject()->name] = h;
    EXPECT_NEAR(byName.at("Near").distance, 5, 1e-3);
    EXPECT_NEAR(byName.at("Middle").distance, 12, 1e-3);
    EXPECT_NEAR(byName.at("Far").distance, 30, 1e-3);
    for (auto& [name, h] : byName) {
        EXPECT_NEAR(h.point.z, h.distance, 1e-3) << name;
        EXPECT_NEAR(h.normal.z, -1, 1e-3) << name;
    }
    // The child collider reports its body, and the body's transform.
    const RaycastHit& far = byName.at("Far");
    ASSERT_NE(far.rigidbody, nullptr);
    EXPECT_EQ(&far.rigidbody->gameObject(), &physics_test::object("Carrier"));
    EXPECT_EQ(far.transform(), &physics_test::object("Carrier").transform());
    EXPECT_EQ(byName.at("Near").rigidbody, nullptr);

    // The first hit is the nearest; the length cuts the rest.
    RaycastHit first;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, first, 100));
    EXPECT_EQ(first.gameObject()->name, "Near");
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 20).size(), 2u);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 4).size(), 0u);
}

// Between two points: each collider the segment reaches, once, measured from its
// start, whichever way it runs. Boxes down +Z as above (Far on layer 8), one on
// layer 2 at z = 20, and off to the side a terrain whose ridges the segment at
// height 2 crosses four times (at x = 105, 115, 125, 135).
TEST_F(Queries, SegmentCastFindsEachColliderBetweenItsEnds) {
    load(R"(
      {"name": "Near", "position": [0, 0, 5.5], "components": [{"type": "BoxCollider"}]},
      {"name": "Middle", "position": [0, 0, 12.5], "components": [{"type": "BoxCollider", "isTrigger": true}]},
      {"name": "Hidden", "layer": 2, "position": [0, 0, 20.5], "components": [{"type": "BoxCollider"}]},
      {"name": "Carrier", "position": [0, 0, 25],
       "components": [{"type": "Rigidbody", "isKinematic": true}],
       "children": [{"name": "Far", "layer": 8, "position": [0, 0, 5.5], "components": [{"type": "BoxCollider"}]}]},
      {"name": "Ridges", "position": [100, 0, 0], "components": [{"type": "TerrainCollider",
         "resolution": 5, "size": [40, 0, 40],
         "heights": [0, 4, 0, 4, 0,  0, 4, 0, 4, 0,  0, 4, 0, 4, 0,  0, 4, 0, 4, 0,  0, 4, 0, 4, 0]}]}
    )");
    struct Case {
        const char* what;
        Vec3 start, end;
        int mask;
        std::map<std::string, float> hits;  // collider -> distance from the start
    };
    const int all = Physics::kAllLayers, fallback = Physics::kDefaultRaycastLayers;
    const Vec3 o{0, 0, 0}, deep{0, 0, 40};
    const Case cases[] = {
        {"through every box",
         o,
         deep,
         all,
         {{"Near", 5}, {"Middle", 12}, {"Hidden", 20}, {"Far", 30}}},
        {"the other way", deep, o, all, {{"Far", 9}, {"Hidden", 19}, {"Middle", 27}, {"Near", 34}}},
        {"ending inside the trigger", o, {0, 0, 12.5f}, all, {{"Near", 5}, {"Middle", 12}}},
        {"stopping short", o, {0, 0, 4.9f}, all, {}},
        {"beside them", {3, 0, 0}, {3, 0, 40}, all, {}},
        {"layer 2 left out by default",
         o,
         deep,
         fallback,
         {{"Near", 5}, {"Middle", 12}, {"Far", 30}}},
        {"layer 8 masked out", o, deep, fallback & ~(1 << 8), {{"Near", 5}, {"Middle", 12}}},
        {"no point apart, inside a box", {0, 0, 5.5f}, {0, 0, 5.5f}, all, {}},
        {"no point apart, on a face", {0, 0, 5}, {0, 0, 5}, all, {}},
        {"across the ridges", {96, 2, 20}, {145, 2, 20}, all, {{"Ridges", 9}}},
        {"across the ridges backwards", {145, 2, 20}, {96, 2, 20}, all, {{"Ridges", 10}}},
    };
    std::vector<RaycastHit> hits;
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::linecastAll(c.start, c.end, hits, c.mask),
                  static_cast<int>(c.hits.size()))
            << c.what;
        ASSERT_EQ(hits.size(), c.hits.size()) << c.what;
        const Vec3 along = (c.end - c.start).normalized();
        for (const RaycastHit& h : hits) {
            const std::string& name = h.gameObject()->name;
            ASSERT_TRUE(c.hits.count(name)) << c.what << ": " << name;
            EXPECT_NEAR(h.distance, c.hits.at(name), 1e-3) << c.what << ": " << name;
            EXPECT_NEAR(Vec3::distance(h.point, c.start + along * h.distance), 0, 1e-3)
                << c.what << ": " << name;
            // The face met is the one turned towards the start.
            EXPECT_NEAR(h.normal.magnitude(), 1, 1e-4) << c.what << ": " << name;
            EXPECT_LT(Vec3::dot(h.normal, along), 0) << c.what << ": " << name;
            Rigidbody* body =
                name == "Far" ? physics_test::object("Carrier").getComponent<Rigidbody>() : nullptr;
            EXPECT_EQ(h.rigidbody, body) << c.what << ": " << name;
            EXPECT_EQ(h.triangleIndex >= 0, name == "Ridges") << c.what << ": " << name;
        }
    }
    // The buffer keeps its room from cast to cast.
    hits.reserve(64);
    const RaycastHit* room = hits.data();
    Physics::linecastAll({0, 0, 0}, {0, 0, 4.9f}, hits, all);
    Physics::linecastAll({0, 0, 40}, {0, 0, 0}, hits, all);
    EXPECT_EQ(hits.data(), room);
    EXPECT_GE(hits.capacity(), 64u);
}

// A built collider follows later changes of its world scale (its own scale, an
// ancestor's, leaving its parent and going under a scaled one) and of its size.
TEST_F(Queries, CollidersFollowScaleChangesAboveThem) {
    load(R"({"name": "Big", "position": [0, 0, 10],
             "children": [{"name": "Box", "components": [{"type": "BoxCollider"}]}]},
            {"name": "Huge", "position": [0, 0, 10], "scale": [2, 2, 2]})");
    Transform& big = physics_test::object("Big").transform();
    Transform& huge = physics_test::object("Huge").transform();
    Transform& box = physics_test::object("Big/Box").transform();
    struct Step {
        const char* what;
        std::function<void()> change;
        float nearFace;  // of the unit box at z = 10, seen from the origin
    };
    const Step steps[] = {
        {"as loaded", [] {}, 9.5f},
        {"own scale",
         [&] {
             box.setLocalScale({4, 4, 4});
         },
         8},
        {"ancestor's scale",
         [&] {
             big.setLocalScale({3, 3, 3});
         },
         4},
        {"out from under its parent",
         [&] {
             box.setParent(nullptr, false);
             box.setPosition({0, 0, 10});
         },
         8},
        {"under a scaled parent",
         [&] {
             box.setParent(&huge, false);
             box.setLocalPosition({0, 0, 0});
         },
         6},
        {"own size",
         [&] {
             box.gameObject().getComponent<BoxCollider>()->size = {1, 1, 0.5f};
         },
         8},
    };
    for (const Step& s : steps) {
        s.change();
        physics_test::run(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50)) << s.what;
        EXPECT_EQ(hit.gameObject()->name, "Box") << s.what;
        EXPECT_NEAR(hit.distance, s.nearFace, 1e-3) << s.what;
    }
}

// A shape's parameters are looked at where each kind of collider keeps them, so
// every one of them, written by code or as text (the driver's `set`), reshapes the
// collider by the next step: here the near face of a collider at z = 10.
TEST_F(Queries, ShapeParametersWrittenAnyWayReshapeByTheNextStep) {
    struct Write {
        const char* what;
        const char* component;                  // as loaded, at z = 10 on its own
        std::function<void(GameObject&)> code;  // or, when empty, `field` = `text`
        const char* field;
        const char* text;
        float loadedFace, nearFace;
    };
    const Write writes[] = {
        {"box size by code", R"({"type": "BoxCollider", "size": [1, 1, 2]})",
         [](GameObject& g) { g.getComponent<BoxCollider>()->size.z = 4; }, "", "", 9, 8},
        {"box centre as text",
         R"({"type": "BoxCollider"})",
         {},
         "BoxCollider.center",
         "[0, 0, -1]",
         9.5f,
         8.5f},
        {"sphere radius by code", R"({"type": "SphereCollider"})",
         [](GameObject& g) { g.getComponent<SphereCollider>()->radius = 2; }, "", "", 9.5f, 8},
        {"sphere radius as text",
         R"({"type": "SphereCollider", "radius": 1})",
         {},
         "SphereCollider.radius",
         "3",
         9,
         7},
        {"capsule turned along the ray by code", R"({"type": "CapsuleCollider", "height": 4})",
         [](GameObject& g) { g.getComponent<CapsuleCollider>()->direction = 2; }, "", "", 9.5f, 8},
        {"capsule height as text",
         R"({"type": "CapsuleCollider", "direction": 2})",
         {},
         "CapsuleCollider.height",
         "6",
         9,
         7},
        {"character radius as text",
         R"({"type": "CharacterController"})",
         {},
         "CharacterController.radius",
         "1.5",
         9.5f,
         8.5f},
    };
    for (const Write& w : writes) {
        load(std::string(R"({"name": "Thing", "position": [0, 0, 10], "components": [)") +
             w.component + "]}");
        physics_test::run(1);
        auto nearFace = [] {
            RaycastHit hit;
            return Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50) ? hit.distance : -1.0f;
        };
        EXPECT_NEAR(nearFace(), w.loadedFace, 0.01) << w.what << ", as loaded";
        if (w.code) {
            w.code(physics_test::object("Thing"));
        } else {
            std::string error;
            auto handle = resolveField(std::string("Thing:") + w.field, &error);
            ASSERT_TRUE(handle) << w.what << ": " << error;
            ASSERT_TRUE(fieldFromText(*handle->info, handle->storage, w.text, &error))
                << w.what << ": " << error;
        }
        physics_test::run(1);
        EXPECT_NEAR(nearFace(), w.nearFace, 0.01) << w.what;
    }
}

// Colliders are put in place only where a transform changed, so a move made
// anywhere above one must still carry it: a static box two levels under the moved
// object, a body carried by an empty parent with a limb on it, and a box moved
// away and back before the next step; then the carried body's limb moved alone.
TEST_F(Queries, CollidersFollowMovesMadeAboveThem) {
    load(R"({"name": "Yard", "children": [{"name": "Shed",
               "children": [{"name": "Box", "position": [0, 0, 10],
                             "components": [{"type": "BoxCollider"}]}]}]},
            {"name": "Cart", "position": [5, 0, 0],
             "children": [{"name": "Horse", "position": [0, 0, 10],
                           "components": [{"type": "Rigidbody", "isKinematic": true}],
                           "children": [{"name": "Head", "position": [0, 0, 2],
                                         "components": [{"type": "BoxCollider"}]}]}]})");
    Transform& yard = physics_test::object("Yard").transform();
    Transform& cart = physics_test::object("Cart").transform();
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec3 from, dir;   // a ray
        const char* hit;  // meets this first, at
        float distance;
    };
    const Step steps[] = {
        {"as loaded", [] {}, {0, 0, 0}, {0, 0, 1}, "Box", 9.5f},
        {"grandparent moved",
         [&] {
             yard.setPosition({0, 0, -3});
         },
         {0, 0, 0},
         {0, 0, 1},
         "Box",
         6.5f},
        {"carrier moved",
         [&] {
             cart.setPosition({0, 0, -4});
         },
         {-10, 0, 8},
         {1, 0, 0},
         "Head",
         9.5f},
        {"away and back in one frame",
         [&] {
             yard.setPosition({0, 0, 20});
             Physics::syncTransforms();
             yard.setPosition({0, 0, -3});
         },
         {0, 0, 0},
         {0, 0, 1},
         "Box",
         6.5f},
        {"carried limb moved",
         [&] {
             physics_test::object("Cart/Horse/Head").transform().setLocalPosition({0, 0, 5});
         },
         {-10, 0, 11},
         {1, 0, 0},
         "Head",
         9.5f},
    };
    for (const Step& s : steps) {
        s.change();
        physics_test::run(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(s.from, s.dir, hit, 50)) << s.what;
        EXPECT_EQ(hit.gameObject()->name, s.hit) << s.what;
        EXPECT_NEAR(hit.distance, s.distance, 1e-3) << s.what;
    }
}

TEST_F(Queries, CastSkipsLayersLeftOutOfItsMask) {
    struct Case {
        int frontLayer;
        int mask;
        float expected;  // distance of the first hit
    };
    const Case cases[] = {
        {8, Physics::kDefaultRaycastLayers, 5},
        {8, Physics::kDefaultRaycastLayers & ~(1 << 8), 10},
        {2, Physics::kDefaultRaycastLayers, 10},  // layer 2 ignores ray casts by default
        {2, Physics::kAllLayers, 5},
        {8, 1 << 8, 5},
    };
    for (const Case& c : cases) {
        load(R"({"name": "Front", "layer": )" + std::to_string(c.frontLayer) +
             R"(, "position": [0, 0, 5.5], "components": [{"type": "BoxCollider"}]},
               {"name": "Back", "position": [0, 0, 10.5], "components": [{"type": "BoxCollider"}]})");
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50, c.mask))
            << "layer " << c.frontLayer;
        EXPECT_NEAR(hit.distance, c.expected, 1e-3)
            << "layer " << c.frontLayer << " mask " << c.mask;
    }
    // A mask with nothing in it hits nothing.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50, 1 << 20));
}

TEST_F(Queries, SphereOverlapFindsExactlyTheCollidersWithinItsRadius) {
    // Around a radius-4 sphere at the origin: surfaces just inside and just outside.
    load(R"(
      {"name": "BallIn", "position": [4.4, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
      {"name": "BallOut", "position": [-4.6, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
      {"name": "BoxIn", "position": [0, 0, 4.45], "components": [{"type": "BoxCollider"}]},
      {"name": "BoxOut", "position": [0, 0, -4.55], "components": [{"type": "BoxCollider"}]},
      {"name": "Corner", "position": [3.5, 3.5, 0], "components": [{"type": "BoxCollider"}]},
      {"name": "Trigger", "position": [0, 3.9, 0], "components": [{"type": "SphereCollider", "radius": 0.2, "isTrigger": true}]},
      {"name": "Masked", "layer": 2, "position": [0, -3, 0], "components": [{"type": "BoxCollider"}]},
      {"name": "Body", "position": [2, 0, 2], "components": [{"type": "Rigidbody", "useGravity": false},
                                                     {"type": "CapsuleCollider"}]}
    )");
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    // The box corner at (3, 3, 0) lies 4.24 away: outside. Layer 2 counts only when asked for.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 4, Physics::kAllLayers)),
              (std::vector<std::string>{"BallIn", "Body", "BoxIn", "Masked", "Trigger"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 4)),
              (std::vector<std::string>{"BallIn", "Body", "BoxIn", "Trigger"}));
    // A sphere wholly inside a collider finds it.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 4.45f}, 0.1f)),
              (std::vector<std::string>{"BoxIn"}));
    EXPECT_TRUE(Physics::overlapSphere({0, 20, 0}, 1).empty());
}

// The ray log a benchmark casts again holds each ray the queries cast, its ends
// and whether it wanted every hit; a ray refused before casting is not there.
TEST_F(Queries, RayLogHoldsEachCastRay) {
    load(R"({"name": "Wall", "position": [0, 0, 10], "components": [{"type": "BoxCollider"}]})");
    physics_test::run(1);
    PhysicsSystem& s = PhysicsSystem::get();
    std::vector<RayQuery> log;
    long long before = s.calls().rays;
    s.logRays(&log);
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(Physics::raycastAll({1, 0, 0}, {0, 0, 1}, 5).size(), 0u);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit, 20));
    std::vector<RaycastHit> hits;
    EXPECT_EQ(Physics::linecastAll({0, 0.25f, 0}, {0, 0.25f, 20}, hits), 1);
    EXPECT_EQ(Physics::linecastAll({0, 0, 9.5f}, {0, 0, 9.5f}, hits), 0);
    s.logRays(nullptr);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(s.calls().rays - before, 3);
    EXPECT_EQ(log[0].from, (Vec3{0, 0, 0}));
    EXPECT_EQ(log[0].to, (Vec3{0, 0, 20}));
    EXPECT_FALSE(log[0].all);
    EXPECT_EQ(log[1].to, (Vec3{1, 0, 5}));
    EXPECT_TRUE(log[1].all);
    EXPECT_EQ(log[2].from, (Vec3{0, 0.25f, 0}));
    EXPECT_EQ(log[2].to, (Vec3{0, 0.25f, 20}));
    EXPECT_TRUE(log[2].all);
}

}  // namespace
