#pragma once
// The look and sway controller on the player object.
//
// Incomplete: only the look angles that the level controller resets for the
// first-play shoot hint are here; aiming, sway, recoil and movement come with
// the player's rifle issue.
#include "engine/core/component.hpp"

class FPSController : public eng::Component {
  ENG_COMPONENT(FPSController)

  float rotationX = 0;     // current yaw, degrees
  float rotationY = 0;     // current pitch, degrees
  float rotationXtemp = 0; // target yaw
  float rotationYtemp = 0; // target pitch
};
