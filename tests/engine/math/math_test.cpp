/*
 * Pins down the sign, order and range conventions of the engine's quaternions, angle helpers and
 * 4x4 matrices with numbers small enough to check by hand. Rotations are mostly judged by where
 * they send a vector, not by their components, so q and -q, which turn vectors alike, both pass.
 * The tests share no state and can run in any order. Vector results go through one comparing
 * helper, whose tolerance some calls widen.
 */
#include <gtest/gtest.h>

#include "engine/math/mat4.hpp"
#include "engine/math/mathf.hpp"

using namespace eng;

namespace {
// The tolerance is absolute and applies per component, so it suits values of ordinary size.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotation, FollowsTheLeftHandedConventions) {
    // +90 about Y turns forward to the right; +X pitches the view down; +Z rolls right to up.
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
}

TEST(Rotation, EulerOrderIsZThenXThenY) {
    Quat q = Quat::euler(30, 40, 50);
    // In a quaternion product the rightmost factor acts on the vector first, so this reads roll
    // 50, then pitch 30, then yaw 40.
    Quat composed = Quat::angleAxis(40, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) *
                    Quat::angleAxis(50, Vec3::forward());
    Vec3 v{0.3f, -0.5f, 0.8f};
    expectNear(q * v, composed * v);
}

TEST(Rotation, EulerAnglesReadBackIn0To360) {
    // Negative angles come back a full turn higher (-10 as 350) and 370 wraps to 10. The 89.9
    // pitch sits just short of 90, where yaw and roll turn about the same axis and could no longer
    // be told apart.
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},    {{89.9f, 45, 0}, {89.9f, 45, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (auto& c : cases) {
        Vec3 e = Quat::euler(c.in).eulerAngles();
        expectNear(e, c.out, 2e-2f);
        // Whatever the form, the rotation is the same.
        expectNear(Quat::euler(e) * Vec3{1, 2, 3}, Quat::euler(c.in) * Vec3{1, 2, 3}, 1e-3f);
    }
}

TEST(Rotation, LookRotationPointsForwardAndKeepsUp) {
    Vec3 dir = Vec3{1, 1, 2}.normalized();
    Quat q = Quat::lookRotation(dir);
    expectNear(q * Vec3::forward(), dir);
    EXPECT_NEAR(Vec3::dot(q * Vec3::right(), Vec3::up()), 0, 1e-4f);  // no roll
    // Looking straight up leaves no usable up direction to level against, so only the forward
    // direction is checked, not the roll.
    expectNear(Quat::lookRotation(Vec3::up()) * Vec3::forward(), Vec3::up());
}

TEST(Rotation, InterpolationAndInverse) {
    Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
    expectNear(Quat::slerp(a, b, 0.5f) * Vec3::forward(), Quat::euler(0, 45, 0) * Vec3::forward());
    expectNear(Quat::lerp(a, b, 1.0f) * Vec3::forward(), Vec3::right());
    expectNear((Quat::inverse(b) * b) * Vec3{1, 2, 3}, Vec3{1, 2, 3});
    EXPECT_NEAR(Quat::angle(a, b), 90, 1e-3f);
    float deg;
    Vec3 axis;
    b.toAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 90, 1e-3f);
    expectNear(axis, Vec3::up());
}

TEST(Rotation, RotateTowardsTurnsAtMostTheStepAndLandsOnTheTarget) {
    // From facing forward towards 90 degrees right, by steps of this size.
    struct Case {
        // A step of 200 is cut to the 90 that remain, and -10 counts as no turn instead of turning
        // away from the target.
        float step, heading;
    } cases[] = {{30, 30}, {90, 90}, {200, 90}, {0, 0}, {-10, 0}};
    Quat from = Quat::identity(), to = Quat::euler(0, 90, 0);
    for (auto& c : cases) {
        Quat q = Quat::rotateTowards(from, to, c.step);
        expectNear(q * Vec3::forward(), Quat::euler(0, c.heading, 0) * Vec3::forward());
    }
    // Already there: stays there.
    expectNear(Quat::rotateTowards(to, to, 5) * Vec3::forward(), Vec3::right());
}

TEST(Mathf, HeadingsAndScalarHelpers) {
    EXPECT_FLOAT_EQ(mathf::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(10, 350), -20);
    // The result is not wrapped: 350 plus half of the 20 degree difference gives 360, not 0.
    EXPECT_FLOAT_EQ(mathf::lerpAngle(350, 10, 0.5f), 360);
    // A plain remainder would keep the sign and give -1; the result has to lie within the period.
    EXPECT_FLOAT_EQ(mathf::repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(mathf::repeat(725, 360), 5);
    EXPECT_FLOAT_EQ(mathf::moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(mathf::moveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(mathf::clamp(5.0f, 0.0f, 1.0f), 1);
    // The factor 2 is clamped to 1, so the result stops at the end value instead of reaching 20.
    EXPECT_FLOAT_EQ(mathf::lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(mathf::inverseLerp(10, 20, 15), 0.5f);
    // Turning from forward to right is positive about up; to the left negative.
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90, 1e-3f);
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90, 1e-3f);
    expectNear(Vec3::moveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
}

TEST(Matrix, TrsInverseAndProjection) {
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(0, 90, 0), {2, 2, 2});
    // Scale, then rotation, then translation: (0, 0, 1) grows to (0, 0, 2), turns to (2, 0, 0) and
    // moves to (3, 2, 3).
    expectNear(m.transformPoint({0, 0, 1}), {3, 2, 3});
    expectNear(m.inverse().transformPoint(m.transformPoint({4, 5, 6})), {4, 5, 6}, 1e-3f);
    // A point straight ahead lands in the middle of the screen, nearer ones closer to -1 depth.
    Mat4 p = Mat4::perspective(60, 16.0f / 9, 0.3f, 1000);
    Vec3 mid = p.transformPoint({0, 0, 10});
    EXPECT_NEAR(mid.x, 0, 1e-5f);
    EXPECT_NEAR(mid.y, 0, 1e-5f);
    EXPECT_LT(p.transformPoint({0, 0, 1}).z, mid.z);
    // View space keeps +Z as forward: the origin, seen from z = -5, lies at +5.
    expectNear(Mat4::view({0, 0, -5}, Quat::identity()).transformPoint({0, 0, 0}), {0, 0, 5});
}
