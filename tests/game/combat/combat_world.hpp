/*
 * Gives the gun, zoom and hurt tests a common starting state and a player they can drive frame by
 * frame. SetUp redirects assets and saved data to test directories and resets input, time and the
 * random seed, but loads no scene. A test calls loadRig, sets input or slider values, runs frames
 * and reads the parts back through the accessors. Loading adds to the current scene, so a test
 * that builds the rig twice has to clear the scene in between.
 */
#pragma once
// An empty world with input, a player rig (look controller, motor, gun switcher,
// input controller, view and gun-view cameras, one state-machine gun) and the
// zoom slider, built from scene text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/slider.hpp"
#include "game/combat/FPSController.hpp"
#include "game/combat/FPSInputController.hpp"
#include "game/combat/GunHanddle.hpp"
#include "game/combat/GunMecanim.hpp"
#include "tests/support/scene_test.hpp"

// A derived fixture that overrides SetUp must call this one first, because the rig's animator file
// is found relative to the assets root set there.
class CombatWorld : public SceneTest {
  protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/tests/game/combat/fixtures");
        // The process id in the name keeps test programs that run side by side out of each other's
        // saved data.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("brakenfall-combat-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir_);
        eng::paths::setDataDirectory(dataDir_.string());
        if (!eng::Engine::get().system<eng::InputSystem>())
            eng::Engine::get().addSystem(std::make_unique<eng::InputSystem>());
        eng::Engine::get().clearScene(true);
        eng::Input::reset();
        eng::Time::setTimeScale(1);
        eng::Random::seed(5);
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Input::reset();
        eng::Time::setTimeScale(1);
        std::error_code ec;
        // The error code overload reports a failed removal without throwing, so cleanup cannot
        // fail a test.
        std::filesystem::remove_all(dataDir_, ec);
    }

    static void frames(int n) { runFrames(n, kDt); }
    // Frames at the rate the per-frame easing of aim, zoom, kick and sway is tuned for.
    static void frames60(int n) { runFrames(n, 1.0f / 60); }

    // The rig. `gunFields` and `extraObjects` are spliced into the scene text.
    void loadRig(const std::string& gunFields = "", const std::string& extraObjects = "") {
        // The fields in gunFields go in without a leading comma, as it is added here. The text in
        // extraObjects is pasted straight after the Canvas object and must bring its own comma.
        std::string gun = R"({"type": "GunMecanim", "ZoomFOVLists": [60, 30, 10],
                          "scopes": ["Player/View/Holder/Gun/S0", "Player/View/Holder/Gun/S1"])" +
                          (gunFields.empty() ? std::string() : ", " + gunFields) + "}";
        // The slider's maximum of 2 matches the last index of the three zoom steps 60, 30 and 10.
        // The ground box is 1 high and centred at -1.5, so its top lies at y = -1.
        load(R"({"objects": [
          {"name": "Ground", "position": [0, -1.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
          {"name": "Player", "tag": "Player", "components": [
             {"type": "CharacterController"}, {"type": "CharacterMotor"},
             {"type": "FPSController", "GunView": "Player/View/GunCam:Camera"},
             {"type": "GunHanddle", "FPScamera": "Player/View:Camera"},
             {"type": "FPSInputController", "slid": "Canvas/Zoom:Slider", "zoomimage": "Canvas/Scope"}],
           "children": [
             {"name": "View", "tag": "MainCamera", "position": [0, 0.6, 0],
              "components": [{"type": "Camera", "fieldOfView": 60}],
              "children": [
                {"name": "GunCam", "components": [{"type": "Camera", "depth": 1, "clearFlags": "DepthOnly"}]},
                {"name": "Holder", "children": [
                   {"name": "Gun", "position": [0.2, -0.2, 0.4],
                    "components": [{"type": "Animator", "controller": "animators/TestRifle.json"}, )" +
             gun + R"(],
                    "children": [{"name": "S0"}, {"name": "S1"}]}]}]}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
             {"name": "Zoom", "components": [{"type": "RectTransform"}, {"type": "Slider", "maxValue": 2}]},
             {"name": "Scope", "active": false}]})" +
             extraObjects + "]}");
    }

    // These accessors search the scene on every call, so they stay valid when a test clears the
    // scene and loads the rig again. A pointer kept from an earlier call does not.
    FPSController* look() { return comp<FPSController>("Player"); }
    FPSInputController* input() { return comp<FPSInputController>("Player"); }
    GunMecanim* gun() { return comp<GunMecanim>("Player/View/Holder/Gun"); }
    eng::ui::Slider* slider() { return comp<eng::ui::Slider>("Canvas/Zoom"); }
    eng::Camera* view() { return comp<eng::Camera>("Player/View"); }

    static std::shared_ptr<eng::Image> picture(int w, int h) {
        return std::make_shared<eng::Image>(w, h);
    }

  private:
    std::filesystem::path dataDir_;
};
