/*
 * Gives engine tests an empty scene, normal time scale and an empty log of probe calls, with
 * frames of 0.02 s by default.
 */
#pragma once
// A clean world for each test, with the fixture assets folder.
#include <gtest/gtest.h>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"
#include "probes.hpp"
#include "tests/support/scene_test.hpp"

class World : public SceneTest {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_TEST_ASSETS);
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        // Comes after clearScene, since hooks run by the clearing may still write to the log.
        probe::calls().clear();
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
    }
    static void frames(int n, float dt = 0.02f) { runFrames(n, dt); }
};
