#pragma once
// The confirmation of each kill of the player's shots: "Head shot 184 m", by
// the zone struck and the distance of the shot. It counts its time only while
// the head-up canvas shows, so a kill flown by the bullet camera is confirmed
// once the view is back.
#include <string>

#include "engine/core/component.hpp"

namespace eng::ui {
class Text;
}

class KillConfirm : public eng::Component {
    ENG_COMPONENT(KillConfirm)

    static eng::Ref<KillConfirm> instance;

    eng::Ref<eng::GameObject> panel;  // shown while the confirmation lasts
    eng::Ref<eng::ui::Text> text;
    float seconds = 2.5f;  // real seconds on screen
    float left = 0;        // what is left of them

    void awake() override;
    void update() override;

    // A kill by a shot into the zone named `zone` ("Head", "Body", "Leg"; empty
    // for none known) from `distance` units.
    static void Show(const std::string& zone, float distance);
    static std::string Text(const std::string& zone, float distance);
};
