// Particles, decals and trails: how they move and age (no pictures needed), and
// how the renderer draws them (pixels read back from Mesa's software driver).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/decal_pool.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/trail_renderer.hpp"
#include "render_world.hpp"

namespace {

using eng::Color;
using eng::Vec3;
using render_test::near;

eng::GameObject& adoptOne(const std::string& objectJson) {
    eng::Engine::get().adopt(eng::loadSceneText("{\"objects\": [" + objectJson + "]}", "test"));
    return *eng::Engine::get().findPath("It");
}

class Effects : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::get().clearScene(true);
        eng::Random::seed(7);
    }
    void TearDown() override { eng::Engine::get().clearScene(true); }
};

// ---- particles --------------------------------------------------------------------

TEST_F(Effects, BurstThenRateForTheDurationWithinTheCap) {
    auto& ps = *adoptOne(R"({"name": "It", "components": [{"type": "ParticleSystem",
        "burstCount": 5, "rate": 10, "duration": 1, "lifetime": 10, "maxParticles": 12}]})")
                    .getComponent<eng::ParticleSystem>();
    EXPECT_EQ(ps.particleCount(), 0);  // not playOnAwake
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 5);
    for (int i = 0; i < 5; ++i) ps.simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 10);
    EXPECT_TRUE(ps.isEmitting());
    for (int i = 0; i < 10; ++i) ps.simulate(0.1f);
    // 5 + 10 a second for 1 s would be 15: the cap keeps 12; the duration ended emission.
    EXPECT_EQ(ps.particleCount(), 12);
    EXPECT_FALSE(ps.isEmitting());
    ps.Clear();
    EXPECT_FALSE(ps.isAlive());
    // Authored beyond reason, the emitter stays within its limit.
    ps.maxParticles = 1 << 30;
    ps.rate = 1e30f;
    ps.duration = 0;
    ps.Play();
    ps.simulate(1);
    EXPECT_EQ(ps.particleCount(), eng::ParticleSystem::kParticleLimit);
}

TEST_F(Effects, ParticlesFlyWithinTheSpreadFallAndAge) {
    auto& obj = adoptOne(R"({"name": "It", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "ParticleSystem", "burstCount": 300, "maxParticles": 300,
                        "speed": 5, "spreadAngle": 30, "lifetime": 2,
                        "startSize": 1, "endSize": 3, "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0]}]})");
    auto& ps = *obj.getComponent<eng::ParticleSystem>();
    ps.Play();
    float widest = 0;
    for (const auto& p : ps.particles()) {
        EXPECT_EQ(ps.positionOf(p), (Vec3{1, 2, 3}));
        EXPECT_NEAR(p.velocity.magnitude(), 5, 1e-3);
        widest = std::max(widest, Vec3::angle(p.velocity, {1, 0, 0}));  // forward is +x
    }
    EXPECT_LE(widest, 30.01f);
    EXPECT_GT(widest, 25);  // the whole cone, not a line

    // Half way through life: half way in size and colour.
    ps.simulate(1);
    const auto& p = ps.particles().front();
    EXPECT_NEAR(ps.sizeOf(p), 2, 1e-4);
    Color c = ps.colorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-4);
    EXPECT_NEAR(c.b, 0.5f, 1e-4);
    EXPECT_NEAR(c.a, 0.5f, 1e-4);
    ps.simulate(1.01f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Effects, GravityAndDragShapeTheFlight) {
    struct Case {
        float gravity, drag;
        Vec3 after1s;  // a particle launched at 4 units a second along +z
    };
    // Falling 1/2 g t^2; drag: speed 4 e^-t, so distance 4 (1 - e^-1); both: down at
    // most the terminal speed g, so 10 (1 - (1 - e^-1)) down.
    const float e1 = 1 - std::exp(-1.0f);
    const Case cases[] = {{0, 0, {0, 0, 4}},
                          {10, 0, {0, -5, 4}},
                          {0, 1, {0, 0, 4 * e1}},
                          {10, 1, {0, -10 * (1 - e1), 4 * e1}}};
    // The same flight however the second is cut into frames.
    const int stepCounts[] = {1000, 60, 1};
    for (const Case& c : cases)
        for (int steps : stepCounts) {
            eng::Engine::get().clearScene(true);
            auto& ps = *adoptOne(R"({"name": "It", "components": [{"type": "ParticleSystem",
            "burstCount": 1, "speed": 4, "spreadAngle": 0, "lifetime": 5}]})")
                            .getComponent<eng::ParticleSystem>();
            ps.gravity = c.gravity;
            ps.drag = c.drag;
            ps.Play();
            for (int i = 0; i < steps; ++i) ps.simulate(1.0f / static_cast<float>(steps));
            Vec3 at = ps.positionOf(ps.particles().front());
            EXPECT_NEAR(Vec3::distance(at, c.after1s), 0, 1e-3f)
                << "gravity " << c.gravity << " drag " << c.drag << " in " << steps << " steps: at "
                << at.x << ", " << at.y << ", " << at.z;
        }
}

