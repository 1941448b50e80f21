/*
 * Carries input from the player to the gun and the look controller, and carries the gun's state
 * back to the screen. Each update first pushes the slider's zoom and the crosshair flag into the
 * gun, then turns axes and keys into calls on the controller and the gun handle. An open dialog
 * ends update halfway, but lateUpdate still runs and refreshes the ammunition line, the offset
 * line and the scope overlay. Stored settings reach this code through a cached copy, and the text
 * lines are cached by the values they show.
 */
#include "game/combat/FPSInputController.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/character_motor.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/combat/FPSController.hpp"
#include "game/combat/GunHanddle.hpp"
#include "game/combat/GunMecanim.hpp"
#include "game/data/PlayerOptions.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/level/LevelCalls.hpp"

ENG_REGISTER(FPSInputController)

eng::Ref<FPSInputController> FPSInputController::instance;

void FPSInputController::describe(eng::TypeBuilder<FPSInputController>& t) {
    t.field("gunHanddle", &FPSInputController::gunHanddle)
        .field("mygun", &FPSInputController::mygun)
        .field("FPSmotor", &FPSInputController::FPSmotor)
        .field("slid", &FPSInputController::slid)
        .field("zoomimage", &FPSInputController::zoomimage)
        .field("painImage", &FPSInputController::painImage)
        .field("ammoText", &FPSInputController::ammoText)
        .field("offsetText", &FPSInputController::offsetText)
        .field("showCrosshair", &FPSInputController::showCrosshair)
        .field("mainCam", &FPSInputController::mainCam)
        .op("GiveBullets", &FPSInputController::GiveBullets)
        .op("ToggleZoomBtn", &FPSInputController::ToggleZoomBtn)
        .op("valuchna", &FPSInputController::valuchna)
        .op("valuchna2", &FPSInputController::valuchna2)
        .op("EnableZoom", &FPSInputController::EnableZoom)
        .op("DisableZoom", &FPSInputController::DisableZoom);
}

namespace {
// A target beyond this distance counts as a miss, and a miss leaves the crosshair picture as it
// was.
constexpr float kAimRayLength = 1000;

// The controls read every frame, found by name once.
struct Controls {
    eng::AxisId lookX = eng::Input::axisId("Mouse X");
    eng::AxisId lookY = eng::Input::axisId("Mouse Y");
    eng::AxisId horizontal = eng::Input::axisId("Horizontal");
    eng::AxisId vertical = eng::Input::axisId("Vertical");
    eng::ButtonId jump = eng::Input::buttonId("Jump");
    eng::ButtonId fire = eng::Input::buttonId("Fire1");
    eng::ButtonId zoom = eng::Input::buttonId("Fire2");
};
// The static is built on the first call, so the names are looked up at first use and not during
// program start-up.
const Controls& controls() {
    static const Controls c;
    return c;
}
}  // namespace

void FPSInputController::start() {
    instance = this;
    mainCam = eng::Camera::main();
    FPSmotor = getComponent<FPSController>();
    gunHanddle = getComponent<GunHanddle>();
    // Must come before showAmmo and the slider range below, which both read mygun.
    mygun = eng::findObjectOfType<GunMecanim>();
    if (ammoText) showAmmo();
    // One slider step per zoom step; a gun without zoom steps keeps a range of 0..0.
    if (slid && mygun)
        slid->maxValue = std::max(0.0f, static_cast<float>(mygun->ZoomFOVLists.size()) - 1);
    // update copies this flag into the gun every frame, so the gun draws no crosshair until the
    // flag is set again.
    showCrosshair = false;
}

// What the gun fires before it needs the magazine, then the magazine, then the
// reserve (none shown when the reloads are free): "50 + 30 / 90".
void FPSInputController::showAmmo() {
    if (!ammoText || !mygun) return;
    // The counts are the cache key. The formatter below reads only its argument, so any further
    // number to be shown has to join Counts, or the line would go stale when only that number
    // changes.
    const Counts now{mygun->AmmoIn, mygun->Clip, mygun->AmmoPack, mygun->InfinityAmmo ? 1 : 0};
    ammoText->text = ammoLine_(now, [](const Counts& c) {
        std::string shown = std::to_string(c.in) + " + " + std::to_string(c.clip);
        if (!c.infinite) shown += " / " + std::to_string(c.pack);
        return shown;
    });
}

