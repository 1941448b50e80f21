// The input controller's per-frame steps: zoom from the slider, fire, the
// out-of-ammunition panel, the aiming crosshair, breath and boost, and the
// first-touch event.
#include "combat_world.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/character_motor.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/combat/SwipeChecker.hpp"
#include "game/level/GamePlay.hpp"

namespace {

// Adds nothing to the shared world, so each test builds its own rig with loadRig, passing extra
// objects when it needs them, and then steps the frames by hand.
class PlayerInput : public CombatWorld {};

// The step is the whole part of the slider value, while zooming only asks whether the value is
// above zero: 1.3 gives step 1, and 0.5 gives step 0 with the scope still up. A step of 0
// therefore does not mean the scope is down.
TEST_F(PlayerInput, SliderValueDecidesZoomStepAndZoomingEveryFrame) {
    struct Case {
        float value;
        int step;
        bool zooming;
    };
    loadRig();
    frames(1);
    for (Case c : {Case{1.3f, 1, true}, Case{0.5f, 0, true}, Case{0, 0, false}, Case{2, 2, true}}) {
        SCOPED_TRACE(c.value);
        slider()->setValue(c.value);
        gun()->Zoom();  // the gun's own zoom operations last one frame at most
        frames(1);
        EXPECT_EQ(gun()->IndexZoom, c.step);
        EXPECT_EQ(gun()->Zooming, c.zooming);
    }
}

TEST_F(PlayerInput, SliderRangeFollowsTheGunsZoomSteps) {
    loadRig();
    frames(1);
    // The rig's gun has 2 as its highest zoom step, which is also the largest value the other
    // tests give the slider.
    EXPECT_FLOAT_EQ(slider()->maxValue, 2);
}

// A frame lasts 0.02 s here, so 100 frames make two seconds. The trigger stays held throughout, so
// the gun's cool-down alone spaces the shots, and each frame must put the slider back to zero.
TEST_F(PlayerInput, HoldingFireShootsAtTheGunsPaceAndKeepsTheScopeDown) {
    loadRig();
    frames(1);
    input()->GiveBullets(50);
    slider()->setValue(2);
    frames(1);
    ASSERT_TRUE(gun()->Zooming);
    eng::Input::setButton("Fire1", true);
    int shots = 0;
    float last = gun()->timefire;
    for (int i = 0; i < 100; ++i) {             // two seconds
        // Frame 50 is 1.0 s in, between the shots at 0.8 s and 1.6 s, so the slider has to be
        // forced down by the held trigger and not by a shot going off.
        if (i == 50) slider()->setValue(1.3f);  // the player pulls the slider mid-cool-down
        frames(1);
        EXPECT_EQ(slider()->value, 0) << "frame " << i;
        // Frames 0 and 50 begin with the slider raised, so the gun's zoom state is left unchecked
        // there; from the following frame on it must be down.
        if (i != 0 && i != 50) {
            EXPECT_FALSE(gun()->Zooming) << "frame " << i;
        }
        // A change of timefire marks a shot. The starting value is read before the loop, so the
        // shot in frame 0 is counted too.
        if (gun()->timefire != last) ++shots, last = gun()->timefire;
    }
    EXPECT_EQ(shots, 3);  // at 0, 0.8 and 1.6 s
    // Cross-checks the count from the magazine side: 50 - 3 = 47.
    EXPECT_EQ(gun()->AmmoIn, 47);
}

TEST_F(PlayerInput, FireKeyAndCounterText) {
    loadRig();
    load(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
              {"name": "Ammo", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})");
    input()->ammoText = comp<eng::ui::Text>("Hud/Ammo");
    frames(15);
    input()->GiveBullets(3);
    // No frame runs between GiveBullets and this check, so the call itself has to refresh the
    // text.
    EXPECT_EQ(input()->ammoText->text, "3 + 30");
    eng::Input::injectKey(eng::Key::LeftControl, true);
    frames(1);
    eng::Input::injectKey(eng::Key::LeftControl, false);
    frames(1);
    EXPECT_EQ(gun()->AmmoIn, 2);
    EXPECT_EQ(input()->ammoText->text, "2 + 30");
    // With endless ammunition off, the text gains a third number, the 90 expected below.
    gun()->InfinityAmmo = false;
    gun()->Clip = 4;  // the gun's own step changed the counts: shown the same frame
    frames(1);
    EXPECT_EQ(input()->ammoText->text, "2 + 4 / 90");
}

// The pause dialog is a modal overlay: the fire key, reload and aim do nothing behind it.
TEST_F(PlayerInput, KeysAndAimDoNothingBehindADialog) {
    // Added only when none is current, so that a UI system already in the engine is not doubled.
    if (!eng::UiSystem::current()) eng::Engine::get().addSystem(std::make_unique<eng::UiSystem>());
    // The second argument is spliced into the rig's object list, which is why it starts with a
    // comma.
    loadRig("", R"(, {"name": "Dialog", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pause", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Overlay"}]}]})");
    frames(15);
    input()->GiveBullets(3);
    eng::Input::injectKey(eng::Key::LeftControl, true);
    eng::Input::injectKey(eng::Key::R, true);
    eng::Input::setAxis("Mouse X", 2);
    frames(1);
    eng::Input::injectKey(eng::Key::LeftControl, false);
    eng::Input::injectKey(eng::Key::R, false);
    eng::Input::clearAxis("Mouse X");
    // The extra frames after the release would expose a shot, reload or turn that was merely
    // delayed by the dialog.
    frames(5);
    EXPECT_EQ(gun()->AmmoIn, 3);
    EXPECT_EQ(gun()->Clip, 30);
    EXPECT_FLOAT_EQ(look()->rotationXtemp, 0);

    // Shows that the dialog was what blocked the key; without this half, a rig that could not fire
    // at all would pass.
    at("Dialog/Pause")->setActive(false);  // resumed: the same key fires
    eng::Input::injectKey(eng::Key::LeftControl, true);
    frames(1);
    eng::Input::injectKey(eng::Key::LeftControl, false);
    frames(1);
    EXPECT_EQ(gun()->AmmoIn, 2);
}

class AmmoEndedPanel : public CombatWorld {
  protected:
    // The time scale is set after the first frame so that the level's opening pause cannot
    // overwrite it. The panel starts inactive, so seeing it active later means that the game
    // raised it.
    void SetUp() override {
        CombatWorld::SetUp();
        load(
            R"({"objects": [{"name": "Level", "components": [{"type": "GamePlay", "AmmoEnded": "Panel"}]},
                             {"name": "Panel", "active": false}]})");
        loadRig();
        frames(1);
        eng::Time::setTimeScale(1);  // the level opens paused on its briefing
        frames(15);
    }
    // Ends with a frame in which the button is up, so that a following call counts as a new press.
    void press(int frameCount = 1) {
        eng::Input::setButton("Fire1", true);
        frames(frameCount);
        eng::Input::setButton("Fire1", false);
        frames(1);
    }
    bool panel() { return at("Panel")->activeSelf(); }
};

