/*
 * Hands one shared view camera to a set of guns and passes the player's commands to the gun in
 * hand. start must link the camera before the first switch, because switching writes each gun's
 * stored field of view to it. Commands do nothing while there is no current gun.
 */
#include "game/combat/GunHanddle.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "game/combat/FPSController.hpp"
#include "game/combat/Gun.hpp"

ENG_REGISTER(GunHanddle)

void GunHanddle::describe(eng::TypeBuilder<GunHanddle>& t) {
    // SwitchGun is overloaded, so the cast picks the form that takes an index.
    t.field("FPScamera", &GunHanddle::FPScamera)
        .field("Guns", &GunHanddle::Guns)
        .field("GunIndex", &GunHanddle::GunIndex)
        .field("CurrentGun", &GunHanddle::CurrentGun)
        .op("Shoot", &GunHanddle::Shoot)
        .op("Reload", &GunHanddle::Reload)
        .op("Zoom", &GunHanddle::Zoom)
        .op("ZoomToggle", &GunHanddle::ZoomToggle)
        .op("ZoomAdjust", &GunHanddle::ZoomAdjust)
        .op("SwitchGun", static_cast<void (GunHanddle::*)(int)>(&GunHanddle::SwitchGun))
        .op("HoldBreath", &GunHanddle::HoldBreath);
}

void GunHanddle::start() {
    // The children are searched only when no guns were assigned, so an authored list keeps its
    // order.
    if (Guns.empty())
        for (Gun* g : gameObject().getComponentsInChildren<Gun>()) Guns.emplace_back(g);
    for (auto& g : Guns) {
        if (!g || !FPScamera) continue;
        g->NormalCamera = FPScamera;
        // Replaces the value from the gun's awake, which may have come from another camera or from
        // the default of 60.
        g->fovTemp = FPScamera->fieldOfView;
    }
    SwitchGun(0);
}

void GunHanddle::Shoot() {
    if (CurrentGun) CurrentGun->Shoot();
}
void GunHanddle::Reload() {
    if (CurrentGun) CurrentGun->Reload();
}
void GunHanddle::Zoom() {
    if (CurrentGun) CurrentGun->Zoom();
}
void GunHanddle::ZoomToggle() {
    if (CurrentGun) CurrentGun->ZoomToggle();
}
void GunHanddle::ZoomAdjust(int delta) {
    if (CurrentGun) CurrentGun->ZoomDelta(delta);
}
void GunHanddle::OffsetAdjust(eng::Vec2 delta) {
    if (CurrentGun) CurrentGun->OffsetAdjust(delta);
}

void GunHanddle::SwitchGun(int index) {
    // While the view camera is off, the gun in hand stays as it is.
    if (!FPScamera || !FPScamera->isActiveAndEnabled()) return;
    for (auto& g : Guns)
        if (g) g->SetActive(false);
    if (index >= 0 && index < static_cast<int>(Guns.size()) && Guns[static_cast<size_t>(index)]) {
        GunIndex = index;
        CurrentGun = Guns[static_cast<size_t>(index)];
        CurrentGun->SetActive(true);
    }
}

void GunHanddle::SwitchGun() {
    int next = GunIndex + 1;
    // With three guns, index 2 leads to 3, which wraps to 0.
    SwitchGun(next >= static_cast<int>(Guns.size()) ? 0 : next);
}

void GunHanddle::HoldBreath(int noiseMult) {
    if (CurrentGun && CurrentGun->FPSmotor)
        CurrentGun->FPSmotor->breathHolderValtarget = static_cast<float>(noiseMult);
}
