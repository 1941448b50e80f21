#pragma once
// A campaign camera sequence driven from scene events: `Execute` (level n)
// plays entry n - 1 of `cutsceneLevel`, standing `cutsceneCamera` at each
// shot's `CamPosition`, turning it to the shot's `actor` and showing the
// shot's message in `messagePanel`'s text; `StopCutscene` ends it early.
// At the end the camera and the panel go off and the camera's animation state
// machine, if any, takes over again. Waits are in scaled game time.
//
// A level without a sequence, or a shot without its camera point or actor,
// logs why and stops at once; a second `Execute` replaces the running one.
#include <string>
#include <vector>

#include "engine/core/event_list.hpp"
#include "engine/core/game_object.hpp"

struct Cutscene {
    ENG_RECORD(Cutscene)
    eng::Ref<eng::GameObject> actor;  // looked at
    eng::Ref<eng::Transform> CamPosition;
    std::string message;  // empty for none
    float duration = 0;   // seconds
};

struct CutsceneLevel {
    ENG_RECORD(CutsceneLevel)
    std::vector<Cutscene> cutscenes;
};

class CutsceneManager : public eng::Component {
    ENG_COMPONENT(CutsceneManager)

    eng::Ref<eng::GameObject> cutsceneCamera;
    eng::Ref<eng::GameObject> messagePanel;    // has a text child
    std::vector<CutsceneLevel> cutsceneLevel;  // entry n - 1 is level n's sequence
    bool sceneStopped = false;
    // Scene events run when a sequence has played to its end (not when stopped
    // from outside): the level hands the controls back here.
    eng::EventList onFinished;

    void Execute(int level);
    void Stop();
    void StopCutscene();

  private:
    eng::Routine CutsceneRoutine(int level);
    void cameraOff();

    eng::RoutineId routine_ = 0;
};