// The panel tells the truth: not while the bolt can still chamber from the
// magazine, only when nothing is left to fire or load, and gone once there is.
TEST_F(AmmoEndedPanel, ShownOnlyWhileNothingIsLeftToFireOrLoad) {
    // The only chambered round is fired, leaving 0 in AmmoIn but 30 in Clip, so the panel must
    // stay hidden.
    input()->GiveBullets(1);
    press();
    EXPECT_EQ(gun()->AmmoIn, 0);
    EXPECT_EQ(gun()->Clip, 30);
    EXPECT_FALSE(panel());
    EXPECT_TRUE(GamePlay::instance->FirstFire);

    gun()->InfinityAmmo = false;
    // All three counts have to be zero for the panel; below, five cartridges in AmmoPack alone are
    // enough to take it away.
    gun()->AmmoIn = gun()->Clip = gun()->AmmoPack = 0;
    frames(1);
    EXPECT_TRUE(panel());
    gun()->AmmoPack = 5;  // cartridges picked up: the reload can run
    frames(1);
    EXPECT_FALSE(panel());
}

class AimingCrosshair : public CombatWorld {
  protected:
    // Wolf stands at 20 and Rock behind it at 40. Rock starts inactive, so hiding Wolf leaves the
    // ray with nothing to hit until a test turns Rock on.
    void SetUp() override {
        CombatWorld::SetUp();
        // The player's own capsule is kept off the aiming ray.
        loadRig("", R"(,
          {"name": "Wolf", "tag": "Enemy", "position": [0, 0.6, 20], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
          {"name": "Rock", "position": [0, 0.6, 40], "active": false, "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]})");
        at("Player")->layer = eng::Physics::kIgnoreRaycastLayer;
        normal = picture(8, 8);
        aiming = picture(12, 12);
        gun()->CrosshairImg.set(normal);
        gun()->tempCrosshair.set(normal);
        gun()->AimingCrosshair.set(aiming);
    }
    // Compared by pointer in the tests, so what the pictures contain does not matter.
    std::shared_ptr<eng::Image> normal, aiming;
};

// Covers three cases: an enemy under the ray sets the aiming picture, an empty ray changes
// nothing, and a hit on something else brings the normal picture back. The picture changes on a
// hit, not on the loss of one.
TEST_F(AimingCrosshair, EnemyInViewShowsItAndOpenSkyKeepsIt) {
    frames(2);
    EXPECT_EQ(gun()->CrosshairImg.get(), aiming.get());
    at("Wolf")->setActive(false);  // nothing under the crosshair now
    frames(3);
    EXPECT_EQ(gun()->CrosshairImg.get(), aiming.get());
    at("Rock")->setActive(true);  // something that is not an enemy
    frames(2);
    EXPECT_EQ(gun()->CrosshairImg.get(), normal.get());
}

// Wolf is still in view, so the frame does reach the point where the missing picture would be put
// up.
TEST_F(AimingCrosshair, GunWithoutAnAimingPictureKeepsItsCrosshairAndItsControls) {
    gun()->AimingCrosshair.set(nullptr);
    frames(15);
    input()->GiveBullets(5);
    eng::Input::setButton("Fire1", true);
    frames(1);
    EXPECT_EQ(gun()->CrosshairImg.get(), normal.get());
    EXPECT_EQ(gun()->AmmoIn, 4);  // the rest of the frame's input still ran
}

// Breath target and boost share one key; the target goes to 0 within a frame of the press and back
// to 1 within a frame of the release.
TEST_F(PlayerInput, LeftShiftHoldsBreathAndBoostsWhileHeld) {
    loadRig();
    frames(1);
    eng::Input::injectKey(eng::Key::LeftShift, true);
    frames(1);
    EXPECT_EQ(look()->breathHolderValtarget, 0);
    EXPECT_GT(look()->motor->boostMultiplier, 1.6f);  // 1.7, easing back toward 1
    eng::Input::injectKey(eng::Key::LeftShift, false);
    frames(1);
    EXPECT_EQ(look()->breathHolderValtarget, 1);
}

TEST_F(PlayerInput, AimOffsetKeysMoveTheOffsetInThousandthsAndShowIt) {
    loadRig();
    load(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
              {"name": "Offset", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]}]}]})");
    input()->offsetText = comp<eng::ui::Text>("Hud/Offset");
    frames(1);
    // The scene starts the text as "?", so an empty string proves that the controller wrote it for
    // a zero offset.
    EXPECT_EQ(input()->offsetText->text, "");  // nothing dialled in
    // Each key is released for a frame before the next, so the repeated Z counts as two presses. Z
    // lowers y by one and V raises x by one, giving (1, -2).
    for (eng::Key k : {eng::Key::Z, eng::Key::Z, eng::Key::V}) {
        eng::Input::injectKey(k, true);
        frames(1);
        eng::Input::injectKey(k, false);
        frames(1);
    }
    EXPECT_EQ(gun()->Offset, (eng::Vec2{1, -2}));
    EXPECT_EQ(input()->offsetText->text, "1, -2");
}

