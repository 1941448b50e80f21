/*
 * Runs one gun: its zoom, shots, model sway and crosshair. Each frame an active gun passes its
 * sensitivity and sway to the look controller and eases the camera's field of view, while the
 * fixed step moves the model around the rest pose that awake recorded. Shoot and Reload act only
 * in the kReady state; they empty the counts and move gunState on to kCooldown or kNeedsReload.
 * Zooming and IndexZoom are the shared state that links the zoom methods, the sensitivity, the
 * hidden gun model and the crosshair.
 */
#include "game/combat/Gun.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/ui/slider.hpp"
#include "game/combat/FPSController.hpp"

ENG_REGISTER(Gun)

void Gun::describe(eng::TypeBuilder<Gun>& t) {
    t.field("Active", &Gun::Active)
        .field("showCrosshair", &Gun::showCrosshair)
        .field("Bullets", &Gun::Bullets)
        .field("LifeTimeBullet", &Gun::LifeTimeBullet)
        .field("Shell", &Gun::Shell)
        .field("ShellSpawn", &Gun::ShellSpawn)
        .field("MuzzlePoint", &Gun::MuzzlePoint)
        .field("MuzzleFX", &Gun::MuzzleFX)
        .field("NormalCamera", &Gun::NormalCamera)
        .field("FireRate", &Gun::FireRate)
        .field("KickPower", &Gun::KickPower)
        .field("ZoomFOVLists", &Gun::ZoomFOVLists)
        .field("scopes", &Gun::scopes)
        .field("IndexZoom", &Gun::IndexZoom)
        .field("Offset", &Gun::Offset)
        .field("CooldownTime", &Gun::CooldownTime)
        .field("BoltTime", &Gun::BoltTime)
        .field("CrosshairImg", &Gun::CrosshairImg)
        .field("AimingCrosshair", &Gun::AimingCrosshair)
        .field("tempCrosshair", &Gun::tempCrosshair)
        .field("HideGunWhileZooming", &Gun::HideGunWhileZooming)
        .field("SoundGunFire", &Gun::SoundGunFire)
        .field("SoundBoltEnd", &Gun::SoundBoltEnd)
        .field("SoundBoltStart", &Gun::SoundBoltStart)
        .field("SoundReloadStart", &Gun::SoundReloadStart)
        .field("SoundReloadEnd", &Gun::SoundReloadEnd)
        .field("MouseSensitive", &Gun::MouseSensitive)
        .field("Zooming", &Gun::Zooming)
        .field("SemiAuto", &Gun::SemiAuto)
        .field("InfinityAmmo", &Gun::InfinityAmmo)
        .field("BulletNum", &Gun::BulletNum)
        .field("Spread", &Gun::Spread)
        .field("Clip", &Gun::Clip)
        .field("ClipSize", &Gun::ClipSize)
        .field("AmmoIn", &Gun::AmmoIn)
        .field("AmmoPack", &Gun::AmmoPack)
        .field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom)
        .field("Stability", &Gun::Stability)
        .field("ReloadTime", &Gun::ReloadTime)
        .field("boltout", &Gun::boltout)
        .field("timefire", &Gun::timefire)
        .field("gunState", &Gun::gunState)
        .field("audiosource", &Gun::audiosource)
        .field("fovTemp", &Gun::fovTemp)
        .field("cooldowntime", &Gun::cooldowntime)
        .field("rotationTemp", &Gun::rotationTemp)
        .field("positionTemp", &Gun::positionTemp)
        .field("IdlePose", &Gun::IdlePose)
        .field("ShootPose", &Gun::ShootPose)
        .field("ReloadPose", &Gun::ReloadPose)
        .field("BoltPose", &Gun::BoltPose)
        .field("FPSmotor", &Gun::FPSmotor)
        .op("Shoot", &Gun::Shoot)
        .op("Reload", &Gun::Reload)
        .op("Zoom", &Gun::Zoom)
        .op("ZoomToggle", &Gun::ZoomToggle)
        .op("ZoomDelta", &Gun::ZoomDelta)
        .op("SetActive", &Gun::SetActive)
        .op("ShowMainCrosshair", &Gun::ShowMainCrosshair)
        .op("ShowAimingCrosshair", &Gun::ShowAimingCrosshair)
        .op("ToggleCrosshair", &Gun::ToggleCrosshair);
}

