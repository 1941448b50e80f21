// The bullet-time action camera: preset choice, the slow-motion easing and the
// physics step, take-over and restore of the other cameras and the head-up
// display, the wall test, the passed-target check, skipping, and leaving the
// scene in slow motion.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/camera.hpp"
#include "game/combat/AP_FastHit.hpp"
#include "game/combat/AP_SlowHitPreset.hpp"
#include "game/combat/AS_ActionCamera.hpp"
#include "game/combat/AS_SniperKit.hpp"
#include "game/combat/AS_rotation.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/level/GamePlay.hpp"
#include "tests/support/scene_test.hpp"

namespace {

// A level view camera with its listener, a second camera that starts off, the
// head-up canvas, the action camera with three presets, a target and a wall.
constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "tag": "Player", "components": [{"type": "DamageManager"}],
   "children": [{"name": "View", "components": [{"type": "Camera"}, {"type": "AudioListener"}]}]},
  {"name": "Spare", "components": [{"type": "Camera", "enabled": false}]},
  {"name": "Hud", "layer": 5, "components": [{"type": "Camera"}]},
  {"name": "Canvas"},
  {"name": "Level", "components": [{"type": "GamePlay", "player": "Player", "mainCanvas": "Canvas"}]},
  {"name": "ActionCamera", "position": [0, 2, -10],
   "components": [{"type": "Camera", "enabled": false, "fieldOfView": 50}, {"type": "AudioListener", "enabled": false},
     {"type": "AS_ActionCamera", "RandomIndex": false, "PresetIndex": 2,
      "ActionPresets": ["ActionCamera:AP_FastHit", "ActionCamera:AP_Slowmotion", "ActionCamera:AP_SlowHitPreset"]},
     {"type": "AP_FastHit"}, {"type": "AP_Slowmotion"}, {"type": "AP_SlowHitPreset"}]},
  {"name": "Bullet", "position": [0, 2, 0]},
  {"name": "Target", "tag": "Enemy", "position": [0, 2, 40]},
  {"name": "Wall", "position": [0, 2, 20], "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]}]})";

// The tests share one engine, so SetUp clears whatever the last one left before it loads the scene
// again. kDt serves both as the frame length and as the unscaled physics step, which is why the
// tests expect a step of kDt times the time scale. The cam pointer is raw and dies with the scene:
// don't use it after clearScene.
class ActionCamera : public SceneTest {
  protected:
    static constexpr float kDt = 0.02f;
    void SetUp() override {
        // The engine outlives a single test, so the input system is added just the first time.
        if (!eng::Engine::get().system<eng::InputSystem>())
            eng::Engine::get().addSystem(std::make_unique<eng::InputSystem>());
        eng::Engine::get().clearScene(true);
        eng::Input::reset();
        eng::Time::setTimeScale(1);
        eng::Time::setFixedDeltaTime(kDt);
        eng::Random::seed(3);
        load(kScene);
        // One frame runs before the lookups so that the components have started before a test
        // touches them.
        frames(1);
        cam = comp<AS_ActionCamera>("ActionCamera");
        // Pause state and time scale are set after that first frame, so a test starts unpaused at
        // scale 1 whatever the frame did to them.
        comp<GamePlay>("Level")->IsPause = false;
        eng::Time::setTimeScale(1);
    }
    void TearDown() override {
        // The scene goes first: the camera touches the time scale when it is destroyed, and the
        // resets below must have the last word.
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        eng::Time::setFixedDeltaTime(kDt);
    }
    static void frames(int n) { runFrames(n, kDt); }
    static bool on(const char* path) { return comp<eng::Camera>(path)->enabled(); }
    AS_ActionCamera* cam = nullptr;
};

}  // namespace

