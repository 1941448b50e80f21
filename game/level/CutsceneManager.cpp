/*
 * Plays one campaign level's camera shots as a coroutine: Execute starts it, and each shot places
 * the camera, aims it at an actor, sets the message and waits. A sequence that plays out or meets
 * a bad shot ends in Stop, which turns camera and panel off and fires onFinished. StopCutscene
 * cuts it short without firing that event. They share routine_, the id of the running coroutine,
 * where 0 means none.
 */
#include "game/level/CutsceneManager.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/log.hpp"
#include "game/level/LevelHelpers.hpp"

ENG_REGISTER(CutsceneManager)

void Cutscene::describe(eng::TypeBuilder<Cutscene>& t) {
    t.field("actor", &Cutscene::actor)
        .field("CamPosition", &Cutscene::CamPosition)
        .field("message", &Cutscene::message)
        .field("duration", &Cutscene::duration);
}

void CutsceneLevel::describe(eng::TypeBuilder<CutsceneLevel>& t) {
    t.field("cutscenes", &CutsceneLevel::cutscenes);
}

void CutsceneManager::describe(eng::TypeBuilder<CutsceneManager>& t) {
    t.field("cutsceneCamera", &CutsceneManager::cutsceneCamera)
        .field("messagePanel", &CutsceneManager::messagePanel)
        .field("cutsceneLevel", &CutsceneManager::cutsceneLevel)
        .field("sceneStopped", &CutsceneManager::sceneStopped)
        .field("onFinished", &CutsceneManager::onFinished)
        .op("Execute", &CutsceneManager::Execute)
        .op("Stop", &CutsceneManager::Stop)
        .op("StopCutscene", &CutsceneManager::StopCutscene);
}

void CutsceneManager::Execute(int level) {
    if (routine_) stopRoutine(routine_);
    routine_ = 0;
    sceneStopped = false;
    routine_ = startRoutine(CutsceneRoutine(level));
}

eng::Routine CutsceneManager::CutsceneRoutine(int level) {
    std::string why;
    // Levels count from 1: with three entries, 1 to 3 pass and read indices 0 to 2, while 0 and 4
    // are refused.
    if (level < 1 || level > static_cast<int>(cutsceneLevel.size()))
        why = "level " + std::to_string(level) + " has no sequence";
    else if (!cutsceneCamera)
        why = "it has no camera";
    if (why.empty()) {
        for (const Cutscene& shot : cutsceneLevel[static_cast<size_t>(level - 1)].cutscenes) {
            // Tested again for each shot, because the scene may have changed during the previous
            // shot's wait.
            if (!shot.CamPosition || !shot.actor || !cutsceneCamera) {
                why = std::string("a shot of level ") + std::to_string(level) + " has no " +
                      (shot.CamPosition ? "actor" : "camera point");
                break;
            }
            eng::Transform& cam = cutsceneCamera->transform();
            cam.setPosition(shot.CamPosition->position());
            cam.lookAt(shot.actor->transform().position());
            if (!shot.message.empty()) level::setText(messagePanel.get(), shot.message);
            co_await eng::WaitForSeconds{shot.duration};
        }
    }
    if (!why.empty()) eng::logContent(*this, why + "; the sequence stops");
    // Cleared before Stop, so that an onFinished handler calling Execute or StopCutscene does not
    // try to stop the coroutine it is running in.
    routine_ = 0;
    if (!sceneStopped) Stop();
}

void CutsceneManager::cameraOff() {
    level::setActive(messagePanel, false);
    level::setActive(cutsceneCamera, false);
    if (cutsceneCamera)
        if (auto* anim = cutsceneCamera->getComponent<eng::Animator>()) anim->setEnabled(true);
}

void CutsceneManager::Stop() {
    cameraOff();
    onFinished.invoke();
}

void CutsceneManager::StopCutscene() {
    sceneStopped = true;
    cameraOff();
    if (routine_) stopRoutine(routine_);
    routine_ = 0;
}