namespace {
// The model sits this far below its rest pose until the walking sway lifts it.
constexpr eng::Vec3 kLowered{0, 1, 0};
}  // namespace

void Gun::awake() {
    eng::Transform& tr = transform();
    // The rest pose has to be read before the model is lowered, since the sway and SetActive both
    // start from it.
    rotationTemp = tr.localRotation();
    positionTemp = tr.localPosition();
    tr.setLocalPosition(positionTemp - kLowered);

    // Keeps the normal picture, because CrosshairImg is replaced while the aim is on an enemy.
    tempCrosshair = CrosshairImg;
    audiosource = getComponent<eng::AudioSource>();
    // The search starts at the top of the hierarchy, so the controller need not sit above or below
    // the gun.
    FPSmotor = tr.root().gameObject().getComponentInChildren<FPSController>(true);
    Zooming = false;
    if (NormalCamera) fovTemp = NormalCamera->fieldOfView;
    // At most one round starts in the chamber: 30 becomes 1, and 0 stays 0.
    AmmoIn = std::min(AmmoIn, 1);
}

bool Gun::viewCameraOn() const { return NormalCamera && NormalCamera->isActiveAndEnabled(); }

void Gun::update() {
    if (!Active) return;
    UpdateGun();
}

void Gun::fixedUpdate() { UpdateFixedGun(); }

// A plain gun has no fire cycle of its own: it aims, zooms and keeps its sounds in time.
void Gun::UpdateGun() {
    hideGunWhileZoomed();
    // Runs before the zoom step, so a MouseSensitiveZoom computed there takes effect in the next
    // frame.
    sensitivityAndSway();
    zoomFieldOfView();
    followTimeScale();
}

void Gun::hideGunWhileZoomed() {
    // The argument means visible, hence the negation. The camera check keeps a gun that is not
    // looked through from changing the view.
    if (HideGunWhileZooming && FPSmotor && viewCameraOn()) FPSmotor->HideGun(!Zooming);
}

void Gun::sensitivityAndSway() {
    if (!FPSmotor) return;
    float s = Zooming ? MouseSensitiveZoom : MouseSensitive;
    FPSmotor->sensitivityXMult = s;
    FPSmotor->sensitivityYMult = s;
    FPSmotor->Noise = Zooming;
    FPSmotor->swayMult = swayFactor();
}

// A tenth of the remaining field of view per frame at 60 frames per second.
float Gun::zoomShare() {
    // Unscaled time keeps the zoom equally quick in slow motion. The share is worked out again
    // only when the frame time differs from the last one.
    return zoomShare_(eng::Time::unscaledDeltaTime(),
                      [](float dt) { return eng::mathf::easeShare(0.1f, dt); });
}

void Gun::zoomFieldOfView() {
    if (!NormalCamera) return;
    float& f = NormalCamera->fieldOfView;
    if (Zooming) {
        if (ZoomFOVLists.empty()) return;
        // An index outside the list leaves both the field of view and the scope sensitivity as
        // they stand.
        if (IndexZoom < 0 || IndexZoom >= static_cast<int>(ZoomFOVLists.size())) return;
        float target = ZoomFOVLists[static_cast<size_t>(IndexZoom)];
        // A narrower view gives a slower aim: with MouseSensitive 1, a 20 degree step gives 0.32
        // and a 5 degree step 0.08.
        MouseSensitiveZoom = target * MouseSensitive * 0.16f / 10;
        // Moves by a share of the gap, so it slows as it closes in. From 60 towards 20 at a share
        // of 0.1, the view goes to 56, then 52.4.
        f += (target - f) * zoomShare();
    } else {
        f += (fovTemp - f) * zoomShare();
    }
}

void Gun::followTimeScale() {
    // Sounds slow down with the game but not below half pitch: a time scale of 0.2 plays at 0.5.
    if (audiosource) audiosource->pitch = std::max(eng::Time::timeScale(), 0.5f);
}

