#pragma once
// The pain overlay: one flash of its image for a second of game time per hurt;
// hurts during a flash neither extend it nor play the hurt sound again.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace eng::ui {
class Image;
}

class PainFade : public eng::Component {
    ENG_COMPONENT(PainFade)

    eng::Ref<eng::ui::Image> painImageComponent;
    bool allowFade = true;
    bool IsFading = false;

    void StartFader();
    // Hiding the overlay (the bullet camera hides the whole head-up display)
    // ends a flash; the next hurt flashes again.
    void onDisable() override;

  private:
    eng::Routine fade();
};
