// The gun's fire cycle, cartridge counts, zoom and scope model, driven through
// the engine's frame loop with a state machine whose bolt takes 0.5 s and whose
// reload takes 1 s.
#include <vector>

#include "combat_world.hpp"
#include "engine/core/game_object.hpp"
#include "game/data/SingltonClass.hpp"

namespace {

// One shot as seen at the end of the frame that fired it: the gun's own timefire, and both
// cartridge counts after the shot was taken off.
struct Shot {
    float time;
    int ammoIn, clip;
};

// A shot is recognised by a change of timefire, so two shots within one frame would count as one.
// The states list grows over successive holdFire calls until a test clears it.
class GunCycle : public CombatWorld {
  protected:
    // Holds "Fire1" for `seconds` (or until `maxShots`), noting every shot and
    // every fire-cycle state the gun passes through.
    std::vector<Shot> holdFire(float seconds, size_t maxShots = 1000) {
        std::vector<Shot> shots;
        eng::Input::setButton("Fire1", true);
        // The old value is read before the first frame, so an earlier shot is not counted again.
        float last = gun()->timefire;
        for (int i = 0; i < static_cast<int>(seconds / kDt) && shots.size() < maxShots; ++i) {
            frames(1);
            states.push_back(gun()->gunState);
            if (gun()->timefire != last) {
                last = gun()->timefire;
                shots.push_back({last, gun()->AmmoIn, gun()->Clip});
            }
        }
        // The button is released whether the time ran out or maxShots was reached; otherwise the
        // gun would keep firing in later frames.
        eng::Input::setButton("Fire1", false);
        return shots;
    }
    // Runs frames until the gun is ready again (at most `seconds`).
    void untilReady(float seconds = 5) {
        // Running out of time is not reported here, so callers check the cartridge counts
        // afterwards.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            frames(1);
            if (gun()->gunState == Gun::kReady) return;
        }
    }
    std::vector<int> states;
};

// The 81 shots are 50 given cartridges, 30 from the magazine and one after the reload. Given
// cartridges sit in AmmoIn and fire with just the cool-down between them. Once AmmoIn is empty,
// the bolt has to move one cartridge from Clip before a shot is possible.
TEST_F(GunCycle, FiftyStartingCartridgesThenBoltCycledMagazineThenReload) {
    loadRig();
    frames(1);
    input()->GiveBullets(50);
    std::vector<Shot> shots = holdFire(120, 81);
    ASSERT_EQ(shots.size(), 81u);

    for (size_t i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i].ammoIn, 49 - static_cast<int>(i));
        EXPECT_EQ(shots[i].clip, 30);
        if (i > 0) {
            float gap = shots[i].time - shots[i - 1].time;
            EXPECT_GE(gap, 0.8f - 1e-3f);  // the cool-down, no bolt
            // The gun acts on whole frames, so a gap may run up to two frames over the cool-down;
            // 0.001 covers float rounding.
            EXPECT_LE(gap, 0.8f + 2 * kDt + 1e-3f);
        }
    }
    for (size_t i = 50; i < 80; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i].ammoIn, 0);
        // Shot 50 follows a bolt stroke that lowered Clip from 30 to 29, and shot 79 leaves 29 -
        // 29 = 0.
        EXPECT_EQ(shots[i].clip,
                  29 - static_cast<int>(i - 50));  // the bolt took one from the magazine
        // Nine tenths of the 0.5 s bolt are required, so the gap must exceed 0.8 + 0.45 = 1.25 s.
        EXPECT_GT(shots[i].time - shots[i - 1].time,
                  0.8f + 0.9f * 0.5f - 1e-3f);  // cool-down, then bolt
    }
    // The 80th shot emptied the magazine: an infinite reload refills it, then the bolt chambers
    // one.
    EXPECT_EQ(shots[80].clip, 29);
    EXPECT_GT(shots[80].time - shots[79].time, 0.8f + 0.5f);
    EXPECT_NE(std::find(states.begin(), states.end(), Gun::kReloading), states.end());
}

