#pragma once
// The sequence player of the hunting and survival intros (HunterCutscene,
// SurvivalCutscene): plays its shots in order, each showing its `scene`
// object with the cutscene camera standing where the shot's `camPosition`
// stands, and hands control back to the level controller at the end.
//
// A shot may also glide the camera from `camPosition` to `camEndPosition`
// over its time and keep it turned to `lookAt`, so an intro can fly over the
// level's ground to the targets. Waits are in scaled game time.
//
// A sequence that cannot play (no camera, a shot without its scene object or
// camera point) logs why and hands control back at once. Deactivating the
// component's object (the skip button) ends it at any shot.
#include <vector>

#include "engine/core/game_object.hpp"

// One shot of an intro.
struct Scenes {
    ENG_RECORD(Scenes)
    eng::Ref<eng::GameObject> scene;  // shown during the shot
    float time = 0;                   // seconds the shot lasts
    bool act = false;                 // the shot is playing
    eng::Ref<eng::Transform> camPosition;
    eng::Ref<eng::Transform> camEndPosition;  // optional: glide here over `time`
    eng::Ref<eng::Transform> lookAt;          // optional: keep the camera turned to it
};

class CutscenePlayer : public eng::Component {
    ENG_COMPONENT(CutscenePlayer)

    std::vector<Scenes> scenes;
    eng::Ref<eng::GameObject> cutsceneCam;
    int currentScene = 1;  // first shot to play, from 1

    void StartCutscene();
    void update() override;
    void onDisable() override;

    // The shot playing now, or -1.
    int playing() const { return playing_; }

  protected:
    eng::Routine sceneschange();
    void placeCamera(const Scenes& shot, float t);
    void finish();

    int playing_ = -1;
    float shotStart_ = 0;
    eng::RoutineId routine_ = 0;
};
