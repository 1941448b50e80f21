#pragma once
// The player's controls on the player object: look, move, fire, zoom, reload.
//
// Incomplete: only what the level controller uses is here: the static
// instance, the crosshair switch, the zoom slider and scope overlay, and the
// cartridge hand-out at level start. Reading the controls and driving the gun
// come with the player's rifle issue; until then GiveBullets has no gun to
// load.
#include "engine/core/game_object.hpp"

namespace eng::ui {
class Slider;
}

class FPSInputController : public eng::Component {
  ENG_COMPONENT(FPSInputController)

  static eng::Ref<FPSInputController> instance;

  eng::Ref<eng::ui::Slider>
      slid; // the zoom slider; its value picks the zoom step
  eng::Ref<eng::GameObject> zoomimage; // the scope overlay shown while zoomed
  bool showCrosshair = true;

  void start() override;
  void GiveBullets(int ammo);
};
