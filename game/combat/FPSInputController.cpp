#include "game/combat/FPSInputController.hpp"

#include "engine/ui/slider.hpp"

ENG_REGISTER(FPSInputController)

eng::Ref<FPSInputController> FPSInputController::instance;

void FPSInputController::describe(eng::TypeBuilder<FPSInputController> &t) {
  t.field("slid", &FPSInputController::slid)
      .field("zoomimage", &FPSInputController::zoomimage)
      .field("showCrosshair", &FPSInputController::showCrosshair)
      .op("GiveBullets", &FPSInputController::GiveBullets);
}

void FPSInputController::start() {
  instance = this;
  showCrosshair = false;
}

// The gun in hand is not built yet (see the header).
void FPSInputController::GiveBullets(int) {}