// In semi-auto the shots come straight out of Clip, 3 to 2 to 1 to 0, with no bolt stroke in
// between. With the cool-down at zero, the 0.2 s fire rate alone spaces them.
TEST_F(GunCycle, SemiAutoFiresAtItsFireRateFromTheMagazine) {
    loadRig(R"("SemiAuto": true, "Clip": 3, "CooldownTime": 0)");
    frames(1);
    std::vector<Shot> shots = holdFire(0.9f, 3);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clip, 2);
    EXPECT_EQ(shots[2].clip, 0);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i].time - shots[i - 1].time, 0.2f - 1e-3f);
        EXPECT_LE(shots[i].time - shots[i - 1].time, 0.2f + 2 * kDt + 1e-3f);
    }
    // holdFire returns right after the frame of the third shot, so the reload must have begun
    // within that frame.
    EXPECT_EQ(gun()->gunState, Gun::kReloading);  // the empty magazine sent it to reload
    untilReady();
    EXPECT_EQ(gun()->Clip, 30);
}

// One given cartridge is enough to reach both states: the shot starts the cool-down, and the empty
// chamber then calls for the bolt.
TEST_F(GunCycle, PressDuringCooldownOrBoltFiresNothingButEndsTheScopeView) {
    loadRig();
    frames(1);
    input()->GiveBullets(1);
    ASSERT_EQ(holdFire(0.3f, 1).size(), 1u);
    ASSERT_EQ(gun()->gunState, Gun::kCooldown);

    auto pressWhileZoomed = [&] {
        slider()->setValue(2);
        // The slider reaches the gun through the input controller, which needs a frame to pass it
        // on.
        frames(1);
        ASSERT_TRUE(gun()->Zooming);
        float fired = gun()->timefire;
        int ammo = gun()->AmmoIn, clip = gun()->Clip;
        // Shoot is called directly, with no button held. The slider drops to 0 inside the call,
        // and Zooming follows a frame later by the same route.
        comp<GunHanddle>("Player")->Shoot();
        EXPECT_EQ(gun()->timefire, fired);
        EXPECT_EQ(gun()->AmmoIn, ammo);
        EXPECT_EQ(gun()->Clip, clip);
        EXPECT_EQ(slider()->value, 0);
        frames(1);
        EXPECT_FALSE(gun()->Zooming);
    };
    pressWhileZoomed();
    // A hundred frames are 2 s, ample for the 0.8 s cool-down to give way to the bolt.
    for (int i = 0; i < 100 && gun()->gunState != Gun::kBolting; ++i) frames(1);
    ASSERT_EQ(gun()->gunState, Gun::kBolting);
    pressWhileZoomed();
}

// A reload takes the smaller of magazine size and reserve: with 30 wanted and 20 left, Clip
// becomes 20 and AmmoPack 0.
TEST_F(GunCycle, FiniteReserveReloadsWhatIsLeftThenRunsDry) {
    loadRig(R"("InfinityAmmo": false, "ClipSize": 30, "AmmoPack": 20)");
    frames(1);
    gun()->Reload();
    untilReady();
    EXPECT_EQ(gun()->Clip, 20);
    EXPECT_EQ(gun()->AmmoPack, 0);

    // Twenty bolt-cycled shots empty it; with no reserve there is no reload.
    states.clear();
    EXPECT_EQ(holdFire(40, 20).size(), 20u);
    // Three seconds outlast a cool-down and a bolt stroke, about 1.3 s, so a further shot or
    // reload would have shown up.
    std::vector<Shot> more = holdFire(3);
    EXPECT_TRUE(more.empty());
    EXPECT_EQ(gun()->Clip, 0);
    EXPECT_EQ(gun()->AmmoPack, 0);
    EXPECT_EQ(std::find(states.begin(), states.end(), Gun::kReloading), states.end());
    EXPECT_TRUE(gun()->gunState == Gun::kReady || gun()->gunState == Gun::kNeedsReload);
}

// The ten cartridges in the magazine are lost: a finite reserve falls from 90 to 60, not to 70. An
// infinite one stays at 90. Both counts drop to 0 as soon as Reload is called, and the refill
// comes when the animation is done.
TEST_F(GunCycle, ReloadThrowsAwayTheCartridgesLeftInTheMagazine) {
    struct Case {
        bool infinite;
        int clipAfter, packAfter;
    };
    for (Case c : {Case{true, 30, 90}, Case{false, 30, 60}}) {
        SCOPED_TRACE(c.infinite);
        loadRig(std::string(R"("AmmoPack": 90, "Clip": 10, "InfinityAmmo": )") +
                (c.infinite ? "true" : "false"));
        frames(1);
        gun()->Reload();
        EXPECT_EQ(gun()->Clip, 0);
        EXPECT_EQ(gun()->AmmoIn, 0);
        untilReady();
        EXPECT_EQ(gun()->Clip, c.clipAfter);
        EXPECT_EQ(gun()->AmmoPack, c.packAfter);
        // Without this the second loadRig would add another Player beside the first.
        eng::Engine::get().clearScene(true);
    }
}

