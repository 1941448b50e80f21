/*
 * Gives the level its view and controls back when a used camera is destroyed, and the static
 * helper does the same work for callers without a camera.
 */
#include "game/combat/AS_BulletCam.hpp"

#include "game/combat/DamageManager.hpp"
#include "game/combat/FPSInputController.hpp"
#include "game/level/LevelCalls.hpp"

ENG_REGISTER(AS_BulletCam)

void AS_BulletCam::describe(eng::TypeBuilder<AS_BulletCam>& t) {
    t.field("used", &AS_BulletCam::used).field("view", &AS_BulletCam::view);
}

void AS_BulletCam::onDestroy() {
    if (!used) return;
    used = false;
    RestoreLevelView(view.get());
}

void AS_BulletCam::RestoreLevelView(eng::GameObject* view) {
    LevelCalls* calls = LevelCalls::current();
    // A level that is already going away is left alone.
    if (!calls || calls->routineHost().gameObject().destroyPending()) return;
    if (view) view->setActive(true);
    // A player who died meanwhile keeps the controls off.
    FPSInputController* input = FPSInputController::instance.get();
    DamageManager* dm = input ? input->getComponent<DamageManager>() : nullptr;
    // A missing controller or DamageManager counts as alive, so only hp below 1 withholds the
    // controls.
    if (!dm || dm->hp >= 1) calls->EnableUI();
}