void Gun::UpdateFixedGun() {
    if (!FPSmotor || !Active) return;
    // Half the speed picks the bob. A speed of 6 gives 3 and the wide, quick bob; 3 gives 1.5 and
    // the middle one; 1 gives 0.5 and no bob.
    float m = std::clamp(FPSmotor->controllerVelocity().magnitude() * 0.5f, 0.0f, 10.0f);
    float A = 0.1f, f = 1;
    if (m > 2) {
        A = 0.2f;
        f = 1.4f;
    } else if (m < 1) {
        A = 0.05f;
        f = 0;
    }
    // Standing still the bob stands at its middle: cos 0 and sin 0, without asking.
    float t = eng::Time::time();
    // The vertical wave runs at twice the rate of the sideways one, so the model rises and falls
    // twice for each full swing to the sides.
    float a = f == 0 ? 1.0f : std::cos(t * 10 * f);
    float b = f == 0 ? 0.0f : std::sin(t * 5 * f);
    float dt = eng::Time::deltaTime();

    eng::Transform& tr = transform();
    eng::Vec3 target = positionTemp + eng::Vec3{b * 0.2f * A, a * 0.3f * A, 0};
    // The clamp stops a long step at the target instead of beyond it. A step of 0.02 seconds
    // covers 0.08 of the gap.
    tr.setLocalPosition(
        eng::Vec3::lerp(tr.localPosition(), target, std::clamp(dt * 4, 0.0f, 1.0f)));

    const eng::Vec3& rest = restAngles_(rotationTemp, [](eng::Quat q) { return q.eulerAngles(); });
    // The controller's rotation difference is added to the rest angles, and the model rolls 7
    // degrees for each unit of direction.x.
    eng::Vec3 lag{rest.x + FPSmotor->rotationDif.x, rest.y + FPSmotor->rotationDif.y,
                  rest.z + 7 * FPSmotor->direction.x};
    const eng::Quat& to = lag_(lag, [](eng::Vec3 e) { return eng::Quat::euler(e); });
    // Keyed by start, goal and share, so a model that has settled reuses the last result while the
    // step length stays the same.
    tr.setLocalRotation(swayEase_({tr.localRotation(), to, dt * 3}, [](const Approach& e) {
        return eng::Quat::lerp(e.from, e.to, e.share);
    }));
}

void Gun::play(const eng::AssetRef<eng::AudioClip>& clip) {
    if (clip && audiosource) audiosource->playOneShot(clip);
}

void Gun::Shoot() {
    if (!Active) return;
    // Every press ends the scope view, also one that fires nothing.
    if (zoomSlider) zoomSlider->setValue(0);

    // FireRate is the pause between shots in game seconds: after a shot at 10 with a rate of 0.5,
    // the next needs a time later than 10.5.
    if (eng::Time::time() <= timefire + FireRate) return;
    if (gunState != kReady) return;
    // With an empty chamber nothing is fired. The state changes only if the clip is empty as well;
    // otherwise the gun stays ready.
    if (AmmoIn < 1) {
        if (Clip <= 0) gunState = kNeedsReload;
        return;
    }

    // Sets the kick instead of adding to it, so quick shots do not pile up recoil.
    if (FPSmotor) FPSmotor->stunY = KickPower;
    play(SoundGunFire);

    if (Bullets) {
        for (int i = 0; i < BulletNum; ++i) {
            if (NormalCamera) {
                eng::Transform& cam = NormalCamera->transform();
                // Bullets start at the camera and not at the muzzle, so they leave along the line
                // the player looks down.
                eng::GameObject* bullet =
                    eng::instantiate(*Bullets, cam.position(), cam.rotation());
                int rx = eng::Random::range(-Spread, Spread);
                int ry = eng::Random::range(-Spread, Spread);
                int rz = eng::Random::range(-Spread, Spread);
                // Offset and spread count in thousandths of the direction: an offset of 3 with a
                // random -1 shifts x by 0.002. Each bullet draws its own spread.
                eng::Vec3 dir = cam.forward() + eng::Vec3{(Offset.x + rx) * 0.001f,
                                                          (Offset.y + ry) * 0.001f, rz * 0.001f};
                bullet->transform().setForward(dir);
                eng::destroy(*bullet, LifeTimeBullet);
            }
            if (MuzzleFX && MuzzlePoint) {
                eng::GameObject* fx =
                    eng::instantiate(*MuzzleFX, MuzzlePoint->position(), MuzzlePoint->rotation());
                // Attached to the muzzle so that the effect moves with the gun during its three
                // seconds.
                fx->transform().setParent(MuzzlePoint.get());
                eng::destroy(*fx, 3);
            }
        }
    }

    boltout = false;
    ShootAnimation();
    timefire = cooldowntime = eng::Time::time();

    // A semi-automatic gun ejects and feeds at once: with 5 in the clip, 4 remain and AmmoIn is 1
    // again. Other guns spend the chambered round and go to kCooldown.
    if (SemiAuto) {
        EjectShell();
        if (Clip >= 1) {
            Clip -= 1;
            AmmoIn = 1;
        } else {
            gunState = kNeedsReload;
        }
    } else {
        gunState = kCooldown;
        AmmoIn -= 1;
    }
    // Comes last so that an empty clip overrides the state chosen above, kCooldown included.
    if (Clip <= 0) gunState = kNeedsReload;
}

