// The look and sway controller: eased aim, limits, the yaw reset, recoil decay,
// breath, movement scaling and the camera bob.
#include <cmath>

#include "combat_world.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/character_motor.hpp"

namespace {

// Every test starts from the same loaded scene with one frame already run, so the controller is
// past its first update when c is read. Tests then set its fields directly and step frames, which
// keeps device input out of the results.
class Look : public CombatWorld {
  protected:
    void SetUp() override {
        CombatWorld::SetUp();
        load(R"({"objects": [
          {"name": "Ground", "position": [0, -1.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
          {"name": "Player", "components": [
             {"type": "CharacterController"}, {"type": "CharacterMotor"},
             {"type": "FPSController", "GunView": "Player/View/GunCam:Camera"}],
           "children": [
             {"name": "View", "position": [0, 0.6, 0], "components": [{"type": "Camera"}], "children": [
                {"name": "GunCam", "components": [{"type": "Camera", "depth": 1}]}]}]}]})");
        frames(1);
        c = look();
    }
    // The body's pitch and yaw as the controller set them, in degrees.
    eng::Quat expected(float yaw, float pitch) {
        // The right-hand factor turns first: pitch about the body's own left axis, then yaw about
        // the world's up axis. The other order would tilt the yaw axis and roll the horizon
        // whenever both angles are set. Positive pitch looks up.
        return eng::Quat::angleAxis(yaw, eng::Vec3::up()) *
               eng::Quat::angleAxis(pitch, eng::Vec3::left());
    }
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so this tolerance accepts about
    // 0.16 degrees of difference.
    static bool same(eng::Quat a, eng::Quat b) {
        return std::fabs(eng::Quat::dot(a, b)) > 1 - 1e-6f;
    }
    FPSController* c = nullptr;
};

TEST_F(Look, FirstCameraBelowIsTheViewAndItsRestPoseIsKept) {
    EXPECT_EQ(c->FPSCamera.get(), comp<eng::Camera>("Player/View"));
    // The exact match after a frame has run shows that the pose is recorded before the camera
    // starts to move towards its raised height. Movement added to this value would build up if it
    // were read back from the moving camera.
    EXPECT_EQ(c->localCameraPositionTemp, (eng::Vec3{0, 0.6f, 0}));
    EXPECT_EQ(c->motor.get(), comp<eng::CharacterMotor>("Player"));
}

TEST_F(Look, ViewEasesAThirdOfTheWayEachFrameScaledByTimeScale) {
    struct Case {
        float timeScale, afterOneFrame;
    };
    // Two units of input put the target at 30 degrees, and a third of that is 10. Half time scale
    // halves the step to 5. At zero the view stands still, yet the target still takes the full 30,
    // so input given while time is stopped is not lost.
    for (Case k : {Case{1, 10}, Case{0.5f, 5}, Case{0, 0}}) {
        SCOPED_TRACE(k.timeScale);
        // Both angles go back to zero, or the step would be measured from where the previous case
        // left the view.
        c->rotationX = c->rotationXtemp = 0;
        eng::Time::setTimeScale(k.timeScale);
        c->mouseDirection = {2, 0};  // 2 x 15 degrees of target
        frames60(1);
        c->mouseDirection = {};
        EXPECT_NEAR(c->rotationXtemp, 30, 1e-4f);
        EXPECT_NEAR(c->rotationX, k.afterOneFrame, 1e-4f);
    }
}

TEST_F(Look, HoldsStillWithoutInputOrSway) {
    // View and target are set equal, so the easing has no distance left to cover. Setting just one
    // of them would start a turn.
    c->rotationX = c->rotationXtemp = 12;
    c->rotationY = c->rotationYtemp = -7;
    frames(30);
    EXPECT_FLOAT_EQ(c->rotationX, 12);
    EXPECT_FLOAT_EQ(c->rotationY, -7);
    EXPECT_TRUE(same(at("Player")->transform().localRotation(), expected(12, -7)));
}

TEST_F(Look, RecoilKickOfTenDegreesIsAboutSixAfterTenFramesAndLiftsTheView) {
    c->stunY = 10;
    frames60(10);
    EXPECT_NEAR(c->stunY, 10 * std::pow(0.95f, 10), 1e-4f);
    EXPECT_NEAR(c->stunY, 6, 0.05f);
    // The pose has to use the stun already decayed in this frame. A value one frame old would be
    // 6.30 instead of 5.99 degrees, a gap wider than same() accepts.
    EXPECT_TRUE(same(at("Player")->transform().localRotation(), expected(0, c->stunY)));
    EXPECT_GT(comp<eng::Camera>("Player/View")->transform().forward().y, 0);  // looking up
}

// A phone at 30 frames per second aims, recoils and breathes like a desktop at 120:
// the same drag over the same real time turns the view the same angle.
TEST_F(Look, DragKickAndBreathFollowRealTimeAtThirtySixtyAndOneTwentyFps) {
    struct Result {
        float midway, settled, kick, breath;
    };
    // Plays the same two seconds at a given frame rate. It resets the angles, breath and stun
    // first, because the runs share one controller. The rate must divide evenly by 2 and by 6 for
    // the samples to fall on the same moments.
    auto run = [&](int fps) {
        c->rotationX = c->rotationXtemp = c->rotationY = c->rotationYtemp = 0;
        c->breathHolderVal = 1;
        c->breathHolderValtarget = 0;
        c->stunY = 10;
        float dt = 1.0f / static_cast<float>(fps);
        int dragFrames = fps / 2;  // 4 units of look pad over half a second: 60 degrees
        Result r{};
        for (int i = 0; i < fps * 2; ++i) {
            // The input is split so that its sum stays 4: at 30 fps 15 frames of 0.267, at 120 fps
            // 60 frames of 0.067. The last second and a half has no input and lets the view catch
            // up with its target.
            c->mouseDirection = {i < dragFrames ? 4.0f / static_cast<float>(dragFrames) : 0, 0};
            runFrames(1, dt);
            // A sixth of a second is 5, 10 or 20 frames at 30, 60 and 120 fps. For equal kicks the
            // decay per frame must be 0.95 squared at 30 fps and the square root of 0.95 at 120.
            if (i + 1 == fps / 6) r.kick = c->stunY, r.breath = c->breathHolderVal;
            if (i + 1 == dragFrames) r.midway = c->rotationX;
        }
        c->mouseDirection = {};
        r.settled = c->rotationX;
        return r;
    };
    Result at60 = run(60);
    EXPECT_NEAR(at60.settled, 60, 1e-3f);
    EXPECT_NEAR(at60.kick, 10 * std::pow(0.95f, 10), 1e-3f);
    for (int fps : {30, 120}) {
        SCOPED_TRACE(fps);
        Result r = run(fps);
        EXPECT_NEAR(r.settled, at60.settled, 1e-3f);
        // One frame of drag moves the target 4 degrees at 30 fps, 2 at 60 and 1 at 120, so the
        // midway angles cannot agree as closely as the settled ones.
        EXPECT_NEAR(r.midway, at60.midway, 1.5f);  // the drag itself comes in frame-sized steps
        EXPECT_NEAR(r.kick, at60.kick, 1e-3f);
        EXPECT_NEAR(r.breath, at60.breath, 1e-4f);
    }
}

TEST_F(Look, YawPastAFullTurnResetsYawAndTargetInTheSameFrame) {
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        c->rotationX = sign * 350;
        // Both values must be cleared together. With the view alone at 0, a target left at 380
        // would spin the player round again.
        c->rotationXtemp = sign * 380;  // the next step carries it to 360
        frames(1);
        EXPECT_EQ(c->rotationX, 0);
        EXPECT_EQ(c->rotationXtemp, 0);
    }
}

