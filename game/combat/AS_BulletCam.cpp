#include "game/combat/AS_BulletCam.hpp"

#include "game/combat/DamageManager.hpp"
#include "game/level/GamePlay.hpp"

ENG_REGISTER(AS_BulletCam)

void AS_BulletCam::describe(eng::TypeBuilder<AS_BulletCam>& t) {
    t.field("used", &AS_BulletCam::used);
}

void AS_BulletCam::onDestroy() {
    if (!used) return;
    used = false;
    RestoreLevelView();
}

void AS_BulletCam::RestoreLevelView() {
    GamePlay* gp = GamePlay::instance.get();
    if (!gp || gp->gameObject().destroyPending()) return;
    if (gp->fpsCamera) gp->fpsCamera->setActive(true);
    // A player who died meanwhile keeps the controls off.
    DamageManager* dm = gp->player ? gp->player->getComponent<DamageManager>() : nullptr;
    if (!dm || dm->hp >= 1) gp->EnableUI();
}
