/*
 * Shows the pain image through a routine, with allowFade as the gate that keeps a second flash
 * from starting.
 */
#include "game/combat/PainFade.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/image.hpp"

ENG_REGISTER(PainFade)

void PainFade::describe(eng::TypeBuilder<PainFade>& t) {
    t.field("allowFade", &PainFade::allowFade)
        .field("IsFading", &PainFade::IsFading)
        .op("StartFader", &PainFade::StartFader);
}

void PainFade::StartFader() {
    if (!allowFade) return;
    // The gate closes before the routine starts, so a second call finds it shut.
    allowFade = false;
    painImageComponent = getComponent<eng::ui::Image>();
    startRoutine(fade());
}

eng::Routine PainFade::fade() {
    IsFading = true;
    if (painImageComponent) painImageComponent->setEnabled(true);
    co_await eng::WaitForSeconds{1};
    if (painImageComponent) painImageComponent->setEnabled(false);
    allowFade = true;
    IsFading = false;
}

// Restores the same state as the routine's end; a flash cut short would otherwise leave allowFade
// false and block later ones.
void PainFade::onDisable() {
    if (painImageComponent) painImageComponent->setEnabled(false);
    allowFade = true;
    IsFading = false;
}
