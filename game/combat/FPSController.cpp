#include "game/combat/FPSController.hpp"

ENG_REGISTER(FPSController)

void FPSController::describe(eng::TypeBuilder<FPSController> &t) {
  t.field("rotationX", &FPSController::rotationX)
      .field("rotationY", &FPSController::rotationY)
      .field("rotationXtemp", &FPSController::rotationXtemp)
      .field("rotationYtemp", &FPSController::rotationYtemp);
}
