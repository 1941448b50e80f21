/*
 * Mirrors the look controller's breath state into the meter once a frame, looking the controller
 * up for as long as the reference is empty.
 */
#include "game/combat/BreathMeter.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/image.hpp"
#include "game/combat/FPSController.hpp"

ENG_REGISTER(BreathMeter)

void BreathMeter::describe(eng::TypeBuilder<BreathMeter>& t) {
    t.field("look", &BreathMeter::look)
        .field("bar", &BreathMeter::bar)
        .field("fill", &BreathMeter::fill)
        .field("full", &BreathMeter::full)
        .field("spent", &BreathMeter::spent);
}

void BreathMeter::update() {
    if (!look) look = eng::findObjectOfType<FPSController>();
    bool shown = look && look->breathLimit;
    // Switched only on a change; with no controller found the bar stays hidden.
    if (bar && bar->activeSelf() != shown) bar->setActive(shown);
    if (!shown || !fill) return;
    fill->fillAmount = look->breathLeft;
    fill->color = look->outOfBreath ? spent : full;
}
