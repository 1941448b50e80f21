/*
 * Gives audio tests an empty scene, their fixture folder and full volume, and a recording mixer
 * whose output they read back. The mixer outlives the single test, so volume, capture and sounds
 * still held are reset around each one. A test loads scene text, runs frames to produce sound and
 * passes the captured samples to rms.
 */
#pragma once
// A clean world on the sound fixtures, mixed into memory by one loopback
// AudioSystem that every test of this program shares.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/scene_loader.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"

class AudioWorld : public ::testing::Test {
  protected:
    static constexpr int kRate = 44100;

    // Built on the first call and owned by the engine from then on; later calls return the same
    // object.
    static eng::AudioSystem& mixer() {
        static eng::AudioSystem* s = &static_cast<eng::AudioSystem&>(eng::Engine::get().addSystem(
            std::make_unique<eng::AudioSystem>(eng::AudioSystem::Output::Loopback, kRate)));
        return *s;
    }
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/tests/fixtures/audio");
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        eng::AudioListener::setVolume(1);
        ASSERT_TRUE(mixer().isOpen());
        mixer().setCapture(true);
        mixer().clearCapture();
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::AudioListener::setVolume(1);
        frames(1);  // lets the mix let go of the stopped sounds
        mixer().clearCapture();
    }
    static void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) eng::Engine::get().frame(dt);
    }
    static void load(const std::string& text) {
        eng::Engine::get().adopt(eng::loadSceneText(text, "test"));
    }
    template <class T>
    static T& comp(const std::string& path) {
        return *eng::Engine::get().findPath(path)->getComponent<T>();
    }

    // Root mean square of one channel (0 left, 1 right, -1 both) of interleaved stereo.
    static float rms(const std::vector<float>& mix, int channel, size_t fromFrame, size_t toFrame) {
        double sum = 0;
        size_t n = 0;
        // toFrame is excluded, and a range past the end of the mix is cut short at the last whole
        // frame.
        for (size_t f = fromFrame; f < toFrame && 2 * f + 1 < mix.size(); ++f)
            for (int c = 0; c < 2; ++c)
                if (channel < 0 || channel == c) {
                    sum += double(mix[2 * f + c]) * mix[2 * f + c];
                    ++n;
                }
        // n counts samples, not frames: one frame of (1, 0) gives 1 for the left channel and
        // sqrt(1/2), about 0.71, for both. An empty range gives 0.
        return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
    }
};
