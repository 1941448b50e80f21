// The level look: an index without an environment leaves the scene's own look;
// every look has its sound bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/scene_loader.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/sound_recipe.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/render_settings.hpp"
#include "game/data/RunValues.hpp"
#include "game/frontend/EnvironmentSetting.hpp"

namespace {

// Only one environment is set, at index 0, while level 2 asks for Volcanic, which is index 3. That
// mismatch is what the first test relies on. The colours of the scene and of the environment
// differ throughout, so it is plain which of them is in force.
constexpr const char* kScene = R"({"objects": [
  {"name": "Look", "components": [
    {"type": "RenderSettings", "ambientColor": [0.1, 0.2, 0.3], "fog": false},
    {"type": "EnvironmentSetting",
     "environment": [{"ambientColor": [0.9, 0.8, 0.7], "enableFog": true, "fogColor": [0.5, 0.4, 0.3],
                      "skybox": {"topColor": [0, 0, 1]}}],
     "levelEnvironment": [{"level": 1, "environmentNum": "Desert"}, {"level": 2, "environmentNum": "Volcanic"}]}]}]})";

class Look : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Campaign;
    }
    // The level is global and the first test moves it to 2, so it goes back to 1 here.
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        RunValues::CurrentLevel = 1;
    }
};

}  // namespace

TEST_F(Look, AnIndexWithoutAnEnvironmentKeepsTheScenesLook) {
    RunValues::CurrentLevel = 2;  // Volcanic, which this scene does not have
    // The level is set before the scene is adopted and run, since the component picks its
    // environment from it during these two calls.
    eng::Engine::get().adopt(eng::loadSceneText(kScene, "test"));
    eng::Engine::get().frame(0.02f);
    EXPECT_TRUE(eng::log::contains(
        ":EnvironmentSetting: no environment 3 (1 are set); the scene keeps its own look"));
    // Held by reference, so the checks after SetEnvironment see the changed settings and not a
    // copy of the earlier ones.
    eng::RenderSettings& rs = eng::RenderSettings::active();
    EXPECT_EQ(rs.ambientColor, eng::Color(0.1f, 0.2f, 0.3f));
    EXPECT_FALSE(rs.fog);

    // Index 0 does exist. No frame runs before the checks, so the call itself must apply the look.
    eng::Engine::get().findPath("Look")->getComponent<EnvironmentSetting>()->SetEnvironment(0);
    EXPECT_EQ(rs.ambientColor, eng::Color(0.9f, 0.8f, 0.7f));
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogColor, eng::Color(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(rs.skybox.topColor, eng::Color(0, 0, 1));
}

// Every environment brings its sound bed: a loop heard all over the level, never
// silent for a second, and as loud at its end as at its start, so that the loop
// has no gap or swell where it wraps round.
TEST_F(Look, EveryEnvironmentHasASoundBedThatLoopsWithoutAGap) {
    for (const char* env : {"Desert", "DesertNight", "Tropical", "Volcanic", "African"}) {
        SCOPED_TRACE(env);
        auto objects =
            eng::loadTemplateFile(std::string("templates/environments/") + env + ".json");
        // Stays null if no object is called "Ambience", and the assertion after the loop then
        // stops the test before the pointer is used.
        eng::AudioSource* bed = nullptr;
        for (auto& o : objects)
            if (o->name == "Ambience") bed = o->getComponent<eng::AudioSource>();
        ASSERT_NE(bed, nullptr);
        EXPECT_TRUE(bed->loop);
        EXPECT_TRUE(bed->playOnAwake);
        EXPECT_EQ(bed->spatialBlend, 0);
        ASSERT_TRUE(bed->clip);
        auto recipe = eng::SoundRecipe::loadFile(eng::paths::asset(bed->clip.path()));
        std::vector<float> s = recipe.synthesize();
        const size_t second = static_cast<size_t>(recipe.sampleRate);
        ASSERT_GE(s.size(), 6 * second);
        // Root mean square of n samples starting at `from`. The range must lie inside `s` and n
        // must not be zero.
        auto rms = [&](size_t from, size_t n) {
            double sum = 0;
            for (size_t i = from; i < from + n; ++i) sum += double(s[i]) * s[i];
            return std::sqrt(sum / double(n));
        };
        // Steps through whole seconds only: a bed of 6.5 seconds gives six windows, and the last
        // half second is covered just by the tail check below.
        for (size_t at = 0; at + second <= s.size(); at += second)
            EXPECT_GT(rms(at, second), 0.01) << "quiet second at " << at / second;
        const size_t tenth = second / 10;
        double head = rms(0, tenth), tail = rms(s.size() - tenth, tenth);
        // Larger over smaller, so it does not matter which end is louder: 0.10 against 0.15 gives
        // 1.5 and passes, 0.10 against 0.25 gives 2.5 and fails. A silent end fails as well.
        EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0);
    }
}
