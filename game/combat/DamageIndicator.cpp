/*
 * Pairs each marker with a hide time in the same slot: a hit switches the marker on and sets the
 * time, and update switches it off once that has passed.
 */
#include "game/combat/DamageIndicator.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"

ENG_REGISTER(DamageIndicator)

eng::Ref<DamageIndicator> DamageIndicator::instance;

void DamageIndicator::describe(eng::TypeBuilder<DamageIndicator>& t) {
    t.field("frontHit", &DamageIndicator::frontHit)
        .field("backHit", &DamageIndicator::backHit)
        .field("rightHit", &DamageIndicator::rightHit)
        .field("leftHit", &DamageIndicator::leftHit)
        .field("showFor", &DamageIndicator::showFor)
        .op("ShowDamageDirection", &DamageIndicator::ShowDamageDirection);
}

void DamageIndicator::start() { instance = this; }

void DamageIndicator::ShowDamageDirection(int dir) {
    // Slot is code minus 1, and update must list the markers in this same order.
    eng::Ref<eng::GameObject>* markers[4] = {&frontHit, &backHit, &rightHit, &leftHit};
    if (dir < 1 || dir > 4) return;
    if (eng::GameObject* m = markers[dir - 1]->get()) {
        m->setActive(true);
        // A repeated hit moves the time on: with showFor at 1.2, hits at 10 and 10.5 hide the
        // marker at 11.7.
        hideAt_[dir - 1] = eng::Time::time() + showFor;
    }
}

void DamageIndicator::update() {
    eng::Ref<eng::GameObject>* markers[4] = {&frontHit, &backHit, &rightHit, &leftHit};
    for (int i = 0; i < 4; ++i) {
        eng::GameObject* m = markers[i]->get();
        // Hide times begin at 0, so a marker already active in the scene goes off at the first
        // update.
        if (m && m->activeSelf() && eng::Time::time() >= hideAt_[i]) m->setActive(false);
    }
}
