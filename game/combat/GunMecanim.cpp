/*
 * Moves a gun through cool-down, bolt and reload by comparing its state with the animator's. Each
 * frame UpdateGun takes one step of the cycle: triggers start an animation, and its normalized
 * time decides when cartridges move and the next state begins. Shoot in the base class enters the
 * cycle, and this step brings it back to ready.
 */
#include "game/combat/GunMecanim.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "game/combat/FPSController.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/level/LevelCalls.hpp"

ENG_REGISTER(GunMecanim)

void GunMecanim::describe(eng::TypeBuilder<GunMecanim>& t) {
    t.base<Gun>()
        .field("animator", &GunMecanim::animator)
        .op("UpdateScope", &GunMecanim::UpdateScope);
}

void GunMecanim::start() {
    if (!animator) animator = getComponent<eng::Animator>();
    UpdateScope();
}

void GunMecanim::UpdateScope() {
    for (auto& s : scopes)
        if (s) s->setActive(false);
    // -1 means no scope model. A direct start uses the first one; otherwise the equipped gun's
    // upgrade count is the index, checked against both lists.
    int n = -1;
    if (LevelCalls* calls = LevelCalls::current(); calls && calls->directStart()) {
        n = 0;
    } else if (SingltonClass::Instance) {
        const GameData& data = SingltonClass::Instance->data;
        if (data.equipedGun >= 0 && data.equipedGun < static_cast<int>(data.carData.size()))
            n = data.carData[static_cast<size_t>(data.equipedGun)].ZoomupgradeCount;
    }
    if (n >= 0 && n < static_cast<int>(scopes.size()) && scopes[static_cast<size_t>(n)])
        scopes[static_cast<size_t>(n)]->setActive(true);
}

void GunMecanim::ShootAnimation() {
    if (animator) animator->setTrigger("Shoot");
}

void GunMecanim::UpdateGun() {
    hideGunWhileZoomed();
    // Runs before the sensitivity and field-of-view steps, so a reload that drops the zoom affects
    // both in the same frame.
    if (animator && Active) stepFireCycle(*animator);
    sensitivityAndSway();
    zoomFieldOfView();
    followTimeScale();
}

void GunMecanim::stepFireCycle(eng::Animator& anim) {
    eng::AnimatorStateInfo state = anim.currentStateInfo();
    switch (gunState) {
        case kReady:
            if (AmmoIn > 0) break;
            if (Clip >= 1) {
                anim.setTrigger("Bolt");
                gunState = kBolting;
                play(SoundBoltStart);
                // The cartridge leaves the magazine when the bolt starts but counts as chambered
                // only when it ends, so a shot in between is refused.
                Clip -= 1;
                if (Zooming && FPSmotor) {
                    FPSmotor->localCameraRotationOffset = {0, 0, 20};
                    FPSmotor->stunY = 0.2f;
                }
            } else {
                gunState = kNeedsReload;
            }
            break;
        case kCooldown:
            if (eng::Time::time() >= cooldowntime + CooldownTime) gunState = kReady;
            break;
        case kBolting:
            // The trigger takes time to change the animation, and the previous one's normalized
            // time must not be mistaken for the bolt's.
            if (!state.isName(BoltPose)) break;
            // boltout limits this to one case, since the condition holds for many frames.
            if (state.normalizedTime > BoltTime && !boltout) {
                EjectShell();
                boltout = true;
                if (Zooming && FPSmotor) {
                    FPSmotor->localCameraRotationOffset = {0, 0, -5};
                    FPSmotor->stunY = 0.1f;
                }
            }
            if (state.normalizedTime > 0.9f) {
                gunState = kReady;
                AmmoIn = 1;
                play(SoundBoltEnd);
            }
            break;
        case kNeedsReload:
            if (AmmoPack > 0 || InfinityAmmo) {
                anim.setTrigger("Reload");
                // A ReloadTime of 15 gives 30 / 15 = 2, double speed. The speed belongs to the
                // whole animator, so it is put back to 1 when the reload ends.
                anim.speed = reloadSpeed();
                gunState = kReloading;
                Zooming = false;
                play(SoundReloadStart);
            } else {
                gunState = kReady;
            }
            break;
        case kReloading:
            anim.setTrigger("Reload");
            if (state.isName(ReloadPose) && state.normalizedTime > 0.8f) {
                gunState = kReady;
                anim.speed = 1;
                // The refill replaces the magazine: cartridges left in it are gone.
                if (InfinityAmmo) {
                    Clip = ClipSize;
                } else {
                    // A short pack fills what it can: ClipSize 30 with 12 left gives a magazine of
                    // 12 and an empty pack.
                    int n = std::min(ClipSize, AmmoPack);
                    Clip = n;
                    AmmoPack -= n;
                }
                if (Clip >= 1) {
                    // The trigger was set on every reloading frame; one left pending could start
                    // the animation again.
                    anim.resetTrigger("Reload");
                    play(SoundReloadEnd);
                }
            }
            break;
        default:
            break;
    }
}