// No frames run between the calls and the checks, so the toggle must switch both objects itself,
// without waiting for an update.
TEST_F(PlayerInput, ZoomButtonShowsTheSliderAndOverlayWithTheScope) {
    loadRig();
    frames(1);
    input()->ToggleZoomBtn();
    EXPECT_TRUE(at("Canvas/Zoom")->activeSelf());
    EXPECT_TRUE(at("Canvas/Scope")->activeSelf());
    input()->ToggleZoomBtn();
    EXPECT_FALSE(at("Canvas/Zoom")->activeSelf());
    EXPECT_FALSE(at("Canvas/Scope")->activeSelf());
}

// Hides the scope overlay from a routine, after the frame's updates, as the
// first-play shoot hint does.
class OverlayHider : public eng::Component {
    ENG_COMPONENT(OverlayHider)
    eng::Ref<eng::GameObject> overlay;
    void start() override { startRoutine(hide()); }
    eng::Routine hide() {
        // About five frames at 0.02 s. The overlay is first used after this wait, so the test can
        // assign it after adding the component.
        co_await eng::WaitForSeconds{0.1f};
        overlay->setActive(false);
    }
};
ENG_REGISTER(OverlayHider)
void OverlayHider::describe(eng::TypeBuilder<OverlayHider>&) {}

