/*
 * Plays a list of timed scene objects through one routine, whose id is kept so that a restart can
 * stop the run in progress. Both the component's start and the StartCutscene operation take the
 * same path.
 */
#include "game/level/SimpleCutsceneManager.hpp"

#include "game/level/LevelHelpers.hpp"

ENG_REGISTER(SimpleCutsceneManager)

void SimpleCutsceneManager::Scenes::describe(eng::TypeBuilder<Scenes>& t) {
    t.field("scene", &Scenes::scene).field("time", &Scenes::time);
}

void SimpleCutsceneManager::describe(eng::TypeBuilder<SimpleCutsceneManager>& t) {
    t.field("scenes", &SimpleCutsceneManager::scenes)
        .op("StartCutscene", &SimpleCutsceneManager::StartCutscene);
}

void SimpleCutsceneManager::start() { StartCutscene(); }

void SimpleCutsceneManager::StartCutscene() {
    // Playing again starts over: the list never runs twice at once.
    if (routine_) stopRoutine(routine_);
    // A run stopped midway leaves its current scene showing, so everything is hidden before the
    // new run.
    for (Scenes& s : scenes) level::setActive(s.scene, false);
    routine_ = startRoutine(play());
}

eng::Routine SimpleCutsceneManager::play() {
    for (Scenes& s : scenes) {
        level::setActive(s.scene, true);
        co_await eng::WaitForSeconds{s.time};
        level::setActive(s.scene, false);
    }
    routine_ = 0;
}