TEST_F(Effects, FinishedEffectLeavesWhenAskedToAndHoldsAtTimeScaleZero) {
    auto& obj = adoptOne(R"({"name": "It", "components": [{"type": "ParticleSystem",
        "burstCount": 3, "lifetime": 0.5, "destroyWhenDone": true}]})");
    auto& e = eng::Engine::get();
    // Waiting to be played is not done.
    for (int i = 0; i < 5; ++i) e.frame(1.0f / 60);
    ASSERT_EQ(e.findPath("It"), &obj);
    obj.getComponent<eng::ParticleSystem>()->Play();
    auto* ps = obj.getComponent<eng::ParticleSystem>();
    EXPECT_EQ(ps->particleCount(), 3);
    eng::Time::setTimeScale(0);
    for (int i = 0; i < 60; ++i) e.frame(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 3);
    eng::Time::setTimeScale(1);
    for (int i = 0; i < 40; ++i) e.frame(1.0f / 60);
    EXPECT_EQ(e.findPath("It"), nullptr);
}

// ---- decals -----------------------------------------------------------------------

TEST_F(Effects, DecalPoolReusesTheOldestAndLiesOnTheSurface) {
    auto& pool = *adoptOne(R"({"name": "It", "components": [{"type": "DecalPool",
        "capacity": 2, "size": 0.5}]})")
                      .getComponent<eng::DecalPool>();
    pool.place({0, 0, 5}, {0, 0, -2});
    pool.place({1, 0, 5}, {0, 0, -1});
    pool.place({2, 0, 5}, {0, 0, -1});
    ASSERT_EQ(pool.count(), 2);
    EXPECT_EQ(pool.marks()[0].point.x, 1);
    EXPECT_EQ(pool.marks()[1].point.x, 2);

    // The quad: a 0.5 square centred on the point, lifted a hair towards the normal.
    std::vector<eng::EffectVertex> v;
    pool.build({}, v);
    ASSERT_EQ(v.size(), 12u);
    Vec3 lo = v[0].position, hi = lo;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[i].position[k]);
            hi[k] = std::max(hi[k], v[i].position[k]);
        }
    EXPECT_NEAR(hi.x - lo.x, 0.5f, 1e-4);
    EXPECT_NEAR(hi.y - lo.y, 0.5f, 1e-4);
    EXPECT_NEAR((lo.x + hi.x) / 2, 1, 1e-4);
    EXPECT_NEAR(lo.z, 5 - 0.01f, 1e-4);
    EXPECT_NEAR(hi.z, 5 - 0.01f, 1e-4);
}

TEST_F(Effects, DecalsFollowTheirTransformFadeAndGo) {
    auto& e = eng::Engine::get();
    auto& pool = *adoptOne(R"({"name": "It", "components": [{"type": "DecalPool",
        "lifetime": 1, "fadeTime": 0.5}]},
        {"name": "Target", "position": [0, 0, 10]})")
                      .getComponent<eng::DecalPool>();
    eng::GameObject& target = *e.findPath("Target");
    pool.place({0, 1, 9.5f}, {0, 0, -1}, &target.transform());
    target.transform().setPosition({3, 0, 10});
    std::vector<eng::EffectVertex> v;
    pool.build({}, v);
    ASSERT_EQ(v.size(), 6u);
    float cx = 0;
    for (auto& x : v) cx += x.position.x / 6;
    EXPECT_NEAR(cx, 3, 1e-4);
    EXPECT_NEAR(v[0].color.a, 1, 1e-4);

    for (int i = 0; i < 45; ++i) e.frame(1.0f / 60);  // 0.75 s: half way through the fade
    v.clear();
    pool.build({}, v);
    EXPECT_NEAR(v[0].color.a, 0.5f, 0.03f);
    for (int i = 0; i < 20; ++i) e.frame(1.0f / 60);
    EXPECT_EQ(pool.count(), 0);

    // A mark on an object that is destroyed goes with it.
    pool.lifetime = 0;
    pool.place({0, 1, 9.5f}, {0, 0, -1}, &target.transform());
    eng::destroy(target);
    e.frame(1.0f / 60);
    e.frame(1.0f / 60);
    EXPECT_EQ(pool.count(), 0);
}