TEST_F(PlayerInput, ScopeOverlayFollowsTheGunButKeepsWhatARoutineDidAfterTheUpdates) {
    loadRig();
    frames(1);
    slider()->setValue(2);
    frames(1);
    ASSERT_TRUE(at("Canvas/Scope")->activeSelf());  // up in the frame the gun zooms
    at("Canvas")->addComponent<OverlayHider>()->overlay = at("Canvas/Scope");
    int n = 0;
    // Stops at the first frame that ends with the overlay down. Thirty frames are 0.6 s, far
    // beyond the 0.1 s wait, so reaching the limit means the hiding was never visible at the end
    // of a frame.
    for (; n < 30 && at("Canvas/Scope")->activeSelf(); ++n) frames(1);
    ASSERT_LT(n, 30) << "the routine's hiding was undone in its own frame";
    // The gun is still zoomed, so it was the routine that hid the overlay, not the scope coming
    // down.
    EXPECT_TRUE(gun()->Zooming);
    frames(1);
    EXPECT_TRUE(at("Canvas/Scope")->activeSelf());  // the next frame follows the gun again
}

class FirstTouch : public CombatWorld {};

// The event can only switch Hint on, so the test hides it again by hand; a second firing, by mouse
// or by finger, would show up as Hint being active.
TEST_F(FirstTouch, FiresTheSwipeEventOnce) {
    load(R"({"objects": [
      {"name": "Hint", "active": false},
      {"name": "Swipe", "components": [{"type": "SwipeChecker",
         "onSwipeEvent": [{"target": "Hint", "op": "SetActive", "arg": true}]}]}]})");
    // Idle frames must not raise the event.
    frames(2);
    EXPECT_FALSE(at("Hint")->activeSelf());
    auto click = [] {
        eng::Input::injectMouseButton(0, true);
        frames(1);
        eng::Input::injectMouseButton(0, false);
        frames(1);
    };
    click();
    EXPECT_TRUE(at("Hint")->activeSelf());
    at("Hint")->setActive(false);
    click();
    eng::Input::injectTouch(1, eng::TouchPhase::Began, {100, 100});
    frames(1);
    EXPECT_FALSE(at("Hint")->activeSelf());
}

TEST_F(FirstTouch, AFingerCountsOnADesktopTouchScreen) {
    load(R"({"objects": [
      {"name": "Hint", "active": false},
      {"name": "Swipe", "components": [{"type": "SwipeChecker",
         "onSwipeEvent": [{"target": "Hint", "op": "SetActive", "arg": true}]}]}]})");
    // No mouse button is injected here, so the finger alone must raise the event, in the frame it
    // lands.
    eng::Input::injectTouch(3, eng::TouchPhase::Began, {50, 60});
    frames(1);
    EXPECT_TRUE(at("Hint")->activeSelf());
}

}  // namespace
