/*
 * Shows one kill line at a time: Show writes it and starts a countdown, and update hides the panel
 * when that runs out.
 */
#include "game/combat/KillConfirm.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"

ENG_REGISTER(KillConfirm)

eng::Ref<KillConfirm> KillConfirm::instance;

void KillConfirm::describe(eng::TypeBuilder<KillConfirm>& t) {
    t.field("panel", &KillConfirm::panel)
        .field("text", &KillConfirm::text)
        .field("seconds", &KillConfirm::seconds)
        .field("left", &KillConfirm::left);
}

void KillConfirm::awake() { instance = this; }

// Zone "Head" at 183.6 gives "Head shot 184 m"; an empty zone gives "Kill 184 m".
std::string KillConfirm::Text(const std::string& zone, float distance) {
    std::string kind = zone.empty() ? "Kill" : zone + " shot";
    return kind + " " + std::to_string(static_cast<int>(std::lround(distance))) + " m";
}

void KillConfirm::Show(const std::string& zone, float distance) {
    KillConfirm* k = instance.get();
    if (!k) return;
    if (k->text) k->text->text = Text(zone, distance);
    // A kill during the countdown restarts it in full and replaces the line.
    k->left = k->seconds;
    if (k->panel) k->panel->setActive(true);
}

void KillConfirm::update() {
    if (left <= 0) return;
    left -= eng::Time::unscaledDeltaTime();
    if (left <= 0 && panel) panel->setActive(false);
}