// Because a started reload empties both counts at once, the unchanged 30 and 4 show that the call
// did nothing during the cool-down.
TEST_F(GunCycle, ReloadIsIgnoredUnlessTheGunIsReady) {
    loadRig();
    frames(1);
    input()->GiveBullets(5);
    ASSERT_EQ(holdFire(0.3f, 1).size(), 1u);
    ASSERT_EQ(gun()->gunState, Gun::kCooldown);
    gun()->Reload();
    EXPECT_EQ(gun()->Clip, 30);
    EXPECT_EQ(gun()->AmmoIn, 4);
    EXPECT_EQ(gun()->gunState, Gun::kCooldown);
}

// Seven cartridges in the scene text are cut to one during the load. That is why the other tests
// hand out cartridges with GiveBullets after loading.
TEST_F(GunCycle, CreationKeepsOnlyTheChamberedCartridge) {
    loadRig(R"("AmmoIn": 7)");
    EXPECT_EQ(gun()->AmmoIn, 1);
}

class GunZoom : public CombatWorld {};

// 22 frames at 60 per second, and the same real time at 30 and 120.
TEST_F(GunZoom, ThirdStepGivesSensitivity016AndClosesTheFieldOfViewInTwentyTwoFrames) {
    struct Case {
        int fps, framesToNinetyPercent;
    };
    // All three cases cover the same 0.367 s: 22/60, 11/30 and 44/120.
    for (Case k : {Case{60, 22}, Case{30, 11}, Case{120, 44}}) {
        SCOPED_TRACE(k.fps);
        eng::Engine::get().clearScene(true);
        loadRig(R"("MouseSensitive": 1)");
        float dt = 1.0f / static_cast<float>(k.fps);
        runFrames(1, dt);
        slider()->setValue(2);
        float start = view()->fieldOfView;
        ASSERT_FLOAT_EQ(start, 60);
        // The gap from 60 to 10 is 50, so ninety percent is closed at 15. The view must still be
        // above that one frame early and at or below it on the last, which pins the easing to a
        // single frame at any of these rates.
        runFrames(k.framesToNinetyPercent - 1, dt);
        EXPECT_EQ(gun()->IndexZoom, 2);
        EXPECT_GT(view()->fieldOfView - 10, 0.1f * (start - 10));
        runFrames(1, dt);
        EXPECT_LE(view()->fieldOfView - 10, 0.1f * (start - 10));
    }
    EXPECT_NEAR(gun()->MouseSensitiveZoom, 0.16f, 1e-6f);
    EXPECT_NEAR(look()->sensitivityXMult, 0.16f, 1e-6f);
    EXPECT_NEAR(look()->sensitivityYMult, 0.16f, 1e-6f);
    EXPECT_TRUE(look()->Noise);
    EXPECT_FALSE(comp<eng::Camera>("Player/View/GunCam")->enabled());  // the model is hidden
    EXPECT_TRUE(at("Canvas/Scope")->activeSelf());                     // the scope overlay is up

    slider()->setValue(0);
    frames(60);
    EXPECT_NEAR(view()->fieldOfView, 60, 0.1f);
    EXPECT_FLOAT_EQ(look()->sensitivityXMult, 1);
    EXPECT_FALSE(look()->Noise);
    EXPECT_TRUE(comp<eng::Camera>("Player/View/GunCam")->enabled());
    EXPECT_FALSE(at("Canvas/Scope")->activeSelf());
}

// No frame runs between the calls, so the input controller cannot overwrite IndexZoom with the
// slider's value.
TEST_F(GunZoom, StepOperationsStayWithinTheList) {
    loadRig();
    frames(1);
    Gun& g = *gun();
    g.ZoomDelta(1);
    g.ZoomDelta(1);
    EXPECT_EQ(g.IndexZoom, 2);
    g.ZoomDelta(-1);
    EXPECT_EQ(g.IndexZoom, 1);
    g.IndexZoom = 0;
    g.ZoomDelta(-1);
    EXPECT_EQ(g.IndexZoom, 0);

    g.ZoomToggle();
    EXPECT_TRUE(g.Zooming);
    EXPECT_EQ(g.IndexZoom, 1);
    g.ZoomToggle();
    EXPECT_EQ(g.IndexZoom, 2);
    g.ZoomToggle();  // past the last step: back to 0, scope down
    EXPECT_FALSE(g.Zooming);
    EXPECT_EQ(g.IndexZoom, 0);
}