// The scene sets PresetIndex to 2, the last of three presets, so ten calls in a row give the same
// AP_SlowHitPreset. An index of 5 or -1 falls outside 0 to 2 and the choice becomes random: sixty
// draws from the seeded generator must turn up all three. With no presets the result is null,
// which callers have to expect.
TEST_F(ActionCamera, PresetIndexChoosesUnlessItIsOutOfRange) {
    ASSERT_EQ(AS_SniperKit::ActionCam.get(), cam);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cam->GetPresets(), comp<AP_SlowHitPreset>("ActionCamera"));
    for (int index : {5, -1}) {
        cam->PresetIndex = index;
        std::set<AS_ActionPreset*> seen;
        for (int i = 0; i < 60; ++i) seen.insert(cam->GetPresets());
        EXPECT_EQ(seen.size(), 3u);
    }
    cam->ActionPresets.clear();
    EXPECT_EQ(cam->GetPresets(), nullptr);
}

// SlowmotionNow jumps to the slow scale, holds it, then halves the distance to 1 on each frame.
// Slowmotion halves its way down as well. The hold runs in real time: 1.6 s at 0.02 s a frame is
// 80 frames, although the game itself moves at a tenth of its speed.
TEST_F(ActionCamera, SlowMotionEasesByHalvesAndScalesThePhysicsStep) {
    cam->SlowmotionNow(0.1f, 1.6f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.1f);
    EXPECT_NEAR(eng::Time::fixedDeltaTime(), kDt * 0.1f, 1e-6);
    // 1.6 real seconds at the slow scale, then easing back.
    frames(78);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.1f);
    EXPECT_FLOAT_EQ(cam->timeScaleTarget, 0.1f);
    // The target should return to 1 around frame 80. Up to three frames are allowed because summed
    // float times may cross 1.6 s a frame early or late.
    for (int i = 0; i < 3 && cam->timeScaleTarget != 1; ++i) frames(1);
    EXPECT_EQ(cam->timeScaleTarget, 1);
    // On the frame that resets the target the scale still reads 0.1, so the easing starts one
    // frame later.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.1f);
    // From 0.1 towards 1: (0.1 + 1) / 2 = 0.55, then (0.55 + 1) / 2 = 0.775, then 0.8875.
    float expected[] = {0.55f, 0.775f, 0.8875f};
    for (float e : expected) {
        frames(1);
        EXPECT_NEAR(eng::Time::timeScale(), e, 1e-4);
        EXPECT_NEAR(eng::Time::fixedDeltaTime(), kDt * e, 1e-5);
    }
    frames(20);
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(cam->timeSetByASK);

    // After n frames the scale is 0.015 + 0.985 / 2^n. That gives 0.5075 and 0.26125 for the first
    // two, about 0.0227 for the seventh and 0.0188 for the eighth, so 0.02 is crossed exactly
    // there.
    cam->Slowmotion(0.015f, 10);
    frames(1);
    EXPECT_NEAR(eng::Time::timeScale(), 0.5075f, 1e-4);
    frames(1);
    EXPECT_NEAR(eng::Time::timeScale(), 0.26125f, 1e-4);
    frames(5);
    EXPECT_GT(eng::Time::timeScale(), 0.02f);  // the seventh frame
    frames(1);
    EXPECT_LT(eng::Time::timeScale(), 0.02f);
}

// With HaveAnotherTimeSytem set, the camera leaves a foreign scale of 0.5 alone instead of easing
// it to 1. Its own slow motion still works: 0.2 s is ten frames, and the other twenty are for
// easing back. It returns to 1, not to the 0.5 found before.
TEST_F(ActionCamera, WithAnotherOwnerOfTimeOnlyItsOwnSlowMotionTouchesTheScale) {
    cam->HaveAnotherTimeSytem = true;
    eng::Time::setTimeScale(0.5f);  // someone else's
    frames(5);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
    cam->SlowmotionNow(0.1f, 0.2f);
    frames(30);
    EXPECT_EQ(eng::Time::timeScale(), 1);  // eased back before letting go
    EXPECT_FALSE(cam->timeSetByASK);
    // Once timeSetByASK is false the camera must not write the scale again, so a zero set from
    // outside has to stay.
    eng::Time::setTimeScale(0);
    frames(5);
    EXPECT_EQ(eng::Time::timeScale(), 0);
}

