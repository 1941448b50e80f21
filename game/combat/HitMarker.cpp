/*
 * Keeps two end times and shows each object until its own has passed. Show moves the times
 * forward, and update turns them into visibility.
 */
#include "game/combat/HitMarker.hpp"

#include "engine/core/time.hpp"

ENG_REGISTER(HitMarker)

eng::Ref<HitMarker> HitMarker::instance;

void HitMarker::describe(eng::TypeBuilder<HitMarker>& t) {
    t.field("marker", &HitMarker::marker)
        .field("targetDown", &HitMarker::targetDown)
        .field("markerSeconds", &HitMarker::markerSeconds)
        .field("targetDownSeconds", &HitMarker::targetDownSeconds);
}

void HitMarker::awake() { instance = this; }

void HitMarker::Show(bool kill) {
    HitMarker* m = instance.get();
    if (!m) return;
    float now = eng::Time::unscaledTime();
    // A new hit restarts the time instead of adding to it.
    m->markerUntil_ = now + m->markerSeconds;
    if (kill) m->downUntil_ = now + m->targetDownSeconds;
    // Shows the result at once, without waiting for the next update.
    m->update();
}

void HitMarker::update() {
    float now = eng::Time::unscaledTime();
    if (marker) marker->setActive(now < markerUntil_);
    if (targetDown) targetDown->setActive(now < downUntil_);
}