// Sets the chambered count alone, without a cap; Clip and AmmoPack stay. Gun::awake limits AmmoIn
// to one, so a larger count has to be given after that.
void FPSInputController::GiveBullets(int ammo) {
    if (!mygun) return;
    mygun->AmmoIn = ammo;
    showAmmo();
}

void FPSInputController::aimCrosshair() {
    if (!mainCam || !mygun) return;
    eng::Transform& cam = mainCam->transform();
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(cam.position(), cam.forward(), hit, kAimRayLength)) return;
    // A gun without an aiming picture keeps its crosshair; the rest of the
    // frame's input goes on regardless.
    if (!mygun->AimingCrosshair) return;
    // The tag is read from the object that holds the collider itself; a tag on one of its parents
    // does not count.
    if (hit.collider && hit.collider->gameObject().compareTag("Enemy"))
        mygun->ShowAimingCrosshair();
    else
        mygun->ShowMainCrosshair();
}

const FPSInputController::Options& FPSInputController::options() {
    unsigned now = eng::Settings::changes();
    // The counter is compared for equality only. optionsKnown_ covers the first call, when the
    // counter may still equal the initial zero of optionsRead_.
    if (optionsKnown_ && now == optionsRead_) return options_;
    // The flag doubles as the array index: false fills slot 0 for the plain view, true fills slot
    // 1 for the scope.
    for (bool zoomed : {false, true}) {
        options_.lookX[zoomed] = PlayerOptions::lookScaleX(zoomed);
        options_.lookY[zoomed] = PlayerOptions::lookScaleY(zoomed);
    }
    options_.breathLimit = PlayerOptions::on(PlayerOptions::breathLimit);
    options_.breathToggle = PlayerOptions::on(PlayerOptions::breathToggle);
    options_.firstPlay = eng::Settings::getInt(SettingsKeys::firstPlay) == 0;
    optionsRead_ = now;
    optionsKnown_ = true;
    return options_;
}

// A gun handle takes precedence even when its list is empty; mygun is visited only without one.
// Empty entries in the list are skipped, so f may rely on a live gun.
template <class F>
void FPSInputController::eachGun(F f) {
    if (!gunHanddle) {
        if (mygun) f(*mygun);
        return;
    }
    for (const eng::Ref<Gun>& g : gunHanddle->Guns)
        if (g) f(*g);
}

void FPSInputController::update() {
    // Handed over every frame, so a gun that joins the list later gets the slider too. Gun::Shoot
    // uses it to end the scope view.
    eachGun([&](Gun& g) { g.zoomSlider = slid; });
    // Taken before anything else in the frame and ahead of the dialog return, because lateUpdate
    // compares against it even when the controls rest.
    overlayAtUpdate_ = zoomimage && zoomimage->activeSelf();
    if (mygun && slid) {
        // The slider decides both fields, overwriting what others set since the last frame. At 2
        // the gun uses zoom step 2 with the scope up; at 0 it uses step 0 with the scope down.
        mygun->IndexZoom = static_cast<int>(slid->value);
        mygun->Zooming = slid->value > 0;
    }
    if (mygun) mygun->showCrosshair = showCrosshair;
    aimCrosshair();

    // Stands ahead of the dialog check so that the back key still works while a dialog is open.
    if (eng::Input::getKeyDown(eng::Key::Escape))
        if (LevelCalls* calls = LevelCalls::current()) calls->BackPressed();

    // Behind the pause dialog and the other dialogs the controls rest: no aim, no
    // walking, no shot, no reload.
    if (eng::UiSystem::modalShown()) {
        // The controller stores its input, so without this the last aim, walk and jump values
        // would remain set behind the dialog.
        if (FPSmotor) {
            FPSmotor->mouseDirection = {};
            FPSmotor->Move({});
            if (FPSmotor->motor) FPSmotor->motor->inputJump = false;
        }
        return;
    }

    if (FPSmotor) {
        // The player's own sensitivity (through the scope or not) and inversion.
        bool zoomed = mygun && mygun->Zooming;
        const Controls& in = controls();
        const Options& o = options();
        FPSmotor->mouseDirection = {eng::Input::getAxis(in.lookX) * o.lookX[zoomed],
                                    eng::Input::getAxis(in.lookY) * o.lookY[zoomed]};
        // Sideways input goes to x and forward input to z; y stays zero because jumping has its
        // own flag.
        FPSmotor->Move({eng::Input::getAxis(in.horizontal), 0, eng::Input::getAxis(in.vertical)});
        eng::CharacterMotor* motor = FPSmotor->motor.get();
        if (motor) motor->inputJump = eng::Input::getButton(in.jump);
        bool held = eng::Input::getKey(eng::Key::LeftShift);
        if (held && motor) motor->boostMultiplier = 1.7f;
        FPSmotor->breathLimit = o.breathLimit;
        // Without the toggle option the breath follows the key directly. With it, each press flips
        // the state and releasing the key changes nothing.
        if (!o.breathToggle)
            breathHeld_ = held;
        else if (eng::Input::getKeyDown(eng::Key::LeftShift))
            breathHeld_ = !breathHeld_;
        // Out of breath lets go of a toggled hold: a recovered breath is not held again unasked.
        if (FPSmotor->outOfBreath) breathHeld_ = false;
        FPSmotor->breathHolderValtarget = breathHeld_ ? 0.0f : 1.0f;
    }

    // The fire button counts in every frame it is down, the control key only in the frame it is
    // pressed. Gun::Shoot limits the actual rate through FireRate and the gun state.
    if (eng::Input::getButton(controls().fire) || eng::Input::getKeyDown(eng::Key::LeftControl)) {
        LevelCalls* calls = LevelCalls::current();
        if (calls) calls->firstfiredone();
        if (gunHanddle) gunHanddle->Shoot();
        showAmmo();
    }

    if (!gunHanddle) return;
    if (eng::Input::getButtonDown(controls().zoom)) gunHanddle->Zoom();
    if (eng::Input::getKeyDown(eng::Key::R)) gunHanddle->Reload();
    if (eng::Input::getKeyDown(eng::Key::Q)) gunHanddle->SwitchGun();
    // Gun::Shoot scales the offset by 0.001, so one step adds 0.001 to that component of the shot
    // direction.
    if (eng::Input::getKeyDown(eng::Key::Z)) gunHanddle->OffsetAdjust({0, -1});
    if (eng::Input::getKeyDown(eng::Key::X)) gunHanddle->OffsetAdjust({0, 1});
    if (eng::Input::getKeyDown(eng::Key::C)) gunHanddle->OffsetAdjust({-1, 0});
    if (eng::Input::getKeyDown(eng::Key::V)) gunHanddle->OffsetAdjust({1, 0});
}

