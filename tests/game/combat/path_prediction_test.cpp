// A gravity bullet's predicted path: the walk in straight segments along the
// curve it flies, and the look-ahead at firing that homes it on the first hit
// receiver its drop meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/physics.hpp"
#include "game/combat/AS_ActionPreset.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/AS_BulletHiter.hpp"
#include "tests/support/scene_test.hpp"

// Notes what the bullet reports to the action camera at firing.
class FirstSeenPreset : public AS_ActionPreset {
    ENG_COMPONENT(FirstSeenPreset)
    std::vector<std::string> seen;
    std::vector<float> distances;
    eng::Vec3 point;
    void FirstDetected(eng::GameObject&, eng::GameObject& target, eng::Vec3 p) override {
        seen.push_back(target.name);
        distances.push_back(BaseDistance);
        point = p;
    }
};
void FirstSeenPreset::describe(eng::TypeBuilder<FirstSeenPreset>& t) { t.base<AS_ActionPreset>(); }
ENG_REGISTER(FirstSeenPreset)

// A hit receiver that notes the bullets' hits on it.
class StruckPlate : public AS_BulletHiter {
    ENG_COMPONENT(StruckPlate)
    static std::vector<std::string> hits;
    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override {
        hits.push_back(gameObject().name);
        AS_BulletHiter::OnHit(hit, bullet);
    }
};
std::vector<std::string> StruckPlate::hits;
void StruckPlate::describe(eng::TypeBuilder<StruckPlate>& t) { t.base<AS_BulletHiter>(); }
ENG_REGISTER(StruckPlate)

