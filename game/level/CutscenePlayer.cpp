/*
 * Plays a list of intro shots in order with one camera and then returns control to the level
 * controller. StartCutscene checks every shot before it starts the coroutine; the coroutine shows
 * each shot's object and waits out its time, while update() moves the camera each frame. The two
 * meet in playing_ and shotStart_, which say which shot runs and since when.
 */
#include "game/level/CutscenePlayer.hpp"

#include <string>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/log.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/level/LevelHelpers.hpp"

ENG_REGISTER(CutscenePlayer)

void Scenes::describe(eng::TypeBuilder<Scenes>& t) {
    t.field("scene", &Scenes::scene)
        .field("time", &Scenes::time)
        .field("act", &Scenes::act)
        .field("camPosition", &Scenes::camPosition)
        .field("camEndPosition", &Scenes::camEndPosition)
        .field("lookAt", &Scenes::lookAt);
}

void CutscenePlayer::describe(eng::TypeBuilder<CutscenePlayer>& t) {
    t.field("scenes", &CutscenePlayer::scenes)
        .field("cutsceneCam", &CutscenePlayer::cutsceneCam)
        .field("currentScene", &CutscenePlayer::currentScene)
        .op("StartCutscene", &CutscenePlayer::StartCutscene);
}

void CutscenePlayer::StartCutscene() {
    eng::Time::setTimeScale(1);
    std::string why;
    if (!cutsceneCam) why = "it has no camera";
    // The whole list is checked first, so a bad third shot ends the intro before the first is
    // seen.
    for (size_t i = 0; i < scenes.size() && why.empty(); ++i)
        if (!scenes[i].scene || !scenes[i].camPosition)
            why = "shot " + std::to_string(i + 1) + " has no " +
                  (scenes[i].scene ? "camera point" : "scene object");
    if (!why.empty()) {
        eng::logContent(*this, why + "; the cutscene ends");
        finish();
        return;
    }
    level::setActive(cutsceneCam, true);
    if (routine_) stopRoutine(routine_);
    routine_ = startRoutine(sceneschange());
}

eng::Routine CutscenePlayer::sceneschange() {
    // A first shot below 1 starts at the first entry.
    size_t i = currentScene > 1 ? static_cast<size_t>(currentScene - 1) : 0;
    for (; i < scenes.size(); ++i) {
        Scenes& shot = scenes[i];
        shot.act = true;
        playing_ = static_cast<int>(i);
        shotStart_ = eng::Time::time();
        shot.scene->setActive(true);
        // The camera stands exactly where the shot's point stands.
        cutsceneCam->transform().setParent(shot.camPosition->parent(), false);
        cutsceneCam->transform().setLocalPosition(shot.camPosition->localPosition());
        cutsceneCam->transform().setLocalRotation(shot.camPosition->localRotation());
        // Poses the camera at the shot's start at once, so the first frame does not wait for
        // update() to aim it.
        placeCamera(shot, 0);
        co_await eng::WaitForSeconds{shot.time};
        shot.act = false;
        playing_ = -1;
        // Tested again because the object may have gone during the wait.
        if (shot.scene) shot.scene->setActive(false);
    }
    routine_ = 0;
    finish();
}

void CutscenePlayer::update() {
    if (playing_ < 0 || playing_ >= static_cast<int>(scenes.size())) return;
    const Scenes& shot = scenes[static_cast<size_t>(playing_)];
    // A shot without a positive time counts as finished, which also avoids dividing by zero.
    float t = shot.time > 0 ? (eng::Time::time() - shotStart_) / shot.time : 1;
    placeCamera(shot, eng::mathf::clamp01(t));
}

void CutscenePlayer::placeCamera(const Scenes& shot, float t) {
    if (!cutsceneCam || !shot.camPosition) return;
    eng::Transform& cam = cutsceneCam->transform();
    if (shot.camEndPosition) {
        // At a quarter of the time, t = 0.25 gives s = 0.0625 * 2.5 = 0.156, so the glide starts
        // slowly; t = 0.5 gives exactly 0.5.
        float s = t * t * (3 - 2 * t);  // ease in and out
        cam.setPosition(
            eng::Vec3::lerp(shot.camPosition->position(), shot.camEndPosition->position(), s));
        cam.setRotation(
            eng::Quat::slerp(shot.camPosition->rotation(), shot.camEndPosition->rotation(), s));
    }
    if (shot.lookAt) cam.lookAt(shot.lookAt->position());
}

void CutscenePlayer::onDisable() {
    // A skip ends the sequence at whatever shot it was.
    for (Scenes& shot : scenes) shot.act = false;
    // With -1 here, update() leaves the camera alone.
    playing_ = -1;
    routine_ = 0;
}

void CutscenePlayer::finish() {
    level::setActive(cutsceneCam, false);
    // The level controller's StopCutscene brings back the player and the controls, so every
    // ending, even a refused start, must come through here.
    if (LevelCalls* calls = LevelCalls::current()) calls->StopCutscene();
}