TEST_F(Look, PitchTargetIsHeldAtTheLimitSoReverseInputActsAtOnce) {
    c->mouseDirection = {0, 10};  // 150 degrees up in one frame
    frames(1);
    EXPECT_FLOAT_EQ(c->rotationYtemp, 60);
    frames(40);
    c->mouseDirection = {};
    EXPECT_FLOAT_EQ(c->rotationY, 60);
    // One unit down is 15 degrees, so the target goes from 60 to 45 and the view follows at once.
    // An unlimited target of 150 would only drop to 135 and leave the view stuck at the limit.
    c->mouseDirection = {0, -1};
    frames(1);
    c->mouseDirection = {};
    EXPECT_FLOAT_EQ(c->rotationYtemp, 45);
    EXPECT_LT(c->rotationY, 60);
}

TEST_F(Look, ClampAngleWrapsOnceThenLimits) {
    struct Case {
        float angle, min, max, out;
    };
    // One full turn is added or removed at most: -400 becomes -40, while -800 becomes -440 and is
    // then cut to -360. An angle within a turn, such as 90, goes straight to the limits.
    for (Case k : {Case{-400, -360, 360, -40}, Case{400, -360, 360, 40}, Case{90, -60, 60, 60},
                   Case{-800, -360, 360, -360}, Case{30, -60, 60, 30}}) {
        SCOPED_TRACE(k.angle);
        EXPECT_FLOAT_EQ(FPSController::ClampAngle(k.angle, k.min, k.max), k.out);
    }
}