void Gun::EjectShell() {
    if (!Shell || !ShellSpawn) return;
    eng::GameObject* shell =
        eng::instantiate(*Shell, ShellSpawn->position(), ShellSpawn->rotation());
    // The push and the spin need a rigid body; a shell without one is still created and removed
    // after five seconds.
    if (auto* rb = shell->getComponent<eng::Rigidbody>()) {
        rb->addForce(ShellSpawn->right() * 2);
        eng::Quat spin =
            eng::Quat::euler(eng::Random::range(0.0f, 360.0f), eng::Random::range(0.0f, 360.0f),
                             eng::Random::range(0.0f, 360.0f));
        rb->addTorque(spin.eulerAngles() * 10);
    }
    eng::destroy(*shell, 5);
}

void Gun::SetActive(bool active) {
    Active = active;
    gameObject().setActive(active);
    Zooming = false;
    IndexZoom = 0;
    transform().setLocalPosition(positionTemp - kLowered);
    // The field of view is set outright, because update does nothing for an inactive gun and could
    // not ease it back.
    if (NormalCamera) NormalCamera->fieldOfView = fovTemp;
}

// Asked every frame by the aim: a picture already shown is left as it is (copying
// the reference would copy its path, and look the picture up again, each frame).
void Gun::showCrosshairPicture(const eng::AssetRef<eng::Image>& picture) {
    if (CrosshairImg.get() != picture.get()) CrosshairImg = picture;
}
void Gun::ShowMainCrosshair() { showCrosshairPicture(tempCrosshair); }
void Gun::ShowAimingCrosshair() { showCrosshairPicture(AimingCrosshair); }

void Gun::Zoom() { Zooming = !Zooming; }

void Gun::ZoomToggle() {
    int last = static_cast<int>(ZoomFOVLists.size()) - 1;
    // With three steps, calls from step 0 go to 1, then 2, then back to 0 with the scope down. A
    // list of one step or none gives a last index of 0 or -1, so the call ends the zoom.
    if (IndexZoom >= last) {
        IndexZoom = 0;
        Zooming = false;
    } else {
        Zooming = true;
        IndexZoom += 1;
    }
}

void Gun::ZoomDelta(int plus) {
    if (!Active) return;
    int last = static_cast<int>(ZoomFOVLists.size()) - 1;
    if (plus >= 1 && IndexZoom < last)
        IndexZoom += 1;
    else if (IndexZoom > 0)
        IndexZoom -= 1;
}

void Gun::OffsetAdjust(eng::Vec2 adj) { Offset += adj; }

void Gun::Reload() {
    // A gun that is cooling down or already waiting for its reload ignores the request.
    if (gunState != kReady) return;
    // Rounds still in the gun are given up here and not added to AmmoPack; the state change is
    // what asks for the reload.
    AmmoIn = 0;
    Clip = 0;
    gunState = kNeedsReload;
}

void Gun::onGUI() {
    // The crosshair belongs to the unzoomed view of the gun being looked through.
    if (!Active || !viewCameraOn() || Zooming || !CrosshairImg || !showCrosshair) return;
    const eng::Image& img = *CrosshairImg.get();
    float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    // Centres the picture at its own pixel size: a 64 wide image on a 1920 wide screen starts at
    // 928.
    float x = (static_cast<float>(eng::Screen::width()) - w) / 2;
    float y = (static_cast<float>(eng::Screen::height()) - h) / 2;
    eng::Color c{1, 1, 1, 0.8f};
    eng::Vertex2D tl{{x, y}, {0, 0}, c}, tr{{x + w, y}, {1, 0}, c};
    eng::Vertex2D br{{x + w, y + h}, {1, 1}, c}, bl{{x, y + h}, {0, 1}, c};
    // Two triangles that share the diagonal from top left to bottom right.
    const eng::Vertex2D quad[6] = {tl, tr, br, tl, br, bl};
    eng::Painter2D::current().drawTriangles(quad, 6, &img);
}
