#pragma once
// The head-up confirmation of a shot that struck a character: the marker
// flashes for a moment, and a kill too close for the bullet camera also
// shows "Target down". Runs on real time, so slow motion does not hold it.
#include "engine/core/game_object.hpp"

class HitMarker : public eng::Component {
    ENG_COMPONENT(HitMarker)

    static eng::Ref<HitMarker> instance;

    eng::Ref<eng::GameObject> marker;      // shown on every hit
    eng::Ref<eng::GameObject> targetDown;  // shown on a kill
    float markerSeconds = 0.35f;
    float targetDownSeconds = 1.5f;

    void awake() override;
    void update() override;

    // A hit of the player's shot; `kill` when it killed.
    static void Show(bool kill);

  private:
    float markerUntil_ = -1, downUntil_ = -1;
};