// ---- trails -----------------------------------------------------------------------

TEST_F(Effects, TrailKeepsPointsForItsTimeAndNarrowsToTheTail) {
    auto& e = eng::Engine::get();
    // Made at (50, 0, 0) and placed at the origin by code before its first frame, as
    // a gun places a new bullet: no streak from where the copy was made.
    auto& obj =
        adoptOne(R"({"name": "It", "position": [50, 0, 0], "components": [{"type": "TrailRenderer",
        "time": 0.5, "startWidth": 0.2, "endWidth": 0, "minVertexDistance": 0.1}]})");
    auto& trail = *obj.getComponent<eng::TrailRenderer>();
    obj.transform().setPosition({0, 0, 0});
    e.frame(1.0f / 60);
    // 1 unit a frame along +x for 10 frames; then tiny steps below the minimum.
    for (int i = 1; i <= 10; ++i) {
        obj.transform().setPosition({static_cast<float>(i), 0, 0});
        e.frame(1.0f / 60);
    }
    EXPECT_EQ(trail.points().size(), 11u);
    EXPECT_EQ(trail.points().front().position, (Vec3{0, 0, 0}));
    for (int i = 0; i < 5; ++i) {
        obj.transform().setPosition({10.01f * (1 + 0.0001f * i), 0, 0});
        e.frame(1.0f / 60);
    }
    EXPECT_EQ(trail.points().size(), 11u);

    // Seen from above: the ribbon is startWidth across at the head, nothing at the tail.
    std::vector<eng::EffectVertex> v;
    eng::EffectView view{{5, 10, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    trail.build(view, v);
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(std::fabs(v[0].position.z - v[1].position.z), 0.2f, 1e-3);
    EXPECT_NEAR(v[0].color.a, 1, 1e-4);
    // Fading towards the tail, still there at the oldest point kept.
    EXPECT_LT(v.back().color.a, v[0].color.a);
    EXPECT_GT(v.back().color.a, 0);

    // Standing still for longer than its time, the trail shrinks to nothing.
    trail.emitting = false;
    for (int i = 0; i < 31; ++i) e.frame(1.0f / 60);
    EXPECT_TRUE(trail.points().empty());
    v.clear();
    trail.build(view, v);
    EXPECT_TRUE(v.empty());
}

// ---- drawn ------------------------------------------------------------------------

// A camera at the origin looking down +z at a black background, and the effects
// of the case in front of it.
class DrawnEffects : public render_test::RenderTest {
  protected:
    void scene(const std::string& objects) {
        eng::Engine::get().adopt(eng::loadSceneText(
            R"({"objects": [{"name": "Camera", "components": [{"type": "Camera",
                "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]})" +
                std::string(objects.empty() ? "" : ", ") + objects + "]}",
            "test"));
    }
    eng::Vec3 screen(Vec3 world) {
        return eng::Engine::get()
            .findPath("Camera")
            ->getComponent<eng::Camera>()
            ->worldToScreenPoint(world);
    }
    Color at(const eng::Image& img, Vec3 world) {
        Vec3 s = screen(world);
        return img.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

// One still particle, two units wide, in front of the camera.
std::string still(const std::string& name, Vec3 p, const std::string& extra) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ", " + std::to_string(p.z) +
           R"(], "components": [{"type": "ParticleSystem", "burstCount": 1, "speed": 0,
               "lifetime": 100, "startSize": 2, "endSize": 2, "playOnAwake": true)" +
           extra + "}]}";
}

TEST_F(DrawnEffects, ParticlesBlendOverTheBackgroundAndHideBehindSolids) {
    struct Case {
        const char* what;
        std::string objects;
        Color centre;
    };
    const Case cases[] = {
        {"solid red",
         still("P", {0, 0, 5}, R"(, "startColor": [1, 0, 0, 1], "endColor": [1, 0, 0, 1])"),
         Color::red()},
        {"half see-through",
         still("P", {0, 0, 5}, R"(, "startColor": [1, 0, 0, 0.5], "endColor": [1, 0, 0, 0.5])"),
         {0.5f, 0, 0}},
        {"two added together",
         still(
             "P", {0, 0, 5},
             R"(, "additive": true, "startColor": [0.4, 0.2, 0, 1], "endColor": [0.4, 0.2, 0, 1])") +
             ", " +
             still(
                 "Q", {0, 0, 6},
                 R"(, "additive": true, "startColor": [0.4, 0.2, 0, 1], "endColor": [0.4, 0.2, 0, 1])"),
         {0.8f, 0.4f, 0}},
        {"behind a green box",
         still("P", {0, 0, 8}, R"(, "startColor": [1, 0, 0, 1], "endColor": [1, 0, 0, 1])") +
             R"(, {"name": "Box", "position": [0, 0, 4], "components": [{"type": "MeshRenderer",
                  "material": {"color": [0, 1, 0], "lit": false}}]})",
         Color::green()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Engine::get().clearScene(true);
        scene(c.objects);
        draw();  // the first frame plays them
        eng::Image img = draw();
        EXPECT_TRUE(near(img.pixel(160, 90), c.centre, 4.0f / 255));
        // The soft dot fades to nothing at its rim.
        EXPECT_TRUE(near(at(img, {0.99f, 0, 5}), Color::black(), 4.0f / 255));
    }
}

