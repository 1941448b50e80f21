/*
 * Casts a ray each frame and turns a hit into a raised flag and animator bool, which a delayed
 * call lowers again. A miss changes nothing.
 */
#include "game/npc/AnimController.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/log.hpp"

ENG_REGISTER(AnimController)

void AnimController::describe(eng::TypeBuilder<AnimController>& t) {
    t.field("animator", &AnimController::animator)
        .field("seePoint", &AnimController::seePoint)
        .field("mask", &AnimController::mask)
        .field("detected", &AnimController::detected)
        .op(Op::AnimSetBool, &AnimController::AnimSetBool);
}

void AnimController::update() {
    eng::Vec3 from = seePoint ? seePoint->position() : transform().position();
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(from, transform().forward() * 5, hit, 5, mask) || !hit.collider)
        return;
    eng::GameObject* seen = hit.gameObject();
    if (seen && seen != lastSeen_.get()) eng::logInfo(gameObject().name + " sees " + seen->name);
    lastSeen_ = seen;
    detected = true;
    if (animator) animator->setBool("hardleDetect", true);
    // A waiting drop is not pushed back by later hits: with hits at 0 s and 3 s the flag falls at
    // 5 s, not 8 s.
    if (!isInvoking(Op::AnimSetBool)) invoke(Op::AnimSetBool, 5);
}

void AnimController::AnimSetBool() {
    detected = false;
    // Forgetting the object lets the same obstacle be logged again at its next hit.
    lastSeen_ = nullptr;
    if (animator) animator->setBool("hardleDetect", false);
}
