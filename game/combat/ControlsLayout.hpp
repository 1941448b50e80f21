#pragma once
// The on-screen controls for either hand: with the stored choice "leftHanded"
// the controls under this object (fire, zoom, reload, breath, aim offset, and
// the first-play hints beside them) are mirrored left for right; the look pad
// is the rest of the screen either way.
// The choice is followed from the next frame on, also while playing.
#include <vector>

#include "engine/core/component.hpp"

class ControlsLayout : public eng::Component {
    ENG_COMPONENT(ControlsLayout)

    bool mirrored = false;  // the layout as it stands now
    // Pairs of controls that keep their order from left to right (the aim
    // offset's left and right arrows): once mirrored they trade places.
    std::vector<eng::Ref<eng::GameObject>> keepOrder;

    void onEnable() override;
    void update() override;

  private:
    void follow();
    void mirror();
};