TEST_F(DrawnEffects, EffectsSharingAPictureGoOutAsOneDrawCall) {
    scene("");
    draw();
    int bare = render_test::renderer()->stats().drawCalls;
    eng::Engine::get().clearScene(true);
    scene(still("P", {-2, 0, 8}, "") + ", " + still("Q", {2, 0, 8}, "") + ", " +
          R"({"name": "Marks", "components": [{"type": "DecalPool"}]})");
    eng::Engine::get().findPath("Marks")->getComponent<eng::DecalPool>()->place({0, 1, 8},
                                                                                {0, 0, -1});
    draw();
    EXPECT_EQ(render_test::renderer()->stats().drawCalls, bare + 1);
    // Additive ones are a second batch, whatever their distance.
    eng::Engine::get().findPath("Q")->getComponent<eng::ParticleSystem>()->additive = true;
    eng::Engine::get().findPath("Q")->transform().setPosition({0, 0, 8.1f});
    draw();
    EXPECT_EQ(render_test::renderer()->stats().drawCalls, bare + 2);
}

TEST_F(DrawnEffects, DecalShowsOnTheWallAndTrailAlongItsPath) {
    scene(R"({"name": "Wall", "position": [0, 0, 10], "scale": [20, 20, 1],
              "components": [{"type": "MeshRenderer", "material": {"color": [1, 1, 1], "lit": false}}]},
             {"name": "Marks", "components": [{"type": "DecalPool", "size": 2, "capacity": 1,
               "color": [0, 0, 1, 1], "texture": "pictures/square.png"}]},
             {"name": "Tracer", "position": [-3, -2, 6], "components": [{"type": "TrailRenderer",
               "time": 5, "startWidth": 0.4, "endWidth": 0.4, "startColor": [1, 0, 0, 1], "endColor": [1, 0, 0, 1]}]})");
    auto& marks = *eng::Engine::get().findPath("Marks")->getComponent<eng::DecalPool>();
    marks.place({-2, 2, 9.5f}, {0, 0, -1});
    eng::Transform& tracer = eng::Engine::get().findPath("Tracer")->transform();
    for (int i = 0; i <= 6; ++i) {
        tracer.setPosition({-3.0f + i, -2, 6});
        draw();
    }
    eng::Image img = draw();
    EXPECT_TRUE(near(at(img, {-2, 2, 9.5f}), Color::blue()));
    EXPECT_TRUE(near(at(img, {-2 + 0.9f, 2 + 0.9f, 9.5f}), Color::blue()));  // a square picture
    EXPECT_TRUE(near(at(img, {-2 + 1.2f, 2, 9.5f}), Color::white()));
    EXPECT_TRUE(near(at(img, {0, -2, 6}), Color::red()));
    EXPECT_TRUE(near(at(img, {-2.5f, -2, 6}), Color::red()));
    EXPECT_TRUE(near(at(img, {0, -2.5f, 6}), Color::white()));
    // The pool's cap: a second mark takes the first one's place.
    marks.place({2, 2, 9.5f}, {0, 0, -1});
    img = draw();
    EXPECT_TRUE(near(at(img, {-2, 2, 9.5f}), Color::white()));
    EXPECT_TRUE(near(at(img, {2, 2, 9.5f}), Color::blue()));
}

}  // namespace

// Effects have a field named "lifetime"; references to them still compile.
static_assert(sizeof(eng::Ref<eng::DecalPool>) > 0 && sizeof(eng::Ref<eng::ParticleSystem>) > 0);