// The slow motion is requested before the pause and is still running during it, yet the scale must
// stay 0. The physics step keeps its full length here instead of being multiplied by that zero.
TEST_F(ActionCamera, APauseOwnsTheTimeScale) {
    cam->Slowmotion(0.1f, 5);
    comp<GamePlay>("Level")->IsPause = true;
    eng::Time::setTimeScale(0);
    frames(5);
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), kDt);
}

// Ten seconds of slow motion cannot run out in two frames, so the restore has to come from the
// camera's destruction. Easing could not do it either: one halving from 0.02 would reach 0.51,
// while the test wants exactly 1 after a single frame. The ActionCam reference must read null once
// the camera is gone.
TEST_F(ActionCamera, LeavingTheSceneInSlowMotionRestoresNormalTime) {
    cam->SlowmotionNow(0.02f, 10);
    frames(2);
    ASSERT_LT(eng::Time::timeScale(), 0.1f);
    eng::Engine::get().clearScene(true);
    frames(1);
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), kDt);
    EXPECT_EQ(AS_SniperKit::ActionCam.get(), nullptr);
}

// ActionBullet(1) lasts one second, or 50 frames: after 10 the action still runs, after 55 it is
// over. The set of cameras changes in between, so a restore that went by position in a list would
// hit the wrong one. Corpse arrives during the action, was not switched off by it, and must stay
// on.
TEST_F(ActionCamera, TheTakeOverRestoresEachCameraItSwitchedOffByReference) {
    cam->ActionBullet(1);
    EXPECT_TRUE(cam->InAction);
    EXPECT_TRUE(on("ActionCamera"));
    EXPECT_FALSE(on("Player/View"));
    EXPECT_TRUE(on("Hud"));  // the interface layer keeps its camera
    EXPECT_FALSE(at("Canvas")->activeSelf());
    // Cameras come and go during the action.
    eng::Engine::get().destroy(*at("Spare"));
    load(R"({"objects": [{"name": "Corpse", "components": [{"type": "Camera"}]}]})");
    frames(10);
    EXPECT_TRUE(cam->InAction);  // for the whole window
    EXPECT_FALSE(on("Player/View"));
    frames(45);
    EXPECT_FALSE(cam->InAction);
    EXPECT_TRUE(on("Player/View"));
    EXPECT_TRUE(comp<eng::AudioListener>("Player/View")->enabled());
    EXPECT_FALSE(on("ActionCamera"));
    EXPECT_TRUE(on("Corpse"));
    EXPECT_TRUE(at("Canvas")->activeSelf());

    // A player who died meanwhile gets the view but not the controls.
    cam->ActionBullet(1);
    // Setting hp directly skips the damage path, so the end of the action has to look at the
    // health itself. The canvas holds the controls and stays hidden for a dead player.
    comp<DamageManager>("Player")->hp = 0;
    frames(60);
    EXPECT_TRUE(on("Player/View"));
    EXPECT_FALSE(at("Canvas")->activeSelf());
}