void FPSInputController::lateUpdate() {
    showAmmo();  // the counts change in the gun's own step too (bolt, reload)
    if (mygun) {
        // Any one source keeps this false: a chambered round, the clip, the reserve, or free
        // reloads.
        bool nothingLeft =
            mygun->AmmoIn <= 0 && mygun->Clip <= 0 && !mygun->InfinityAmmo && mygun->AmmoPack <= 0;
        // Reports changes only, in both directions: running dry sends true once, and getting
        // ammunition again sends false once.
        if (nothingLeft != ammoEndedShown_)
            if (LevelCalls* calls = LevelCalls::current()) calls->ShowAmmoEnded(nothingLeft);
        ammoEndedShown_ = nothingLeft;
    }
    if (offsetText && mygun) {
        offsetText->text = offsetLine_(mygun->Offset, [](eng::Vec2 o) {
            return o == eng::Vec2{} ? std::string()
                                    : std::to_string(static_cast<int>(o.x)) + ", " +
                                          std::to_string(static_cast<int>(o.y));
        });
    }
    if (zoomimage && zoomimage->activeSelf() != overlayAtUpdate_) return;
    eachGun([&](Gun& g) {
        // Only the gun being looked through may drive the overlay; otherwise an idle gun later in
        // the list would hide it again.
        if (!g.Active || !g.isActiveAndEnabled() || !g.viewCameraOn()) return;
        if (g.Zooming)
            EnableZoom();
        else
            DisableZoom();
    });
}

void FPSInputController::ToggleZoomBtn() {
    if (!mygun) return;
    mygun->Zooming = !mygun->Zooming;
    if (slid) slid->gameObject().setActive(mygun->Zooming);
    if (zoomimage) zoomimage->setActive(mygun->Zooming);
}

void FPSInputController::valuchna() {
    if (gunHanddle && slid) gunHanddle->ZoomAdjust(static_cast<int>(slid->value));
}

// lateUpdate calls this in every frame it finds the gun zoomed, so during a first play the panel
// may be requested many times until the stored setting changes.
void FPSInputController::EnableZoom() {
    if (zoomimage) zoomimage->setActive(true);
    if (options().firstPlay)
        if (LevelCalls* calls = LevelCalls::current()) calls->ShowShootPanel();
}

void FPSInputController::DisableZoom() {
    if (zoomimage) zoomimage->setActive(false);
}
