#pragma once
// Shows a list of scene objects one after the other, each for its time, when
// it first becomes active and again on `StartCutscene`. Nothing follows the
// last one. Waits are in scaled game time.
#include <vector>

#include "engine/core/game_object.hpp"

class SimpleCutsceneManager : public eng::Component {
    ENG_COMPONENT(SimpleCutsceneManager)

    struct Scenes {
        ENG_RECORD(Scenes)
        eng::Ref<eng::GameObject> scene;
        float time = 0;  // seconds
    };
    std::vector<Scenes> scenes;

    void start() override;
    void StartCutscene();

  private:
    eng::Routine play();
    eng::RoutineId routine_ = 0;
};