namespace {

// The true flight, in doubles: where a shot from p0 at v0 under `a` is after t seconds.
struct Curve {
    eng::Vec3 p0, v0, a;
    double at(double t, int i) const { return p0[i] + v0[i] * t + a[i] * t * t / 2; }
    double vel(double t, int i) const { return v0[i] + a[i] * t; }
    double distance(double t, eng::Vec3 q) const {
        double s = 0;
        for (int i = 0; i < 3; ++i) s += (at(t, i) - q[i]) * (at(t, i) - q[i]);
        return std::sqrt(s);
    }
    double speed(double t) const {
        double s = 0;
        for (int i = 0; i < 3; ++i) s += vel(t, i) * vel(t, i);
        return std::sqrt(s);
    }
    // The time at which the flight is nearest to `q`, searched on from `after`.
    double timeOf(eng::Vec3 q, double after) const {
        double t = after;
        for (int n = 0; n < 20; ++n) {
            double f = 0, df = 0;
            for (int i = 0; i < 3; ++i) {
                f += (at(t, i) - q[i]) * vel(t, i);
                df += vel(t, i) * vel(t, i) + (at(t, i) - q[i]) * a[i];
            }
            t -= f / df;
        }
        return t;
    }
    // Flown length between two times.
    double arc(double from, double to) const {
        const int n = 400;
        double s = 0, h = (to - from) / n;
        for (int k = 0; k < n; ++k) s += speed(from + (k + 0.5) * h) * h;
        return s;
    }
};

// The farthest the chord p-q strays from the flight between its two times.
double gap(const Curve& c, double t0, double t1, eng::Vec3 p, eng::Vec3 q) {
    double worst = 0;
    for (int k = 1; k < 16; ++k) {
        double t = t0 + (t1 - t0) * k / 16;
        double x[3], d[3], dd = 0, along = 0;
        for (int i = 0; i < 3; ++i) {
            x[i] = c.at(t, i) - p[i];
            d[i] = q[i] - p[i];
            dd += d[i] * d[i];
            along += x[i] * d[i];
        }
        along = std::clamp(along / dd, 0.0, 1.0);
        double s = 0;
        for (int i = 0; i < 3; ++i) s += (x[i] - d[i] * along) * (x[i] - d[i] * along);
        worst = std::max(worst, std::sqrt(s));
    }
    return worst;
}

struct Walk {
    const char* what;
    eng::Vec3 v;
    eng::Vec3 accel;
    float length, tolerance;
    int segments;  // how many it takes
};

TEST(PathWalk, FollowsTheFlightWithinTheToleranceOverTheWholeLength) {
    const eng::Vec3 g{0, -9.81f, 0};
    const eng::Vec3 shot = eng::Vec3{0.3f, -0.01f, 1}.normalized() * 790;
    const Walk walks[] = {
        // The rifle's look-ahead: 2,000 units in chords of about 160.
        {"level shot", shot, g, 2000, 0.05f, 13},
        {"side wind", {0, 0, 816}, {3, -9.81f, 0}, 1500, 0.05f, 10},
        {"tight tolerance", shot, g, 2000, 0.005f, 40},
        {"lob", {0, 30, 40}, g, 200, 0.05f, 24},
        // Finer than a unit: a unit it is, one ray per unit of length at most.
        {"finer than a unit", {0, 0, 50}, g, 10, 1e-4f, 10},
        // Nothing bends it: one straight ray.
        {"no gravity", shot, {}, 2000, 0.05f, 1},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        const Curve c{{0, 45, 0}, w.v, w.accel};
        eng::Vec3 last = c.p0;
        double t = 0, worst = 0;
        int n = 0;
        AS_Bullet::WalkPath(
            c.p0, w.v, w.accel, w.length, w.tolerance, [&](eng::Vec3 p, eng::Vec3 q) {
                ++n;
                EXPECT_EQ(p, last) << "segment " << n << " starts where the last one ended";
                double next = c.timeOf(q, t + (q - p).magnitude() / c.speed(t));
                EXPECT_LT(c.distance(next, q), 2e-3) << "segment " << n << " ends on the flight";
                worst = std::max(worst, gap(c, t, next, p, q));
                t = next;
                last = q;
                return false;
            });
        EXPECT_EQ(n, w.segments);
        // A unit-long chord may stray further than the tolerance; any longer one may not.
        if (std::string(w.what) != "finer than a unit") {
            EXPECT_LE(worst, w.tolerance * 1.01 + 1e-4);
        }
        // Cut where the whole length is flown (a unit's step at most beyond it).
        double flown = c.arc(0, t);
        EXPECT_GT(flown, w.length * 0.97);
        EXPECT_LT(flown, w.length * 1.03 + 1);
    }
}

TEST(PathWalk, EndsAtTheSegmentThatStopsItAndNeverWalksAStandingShot) {
    const eng::Vec3 g{0, -9.81f, 0};
    int n = 0;
    AS_Bullet::WalkPath({}, {0, 0, 790}, g, 2000, 0.05f,
                        [&](eng::Vec3, eng::Vec3) { return ++n == 4; });
    EXPECT_EQ(n, 4);
    n = 0;
    AS_Bullet::WalkPath({}, {}, g, 2000, 0.05f, [&](eng::Vec3, eng::Vec3) { return ++n, false; });
    EXPECT_EQ(n, 0);
}

// ---------------------------------------------------------------- the look-ahead at firing

// Shot speed as the rigid body flies it, and the drop it makes by `z` units ahead.
constexpr float kShotSpeed = 790 * AS_Bullet::kSpeedStep;
float dropAt(float z) {
    float t = z / kShotSpeed;
    return 9.81f * t * t / 2;
}

class PathPrediction : public SceneTest {
  protected:
    static constexpr float kDt = 1.0f / 60;
    static constexpr float kMuzzleY = 10;
    void SetUp() override {
        eng::Engine::get().clearScene(true);
        StruckPlate::hits.clear();
    }
    void TearDown() override {
        eng::PhysicsSystem::get().logRays(nullptr);
        eng::Engine::get().clearScene(true);
    }
    // A gravity bullet on the way to +z from 10 units up, reporting to a
    // preset, among `objects`.
    AS_Bullet* world(const std::string& objects) {
        load(R"({"objects": [
          {"name": "Preset", "components": [{"type": "FirstSeenPreset"}]},
          {"name": "Shot", "layer": 26, "position": [0, 10, 0], "components": [
            {"type": "AS_Bullet"},
            {"type": "Rigidbody", "useGravity": true, "angularDrag": 0, "sleepSpeed": 0},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.05}]})" +
             objects + "]}");
        AS_Bullet* b = comp<AS_Bullet>("Shot");
        b->actionPreset = preset();
        return b;
    }
    static std::string plate(const char* name, float y, float z, bool receiver = true) {
        return std::string(R"(, {"name": ")") + name + R"(", "position": [0, )" +
               std::to_string(y) + ", " + std::to_string(z) +
               R"(], "components": [{"type": "BoxCollider", "size": [4, 2, 0.2]})" +
               (receiver ? R"(, {"type": "StruckPlate", "BaseActionDistance": 7})" : "") + "]}";
    }
    static FirstSeenPreset* preset() { return comp<FirstSeenPreset>("Preset"); }
};

