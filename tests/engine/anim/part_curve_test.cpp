// Sampling a part's keys: the playhead's remembered place and the turn between keys.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/animation_clip.hpp"

namespace {

using eng::CurveCursor;
using eng::PartCurve;
using eng::Quat;
using eng::Vec3;

// Degrees between two rotations, measured finely (atan2 rather than acos of a
// dot that is nearly 1).
double between(Quat a, Quat b) {
    Quat r = Quat::inverse(a) * b;
    double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    return 2 * std::atan2(v, std::fabs(double(r.w))) * 180 / M_PI;
}

PartCurve steps() {
    PartCurve c;
    c.part = "Leg";
    // Keys start late, two share a time (a cut) and the spans differ.
    for (auto [t, v] :
         {std::pair{0.1f, 0.0f}, {0.3f, 2.0f}, {0.3f, 5.0f}, {0.35f, 6.0f}, {0.9f, 1.0f}}) {
        c.positions.push_back({t, {v, 0, 0}});
        c.rotations.push_back({t, Quat::euler(v * 10, 0, 0)});
    }
    return c;
}

// A cursor only saves the search: wherever the playhead goes (forward in small
// steps, a loop back to the start, a jump ahead, backwards, before the first key,
// past the last, onto a cut), it samples what a fresh search samples, bit for bit.
// Sampling a pose whole samples the same, with its keys' times shared or not.
TEST(PartCurveSampling, ACursorFindsTheSameKeysWhereverThePlayheadGoes) {
    PartCurve shifted = steps();  // rotation keys off the position keys' times
    for (auto& k : shifted.rotations) k.time += 0.05f;
    std::vector<float> path;
    for (float t = 0; t < 1.2f; t += 1.0f / 60) path.push_back(t);  // forward, past the end
    for (float t :
         {0.0f, 0.05f, 0.3f, 0.3f, 0.31f, 0.8f, 0.2f, 0.1f, 0.9f, 0.35f, 0.34f, 2.0f, -1.0f, 0.6f})
        path.push_back(t);  // loops, jumps, backwards, the cut, out of range
    for (const PartCurve& c : {steps(), shifted}) {
        CurveCursor at, whole;
        for (float t : path) {
            Vec3 p, pc, pw;
            Quat q, qc, qw;
            ASSERT_TRUE(c.samplePosition(t, p));
            ASSERT_TRUE(c.samplePosition(t, pc, at));
            ASSERT_TRUE(c.sampleRotation(t, q));
            ASSERT_TRUE(c.sampleRotation(t, qc, at));
            EXPECT_EQ(p, pc) << "at " << t;
            EXPECT_EQ(q, qc) << "at " << t;
            c.samplePoseUnnormalized(t, &pw, &qw, whole);
            EXPECT_EQ(p, pw) << "at " << t;
            EXPECT_LT(between(q, qw.normalized()), 1e-3) << "at " << t;
        }
    }
    PartCurve c = steps();
    CurveCursor at;
    Vec3 p;
    c.samplePosition(0.3f, p, at);
    EXPECT_FLOAT_EQ(p.x, 5) << "on a cut the later key holds";

    PartCurve none;
    Quat q;
    EXPECT_FALSE(none.sampleRotation(0.5f, q, at));
    EXPECT_FALSE(none.samplePosition(0.5f, p, at));
    p = {7, 7, 7};
    none.samplePoseUnnormalized(0.5f, &p, &q, at);
    EXPECT_EQ(p, (Vec3{7, 7, 7})) << "a kind without keys is left as it was";
}

// Between two keys a part turns the short way, at an even pace: close keys blend
// straight (off by at most 0.134 degrees at 30 degrees apart), keys farther apart
// turn exactly evenly. Left unnormalized, the turn is the same.
TEST(PartCurveSampling, RotationsTurnTheShortWayAtAnEvenPace) {
    struct Case {
        float degrees;  // between the keys
        bool flipped;   // the second key written as its negative (the same rotation)
        float within;   // degrees off the even pace at most
    };
    const Case cases[] = {{2, false, 0.001f}, {12, false, 0.01f},  {30, false, 0.135f},
                          {30, true, 0.135f}, {31, false, 0.001f}, {80, false, 0.001f},
                          {170, true, 0.001f}};
    Vec3 axis = Vec3{1, 2, -0.5f}.normalized();
    for (const Case& k : cases) {
        Quat a = Quat::euler(10, 20, 30);
        Quat b = Quat::angleAxis(k.degrees, axis) * a;
        if (k.flipped) b = {-b.x, -b.y, -b.z, -b.w};
        PartCurve c;
        c.rotations = {{0, a}, {1, b}};
        CurveCursor at;
        double worst = 0;
        for (int i = 0; i <= 100; ++i) {
            float f = static_cast<float>(i) / 100;
            Quat q;
            c.sampleRotation(f, q, at);
            ASSERT_NEAR(Quat::dot(q, q), 1, 1e-5) << k.degrees << " degrees at " << f;
            Quat raw;  // the same turn, for a caller that normalizes it
            c.samplePoseUnnormalized(f, nullptr, &raw, at);
            float length = std::sqrt(Quat::dot(raw, raw));
            EXPECT_TRUE(length > 0.25f && length < 1.00001f) << length;
            EXPECT_LT(between(q, raw.normalized()), 1e-3) << k.degrees << " degrees at " << f;
            double wanted = f * k.degrees;
            worst = std::max({worst, std::fabs(between(a, q) - wanted),
                              std::fabs(between(q, b) - (k.degrees - wanted))});
        }
        EXPECT_LT(worst, k.within) << k.degrees << " degrees" << (k.flipped ? ", flipped" : "");
    }
}

}  // namespace
