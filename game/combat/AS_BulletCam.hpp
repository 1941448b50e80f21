#pragma once
// The bullet camera carried by a bullet (inactive until a bullet-camera shot
// uses it). When it goes, after showing the kill or with its bullet, the level
// gets its view and its controls back.
#include "engine/core/game_object.hpp"

class AS_BulletCam : public eng::Component {
    ENG_COMPONENT(AS_BulletCam)

    bool used = false;               // a shot switched the view over to this camera
    eng::Ref<eng::GameObject> view;  // the level's view camera it stands in for

    void onDestroy() override;
    // The level's view camera and, for a living player, the controls.
    static void RestoreLevelView(eng::GameObject* view);
};