TEST_F(PathPrediction, TheDropMeetsTheReceiverBelowTheLineOfFireAndTheBulletHomesOnIt) {
    // Out of the fire-time ray's 400 units. "Level" stands on the straight line
    // and is passed under; "Low" stands where the shot has dropped by then.
    const float z = 600, low = kMuzzleY - dropAt(z);
    eng::Ref<AS_Bullet> b = world(plate("Level", kMuzzleY, z) + plate("Low", low, z));
    std::vector<eng::RayQuery> rays;
    eng::PhysicsSystem::get().logRays(&rays);
    runFrames(1, kDt);
    eng::PhysicsSystem::get().logRays(nullptr);

    ASSERT_TRUE(b);
    ASSERT_EQ(b->targetLocked.get(), at("Low"));
    // Struck on its near face (as near as the library's box test goes), at the
    // height the true flight has there: the chords stray from it by the
    // tolerance at most.
    const float face = z - 0.1f;
    EXPECT_NEAR(b->targetLockedOffset.z, -0.1f, 0.02f);
    EXPECT_NEAR(low + b->targetLockedOffset.y, kMuzzleY - dropAt(face),
                b->PredictionTolerance + 1e-3f);
    EXPECT_EQ(preset()->seen, std::vector<std::string>{"Low"});
    EXPECT_EQ(preset()->distances, std::vector<float>{7});
    EXPECT_NEAR(preset()->point.z, face, 0.02f);
    // The walk stops at the receiver: no ray of it starts beyond.
    bool meets = false;
    for (const eng::RayQuery& r : rays) {
        EXPECT_LT(r.from.z, face);
        meets = meets || (r.from.z < face && r.to.z > face);
    }
    EXPECT_TRUE(meets);

    // It flies there and strikes it, the straight line's receiver untouched.
    for (int i = 0; i < 120 && StruckPlate::hits.empty(); ++i) runFrames(1, kDt);
    EXPECT_EQ(StruckPlate::hits, std::vector<std::string>{"Low"});
}

TEST_F(PathPrediction, APathMeetingNoReceiverIsWalkedToItsEndAndLocksNothing) {
    struct Case {
        const char* what;
        std::string objects;
    };
    const float z = 600, low = kMuzzleY - dropAt(z);
    const Case cases[] = {
        {"a plain wall in the way", plate("Wall", low, z, false)},
        {"a receiver that takes no action",
         R"(, {"name": "Quiet", "position": [0, )" + std::to_string(low) + ", " +
             std::to_string(z) +
             R"(], "components": [{"type": "BoxCollider", "size": [4, 2, 0.2]}, {"type": "AS_BulletHiter", "HasAction": false}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Ref<AS_Bullet> b = world(c.objects);
        b->DetectorLength = 1000;
        std::vector<eng::RayQuery> rays;
        eng::PhysicsSystem::get().logRays(&rays);
        runFrames(1, kDt);
        eng::PhysicsSystem::get().logRays(nullptr);
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->targetLocked);
        EXPECT_TRUE(preset()->seen.empty());
        float farthest = 0;
        for (const eng::RayQuery& r : rays) farthest = std::max(farthest, r.to.z);
        EXPECT_GT(farthest, 990);
        EXPECT_LT(farthest, 1001);
        eng::Engine::get().clearScene(true);
    }
}

}  // namespace
