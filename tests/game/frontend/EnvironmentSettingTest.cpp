// The level look: an index without an environment leaves the scene's own look.
#include <gtest/gtest.h>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/render_settings.hpp"
#include "game/data/RunValues.hpp"
#include "game/frontend/EnvironmentSetting.hpp"

namespace {

// The scene's own look and its single environment differ in ambient colour and fog, so the test
// can tell which one is active. Level 2 names an environment that the one-entry list does not
// contain.
constexpr const char* kScene = R"({"objects": [
  {"name": "Look", "components": [
    {"type": "RenderSettings", "ambientColor": [0.1, 0.2, 0.3], "fog": false},
    {"type": "EnvironmentSetting",
     "environment": [{"ambientColor": [0.9, 0.8, 0.7], "enableFog": true, "fogColor": [0.5, 0.4, 0.3],
                      "skybox": {"topColor": [0, 0, 1]}}],
     "levelEnvironment": [{"level": 1, "environmentNum": "Desert"}, {"level": 2, "environmentNum": "Volcanic"}]}]}]})";

// RunValues is static and outlives a scene, so the mode is set before each test and the level is
// put back to 1 afterwards.
class Look : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Campaign;
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        RunValues::CurrentLevel = 1;
    }
};

}  // namespace

TEST_F(Look, AnIndexWithoutAnEnvironmentKeepsTheScenesLook) {
    RunValues::CurrentLevel = 2;  // Volcanic, which this scene does not have
    eng::Engine::get().adopt(eng::loadSceneText(kScene, "test"));
    // One frame lets the component start and look up the environment for the level. "Volcanic"
    // becomes index 3 while only index 0 exists, which gives the logged message.
    eng::Engine::get().frame(0.02f);
    EXPECT_TRUE(eng::log::contains(
        ":EnvironmentSetting: no environment 3 (1 are set); the scene keeps its own look"));
    // Held by reference, so the checks after SetEnvironment read the changed settings without
    // fetching them again.
    eng::RenderSettings& rs = eng::RenderSettings::active();
    EXPECT_EQ(rs.ambientColor, eng::Color(0.1f, 0.2f, 0.3f));
    EXPECT_FALSE(rs.fog);

    // Index 0 is a position in the environment list, not a level number. Applying it shows that
    // the entry works and that only the missing index kept the scene's look above.
    eng::Engine::get().findPath("Look")->getComponent<EnvironmentSetting>()->SetEnvironment(0);
    EXPECT_EQ(rs.ambientColor, eng::Color(0.9f, 0.8f, 0.7f));
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogColor, eng::Color(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(rs.skybox.topColor, eng::Color(0, 0, 1));
}