TEST_F(Look, BreathHeldFadesTheSwayOut) {
    c->Noise = true;
    c->breathHolderValtarget = 0;
    frames60(10);
    EXPECT_NEAR(c->breathHolderVal, std::pow(0.9f, 10), 1e-4f);
    frames(150);
    // The sway has already moved the target by some amount, and that offset stays. Stillness is
    // therefore measured against these readings and not against zero.
    float before = c->rotationXtemp, beforeY = c->rotationYtemp;
    frames(20);
    EXPECT_NEAR(c->rotationXtemp, before, 1e-4f);
    EXPECT_NEAR(c->rotationYtemp, beforeY, 1e-4f);

    c->breathHolderValtarget = 1;  // breathing again: the aim wanders
    frames(100);
    EXPECT_NE(c->noisedeltaX, 0);
    EXPECT_GT(std::fabs(c->rotationXtemp - before) + std::fabs(c->rotationYtemp - beforeY), 1e-3f);

    c->Noise = false;
    // Switching the noise off clears its deltas within one frame, unlike holding the breath, which
    // fades the sway gradually.
    frames(1);
    EXPECT_EQ(c->noisedeltaX, 0);
    EXPECT_EQ(c->noisedeltaY, 0);
}

TEST_F(Look, MoveScalesBySquaredLengthAlongTheBodysHeadingOnly) {
    struct Case {
        eng::Vec3 in;
        float speed;
    };
    // Half input gives 0.5 squared, a quarter of full speed, for fine control. Input of length 5
    // is capped at 1, and zero input must give zero rather than a failed normalisation. The raw
    // input is kept in direction.
    for (Case k :
         {Case{{0, 0, 0.5f}, 0.25f}, Case{{0, 0, 1}, 1}, Case{{3, 0, 4}, 1}, Case{{0, 0, 0}, 0}}) {
        c->Move(k.in);
        EXPECT_EQ(c->direction, k.in);
        EXPECT_NEAR(c->motor->inputMoveDirection.magnitude(), k.speed, 1e-5f);
    }
    // Turned 90 degrees right and pitched down: forward input walks along +X, level.
    c->rotationX = c->rotationXtemp = 90;
    c->rotationY = c->rotationYtemp = -40;
    // The frame puts the new angles on the body before Move turns the input by its heading. If the
    // pitch were not left out, y would come to about -0.64.
    frames(1);
    c->Move({0, 0, 1});
    eng::Vec3 m = c->motor->inputMoveDirection;
    EXPECT_NEAR(m.x, 1, 1e-4f);
    EXPECT_NEAR(m.y, 0, 1e-4f);
    EXPECT_NEAR(m.z, 0, 1e-4f);
}

TEST_F(Look, CameraRestsThreeTenthsAboveItsPoseAndRollOffsetDecays) {
    c->localCameraRotationOffset = {0, 0, 20};
    frames(200);
    eng::Transform& cam = comp<eng::Camera>("Player/View")->transform();
    // 0.9 is the rest height of 0.6 plus 0.3. The 200 frames give the camera's easing time to
    // arrive.
    EXPECT_NEAR(cam.localPosition().y, 0.9f, 1e-3f);
    EXPECT_NEAR(c->localCameraRotationOffset.z, 0, 1e-3f);
}

TEST_F(Look, HideGunSwitchesTheGunViewCamera) {
    // The argument is the camera's new enabled state: false hides the gun and true shows it.
    c->HideGun(false);
    EXPECT_FALSE(comp<eng::Camera>("Player/View/GunCam")->enabled());
    c->HideGun(true);
    EXPECT_TRUE(comp<eng::Camera>("Player/View/GunCam")->enabled());
}

TEST_F(Look, BoostEasesBackToOne) {
    c->motor->boostMultiplier = 1.7f;
    frames(1);
    // The part above 1 shrinks by the frame time's share of itself. With a frame of 0.02 s, 0.7
    // would lose 0.014 and leave 1.686.
    EXPECT_NEAR(c->motor->boostMultiplier, 1.7f - 0.7f * kDt, 1e-5f);
}

}  // namespace

// The view turns a body under a player standing at a start point's heading: the
// view faces that heading, once (the player's rotation is not added again).
TEST_F(Look, ABodyUnderAPlayerTurnedToAHeadingFacesThatHeading) {
    // The fixture's scene is replaced here, so c no longer belongs to the scene under test. The
    // checks go through object paths instead.
    eng::Engine::get().clearScene(true);
    load(R"({"objects": [
      {"name": "Player", "rotation": [0, 60, 0], "components": [
         {"type": "FPSController", "FPSmain": "Player/Body"}],
       "children": [{"name": "Body", "children": [
         {"name": "View", "position": [0, 0.6, 0], "components": [{"type": "Camera"}]}]}]}]})");
    frames(2);
    eng::Vec3 forward = at("Player/Body/View")->transform().forward();
    EXPECT_NEAR(forward.x, std::sin(60 * 3.14159265f / 180), 1e-3f);
    // This is the check that tells one turn from two: sin 60 and sin 120 are both 0.866, but the
    // cosine is 0.5 for 60 degrees and -0.5 for 120.
    EXPECT_NEAR(forward.z, std::cos(60 * 3.14159265f / 180), 1e-3f);
}