// TargetDetected starts the action and the slow motion before any hit. If the bullet is then
// destroyed without a TargetHited call, OnBulletDestroy gives the cameras back within the call,
// while the time scale still gets some frames to recover.
TEST_F(ActionCamera, ABulletSpentWithoutAHitClearsAtOnce) {
    auto* preset = comp<AP_SlowHitPreset>("ActionCamera");
    preset->Shoot(*at("Bullet"));
    preset->TargetDetected(*at("Bullet"), *at("Target"), eng::Vec3(0, 2, 40));
    EXPECT_TRUE(cam->InAction);
    EXPECT_LT(eng::Time::timeScale(), 0.1f);
    preset->OnBulletDestroy();
    EXPECT_FALSE(cam->InAction);
    EXPECT_TRUE(on("Player/View"));
    // A gap of 0.9 halved twelve times is still about 0.0002, so the exact compare below needs the
    // scale to land on 1, not just approach it.
    frames(12);
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

// The target stands at z = 40. At z = 30 the bullet is still short of it and the action goes on;
// at z = 45 it is past, and the next frame ends the action. Here the time scale is back at 1 in
// that same frame, with no easing.
TEST_F(ActionCamera, TheBulletFlyingPastItsTargetEndsTheAction) {
    auto* preset = comp<AP_SlowHitPreset>("ActionCamera");
    preset->Shoot(*at("Bullet"));
    preset->TargetDetected(*at("Bullet"), *at("Target"), eng::Vec3(0, 2, 40));
    at("Bullet")->transform().setPosition({0, 2, 30});
    frames(1);
    EXPECT_TRUE(cam->InAction);
    at("Bullet")->transform().setPosition({0, 2, 45});
    frames(1);
    EXPECT_FALSE(cam->InAction);
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

// The wall is 1 thick and centred at z = 20, so its faces lie at 19.5 and 20.5. Seen from the
// look-at point at z = 40, the near face is 20.5 and the free length is 40 - 20.5 = 19.5. The
// camera must end up at that face. On layer 11 the same box does not count as a wall.
TEST_F(ActionCamera, AWallBetweenTheLookAtPointAndTheCameraShortensTheDistance) {
    struct Case {
        int layer;
        bool wall;
    } cases[] = {{0, true}, {11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        at("Wall")->layer = c.layer;
        cam->ActionBullet(5);
        cam->SetLookAtPosition({0, 2, 40});
        cam->transform().setPosition({0, 2, 0});
        cam->SetPosition({0, 2, 0}, false);
        frames(1);
        EXPECT_EQ(cam->onWallCollision, c.wall);
        if (c.wall) {
            EXPECT_NEAR(cam->lengthCast, 19.5f, 0.05f);
            // The camera gets one more frame to move to the shortened distance before its position
            // is read.
            frames(1);
            EXPECT_NEAR(cam->transform().position().z, 20.5f, 0.1f);
        }
        // Ending the action here lets the next case begin from a fresh take-over.
        cam->ClearTarget();
    }
}

// The window is stretched to ten seconds, so an end after three frames can come from the tap
// alone.
TEST_F(ActionCamera, ATapSkipsTheAction) {
    comp<AP_FastHit>("ActionCamera")->TargetHited(*at("Bullet"), *at("Target"), {0, 2, 40});
    cam->ActionBullet(10);
    frames(2);
    ASSERT_TRUE(cam->InAction);
    eng::Input::injectMouseButton(0, true);
    frames(1);
    eng::Input::injectMouseButton(0, false);
    EXPECT_FALSE(cam->InAction);
    EXPECT_TRUE(on("Player/View"));
    EXPECT_EQ(eng::Time::timeScale(), 1);
    // Further frames show that no leftover slow motion from the hit takes hold again after the
    // skip.
    frames(3);
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

// The zero limit is applied before the subtraction, not after it: 0.5 - 1 leaves -0.5, and the
// following call turns that into 0. Code that reads Speed.x in between has to cope with a negative
// value. The y component is left alone.
TEST(AS_rotation, DecreaseSpeedXStopsAtZeroOnTheNextCall) {
    AS_rotation r;
    r.Speed = {0.5f, 3, 0};
    r.DecreaseSpeedX(1);
    EXPECT_FLOAT_EQ(r.Speed.x, -0.5f);
    r.DecreaseSpeedX(1);
    EXPECT_FLOAT_EQ(r.Speed.x, 0);
    EXPECT_FLOAT_EQ(r.Speed.y, 3);
}
