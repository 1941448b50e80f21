#pragma once
// A gun in the player's hands: the fire cycle (ready, cool-down, bolt, needs
// reload, reloading), the cartridge counts, zoom through a list of field-of-view
// steps, the crosshair, the walking bob and sway of the model, bullets, muzzle
// flash and ejected cases. It drives the look controller for sensitivity, sway,
// recoil kick and roll.
//
// The game's guns are GunMecanim, which runs the fire cycle against the model's
// animation state machine; a plain Gun only aims, zooms and shoots.
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/last_result.hpp"
#include "engine/render/image.hpp"

namespace eng {
class AudioSource;
class Camera;
namespace ui {
class Slider;
}
}  // namespace eng
class FPSController;

class Gun : public eng::Component {
    ENG_COMPONENT(Gun)

    // Fire cycle states.
    static constexpr int kReady = 0;
    static constexpr int kCooldown = 1;
    static constexpr int kBolting = 2;
    static constexpr int kNeedsReload = 3;
    static constexpr int kReloading = 4;

    bool Active = true;
    bool showCrosshair = true;
    eng::TemplateRef Bullets;
    float LifeTimeBullet = 5;
    eng::TemplateRef Shell;
    eng::Ref<eng::Transform> ShellSpawn;
    eng::Ref<eng::Transform> MuzzlePoint;
    eng::TemplateRef MuzzleFX;
    eng::Ref<eng::Camera> NormalCamera;
    float FireRate = 0.2f;
    float KickPower = 10;
    std::vector<float> ZoomFOVLists;
    std::vector<eng::Ref<eng::GameObject>> scopes;
    int IndexZoom = 0;
    eng::Vec2 Offset;  // aim correction, thousandths of a unit
    float CooldownTime = 0.8f;
    float BoltTime = 0.35f;  // normalized bolt time at which the case flies out
    eng::AssetRef<eng::Image> CrosshairImg;
    eng::AssetRef<eng::Image> AimingCrosshair;
    eng::AssetRef<eng::Image> tempCrosshair;
    bool HideGunWhileZooming = true;
    eng::AssetRef<eng::AudioClip> SoundGunFire, SoundBoltEnd, SoundBoltStart, SoundReloadStart,
        SoundReloadEnd;
    float MouseSensitive = 1;
    bool Zooming = false;
    bool SemiAuto = false;
    bool InfinityAmmo = true;
    int BulletNum = 1;
    int Spread = 0;  // thousandths of a unit
    int Clip = 30;
    int ClipSize = 30;
    int AmmoIn = 1;  // the chambered cartridge, raised to the level's starting cartridges
    int AmmoPack = 90;
    float MouseSensitiveZoom = 0.5f;
    // Upgradable stats (the gun shop writes them into the template). The scope
    // sways as authored at a stability of kSteadyAt and less the higher it is;
    // the reload plays at its authored speed at a reload time of kReloadAt and
    // faster the lower it is. 0 leaves both as authored.
    static constexpr float kSteadyAt = 40, kReloadAt = 30;
    int Stability = 0;
    int ReloadTime = 0;
    float swayFactor() const {
        return Stability > 0 ? kSteadyAt / static_cast<float>(Stability) : 1;
    }
    float reloadSpeed() const {
        return ReloadTime > 0 ? kReloadAt / static_cast<float>(ReloadTime) : 1;
    }
    bool boltout = false;
    float timefire = 0;
    int gunState = kReady;
    eng::Ref<eng::AudioSource> audiosource;
    float fovTemp = 60;
    float cooldowntime = 0;
    eng::Quat rotationTemp;
    eng::Vec3 positionTemp;
    std::string IdlePose = "Idle";
    std::string ShootPose = "Shoot";
    std::string ReloadPose = "Reload";
    std::string BoltPose = "Bolt";
    eng::Ref<FPSController> FPSmotor;
    // The player's zoom slider, handed over by the player input every frame:
    // every press puts it back to 0, also one that fires nothing.
    eng::Ref<eng::ui::Slider> zoomSlider;

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onGUI() override;

    virtual void UpdateFixedGun();
    virtual void UpdateGun();
    virtual void ZoomDelta(int plus);
    virtual void Reload();
    virtual void Zoom();
    virtual void ZoomToggle();
    virtual void OffsetAdjust(eng::Vec2 adj);
    virtual void ShootAnimation() {}
    virtual void Shoot();

    void SetActive(bool active);
    void ShowMainCrosshair();
    void ShowAimingCrosshair();
    void ToggleCrosshair() {}
    // The player's view camera is on: the player looks through this gun's scope.
    bool viewCameraOn() const;

  protected:
    // Pieces of the per-frame step shared by every kind of gun.
    void hideGunWhileZoomed();
    void sensitivityAndSway();
    void zoomFieldOfView();
    float zoomShare();
    void followTimeScale();

    void EjectShell();
    void play(const eng::AssetRef<eng::AudioClip>& clip);
    void showCrosshairPicture(const eng::AssetRef<eng::Image>& picture);

  private:
    // The sway step's angle conversions, kept while their angles stay.
    eng::LastResult<eng::Quat, eng::Vec3> restAngles_;
    eng::LastResult<eng::Vec3, eng::Quat> lag_;
    // The ease to the lag's pose: once the gun stands there, the same pose again.
    struct Approach {
        eng::Quat from, to;
        float share;
    };
    eng::LastResult<Approach, eng::Quat> swayEase_;
    eng::LastResult<float, float> zoomShare_;  // by the frame's real time
};
