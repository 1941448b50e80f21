/*
 * A zone can go off in two ways, by a collider entering or by a hold counted down in update(), and
 * `fired` keeps the two from both taking effect. Interact() starts the countdown and adopts the
 * picture that shows it; InteractOff() abandons it and resets the count. Either way of firing
 * switches the objects and destroys the zone. Entry does not look at `inProgress`, so an allowed
 * collider can also fire the zone during a hold.
 */
#include "game/props/TriggerEvent.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/image.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/props/PropHelpers.hpp"

ENG_REGISTER(TriggerEvent)

void TriggerEvent::describe(eng::TypeBuilder<TriggerEvent>& t) {
    t.field("triggerAction", &TriggerEvent::triggerAction)
        .field("interactionType", &TriggerEvent::interactionType)
        .field("allowTriggers", &TriggerEvent::allowTriggers)
        .field("enableObjects", &TriggerEvent::enableObjects)
        .field("disableObjects", &TriggerEvent::disableObjects)
        .field("events", &TriggerEvent::events)
        .field("interactCount", &TriggerEvent::interactCount)
        .field("inProgress", &TriggerEvent::inProgress)
        .field("stayTime", &TriggerEvent::stayTime)
        .field("interactionFiller", &TriggerEvent::interactionFiller)
        .field("fired", &TriggerEvent::fired)
        .op("Interact", &TriggerEvent::Interact)
        .op("InteractOff", &TriggerEvent::InteractOff)
        .op("SetStayTime", &TriggerEvent::SetStayTime);
}

void TriggerEvent::onTriggerEnter(eng::Collider& other) {
    if (fired) return;
    if (props::isBullet(other)) return;
    // The tag compared is that of the collider's own object, not of the character above it.
    if (!allowTriggers.empty() && std::find(allowTriggers.begin(), allowTriggers.end(),
                                            other.gameObject().tag()) == allowTriggers.end())
        return;
    fired = true;
    if (triggerAction == TriggerAction::Action) {
        if (LevelCalls* calls = LevelCalls::current()) calls->ObjectiveAcheived(gameObject());
    }
    // Cutscene and Interact zones skip `events` on entry, but still switch their objects and go.
    if (triggerAction == TriggerAction::Default || triggerAction == TriggerAction::Action)
        events.invoke();
    switchObjects();
    eng::destroy(gameObject());
}

void TriggerEvent::update() {
    if (!inProgress || fired || eng::Time::time() < next) return;
    // One count per `stayTime`, and at most one per frame: 100 counts at 0.05 s take about 5 s,
    // longer if frames are slower than that. A `stayTime` of 0 takes one count every frame.
    interactCount -= 1;
    // The cast keeps the fraction: 40 counts left fill 0.4 of the picture, where whole-number
    // division would give 0.
    setFill(static_cast<float>(interactCount) / 100.f);
    if (interactCount <= 0) {
        fired = true;
        if (interactionFiller) {
            interactionFiller->setActive(false);
            // Completion hides the filler's parent as well; InteractOff() hides the filler alone.
            if (eng::Transform* p = interactionFiller->transform().parent())
                p->gameObject().setActive(false);
        }
        switchObjects();
        events.invoke();
        eng::destroy(gameObject());
        return;
    }
    next = eng::Time::time() + stayTime;
}

void TriggerEvent::Interact(eng::GameObject& filler) {
    // The first filler is kept until InteractOff() lets go of it, so repeated calls during a hold
    // do not replace it.
    if (!interactionFiller) {
        interactionFiller = &filler;
        filler.setActive(true);
    }
    inProgress = true;
}

void TriggerEvent::InteractOff() {
    inProgress = false;
    interactCount = 100;
    // Must come before the reference is dropped, since setFill() writes through
    // `interactionFiller`.
    setFill(1);
    if (interactionFiller) interactionFiller->setActive(false);
    interactionFiller = nullptr;
}

void TriggerEvent::switchObjects() {
    for (auto& o : enableObjects)
        if (o) o->setActive(true);
    // Runs second, so an object in both lists ends up off.
    for (auto& o : disableObjects)
        if (o) o->setActive(false);
}

void TriggerEvent::setFill(float f) {
    if (!interactionFiller) return;
    if (auto* img = interactionFiller->getComponentInChildren<eng::ui::Image>(true))
        img->fillAmount = f;
}
