#pragma once
// The bullet camera carried by a bullet (inactive until a bullet-camera shot
// uses it). When it goes, after showing the kill or with its bullet, the level
// gets its view and its controls back.
#include "engine/core/component.hpp"

class AS_BulletCam : public eng::Component {
    ENG_COMPONENT(AS_BulletCam)

    bool used = false;  // a shot switched the view over to this camera

    void onDestroy() override;
    // The level's view camera and, for a living player, the controls.
    static void RestoreLevelView();
};
