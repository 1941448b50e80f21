/*
 * The trigger claims the first vehicle that qualifies by setting `vehicle`, then either swaps it
 * at once or brakes it. Braking runs in two places side by side: brake() lowers the vehicle's
 * speed every half second, while update() slows the wheels on its own shorter beat. Both the swap
 * and a completed halt destroy the stopper.
 */
#include "game/props/JeepStopper.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "game/combat/AS_rotation.hpp"
#include "game/npc/CivilianAI.hpp"
#include "game/props/PropHelpers.hpp"

ENG_REGISTER(JeepStopper)

void JeepStopper::describe(eng::TypeBuilder<JeepStopper>& t) {
    t.field("ReplacementModel", &JeepStopper::ReplacementModel)
        .field("replaceOnStop", &JeepStopper::replaceOnStop)
        .field("tyres", &JeepStopper::tyres)
        .field("tyreRotationStop", &JeepStopper::tyreRotationStop)
        .field("next", &JeepStopper::next)
        .field("vehicle", &JeepStopper::vehicle);
}

void JeepStopper::onTriggerEnter(eng::Collider& other) {
    if (vehicle) return;  // one vehicle, however many of its colliders enter
    if (props::isBullet(other)) return;
    auto* ai = other.gameObject().getComponentInParent<CivilianAI>();
    // A waypoint is what tells a route driver from a person on foot. The tag is read from the
    // object carrying the CivilianAI, not from the collider that entered.
    if (!ai || !ai->waypoint || !ai->gameObject().compareTag("civilian")) return;
    vehicle = ai;
    if (replaceOnStop && ReplacementModel) {
        eng::Transform& t = ai->transform();
        ai->Stop();
        ai->setEnabled(false);
        // The model takes over the vehicle's pose before it is shown, so it does not appear at its
        // old place first.
        ReplacementModel->transform().setPositionAndRotation(t.position(), t.rotation());
        ReplacementModel->setActive(true);
        eng::destroy(ai->gameObject());
        eng::destroy(gameObject());
        return;
    }
    if (replaceOnStop)
        eng::logContent(*this, "no stopped model to swap in; the vehicle brakes instead");
    // Wheels listed in the scene take precedence; the vehicle's own are gathered only when the
    // list is empty.
    if (tyres.empty())
        for (AS_rotation* r : ai->gameObject().getComponentsInChildren<AS_rotation>(true))
            tyres.push_back(&r->gameObject());
    tyreRotationStop = true;
    startRoutine(brake());
}

eng::Routine JeepStopper::brake() {
    for (int i = 0; i < 10; ++i) {
        co_await eng::WaitForSeconds{0.5f};
        if (!vehicle) co_return;  // the vehicle went meanwhile
        // Tested before braking, so the halt comes one wait after the speed reaches 0: a speed of
        // 25 goes to 15, 5 and 0, and the fourth check, 2 s after entry, stops the vehicle.
        if (vehicle->speed <= 0) {
            vehicle->Stop();
            vehicle->setEnabled(false);
            eng::destroy(gameObject());
            co_return;
        }
        vehicle->speed = std::max(0.f, vehicle->speed - 10);
    }
}

void JeepStopper::update() {
    // At most one slowdown per 0.1 s, whatever the frame rate.
    if (!tyreRotationStop || eng::Time::time() <= next) return;
    for (auto& t : tyres)
        if (t)
            if (auto* r = t->getComponent<AS_rotation>()) r->DecreaseSpeedX(1);
    next = eng::Time::time() + 0.1f;
}