TEST_F(GunZoom, ZoomIndexOutsideTheListLeavesTheFieldOfView) {
    loadRig();
    frames(1);
    eng::Engine::get().destroy(*input());  // nothing re-derives zoom from the slider
    // The frame lets the destruction take effect before the zoom fields are set by hand.
    frames(1);
    gun()->Zooming = true;
    // The list has three steps, so index 5 has no entry and the camera must keep its 60.
    gun()->IndexZoom = 5;
    frames(3);
    EXPECT_FLOAT_EQ(view()->fieldOfView, 60);
}

TEST_F(GunZoom, SwitchingGunsResetsZoomAndFieldOfView) {
    loadRig();
    frames(1);
    slider()->setValue(2);
    frames(10);
    ASSERT_LT(view()->fieldOfView, 40);
    // The slider is put back but no frame follows, so the jump to 60 has to come from SwitchGun
    // itself and not from easing.
    slider()->setValue(0);
    comp<GunHanddle>("Player")->SwitchGun();  // the only gun again
    EXPECT_FLOAT_EQ(view()->fieldOfView, 60);
    EXPECT_EQ(gun()->IndexZoom, 0);
    EXPECT_TRUE(gun()->Active);
    EXPECT_TRUE(gun()->gameObject().activeSelf());
}

class GunScope : public CombatWorld {
  protected:
    // Call this before loadRig, so the progress data exists when the gun starts. The upgrade count
    // is written to entry 2 because that is the gun set as equipped.
    void progress(int zoomUpgrades) {
        load(R"({"objects": [{"name": "Progress", "components": [{"type": "SingltonClass"}]}]})");
        ASSERT_TRUE(SingltonClass::Instance);
        GameData& d = SingltonClass::Instance->data;
        d.equipedGun = 2;
        d.carData[2].ZoomupgradeCount = zoomUpgrades;
    }
};

TEST_F(GunScope, ScopeModelFollowsTheEquippedGunsZoomUpgrades) {
    struct Case {
        int upgrades;
        bool s0, s1;
    };
    // The upgrade count picks the entry in the gun's scopes list. There are two, so a count of 4
    // matches neither and both stay hidden.
    for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{4, false, false}}) {
        SCOPED_TRACE(c.upgrades);
        progress(c.upgrades);
        loadRig();
        frames(1);
        EXPECT_EQ(at("Player/View/Holder/Gun/S0")->activeSelf(), c.s0);
        EXPECT_EQ(at("Player/View/Holder/Gun/S1")->activeSelf(), c.s1);
        eng::Engine::get().clearScene(true);
    }
}

}  // namespace

// The upgrade tracks the shop writes into the gun: a shorter reload time plays
// the reload faster, a higher stability steadies the scope sway.
TEST_F(GunCycle, ReloadTimeAndStabilityUpgradesAreFelt) {
    // Measures a reload in whole frames. The limit of 600 frames, or 12 s, keeps a gun that never
    // gets ready from hanging the test.
    auto reloadSeconds = [&](int reloadTime) {
        loadRig(R"("Clip": 10, "ReloadTime": )" + std::to_string(reloadTime));
        frames(1);
        gun()->Reload();
        int n = 0;
        while (gun()->gunState != Gun::kReady && n < 600) {
            frames(1);
            ++n;
        }
        eng::Engine::get().clearScene(true);
        return n * kDt;
    };
    // A ReloadTime of 0 and one of 30 both play at the authored length. 15 is half of 30, and the
    // limit of 0.65 leaves room above half for whole frames.
    float authored = reloadSeconds(0);
    EXPECT_NEAR(reloadSeconds(30), authored, 2 * kDt);
    EXPECT_LT(reloadSeconds(15), authored * 0.65f);

    loadRig(R"("Stability": 80)");
    frames(2);
    EXPECT_FLOAT_EQ(gun()->FPSmotor->swayMult, 0.5f);
}
