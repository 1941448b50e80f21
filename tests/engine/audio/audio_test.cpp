/*
 * Plays a tone and a click through small scenes and measures the mixed sound: its length, pitch,
 * loudness and side, and how it behaves when another sound output is opened. A test loads the ear
 * and speaker scene, starts the source by hand, steps time with frames() and reads what mixer()
 * has captured since the last clearCapture(). The capture is interleaved stereo, so sample i
 * belongs to frame i / 2 and half its size is the frame count passed to rms(). Listener volumes
 * and the current audio system outlive a single scene, so the tests set or restore them
 * explicitly.
 */
#include <algorithm>
#include <filesystem>

#include "audio_world.hpp"
#include "engine/audio/internal/wav_file.hpp"

namespace {

// sourceFields is pasted in as raw JSON after a comma, so it must hold at least one field and no
// trailing comma. With playOnAwake off, nothing sounds until a test calls play().
std::string scene(const std::string& sourceFields,
                  const std::string& speakerPosition = "[0, 0, 0]") {
    return R"({"objects": [{"name": "Ear", "components": [{"type": "AudioListener"}]},
      {"name": "Speaker", "position": )" +
           speakerPosition + R"(, "components": [{"type": "AudioSource", "playOnAwake": false, )" +
           sourceFields + "}]}]}";
}

}  // namespace

using AudioTest = AudioWorld;

TEST_F(AudioTest, SynthesizedToneAtHalfPitchPlaysTwiceAsLongAnOctaveDown) {
    struct Case {
        float pitch, seconds, hertz;
    } cases[] = {{1, 0.5f, 440}, {0.5f, 1.0f, 220}};
    // Both cases run in one fixture, so the scene is cleared each time to leave a single Speaker.
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch));
        eng::Engine::get().clearScene(true);
        load(scene(R"("clip": "sounds/tone.json", "pitch": )" + std::to_string(c.pitch)));
        auto& speaker = comp<eng::AudioSource>("Speaker");
        frames(1);
        // Clearing just before play() makes the capture cover exactly the 80 frames that follow.
        // At 0.02 s each that is the 1.6 s expected of the file.
        mixer().clearCapture();
        speaker.play();
        frames(10);
        // After 0.2 s both the 0.5 s and the 1 s tone are still running; by 1.6 s both have ended.
        EXPECT_TRUE(speaker.isPlaying());
        frames(70);  // 1.6 s in all
        EXPECT_FALSE(speaker.isPlaying());

        // What was heard goes through a WAV file, as a person checking by ear would get it.
        eng::WavFile heard;
        heard.sampleRate = kRate;
        heard.channels = 2;
        heard.samples = mixer().captured();
        std::string file = (std::filesystem::path(::testing::TempDir()) / "tone.wav").string();
        std::string error;
        ASSERT_TRUE(heard.save(file, &error)) << error;
        eng::WavFile w = eng::WavFile::load(file);
        ASSERT_EQ(w.channels, 2);
        EXPECT_NEAR(w.seconds(), 1.6, 0.03);

        const auto& s = w.samples;
        // These start out crossed over, so if no sample exceeds the threshold, first stays above
        // last and the assertion below stops the test before it divides by a zero length.
        size_t first = s.size(), last = 0;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::fabs(s[i]) > 0.05f) {
                first = std::min(first, i / 2);
                last = i / 2;
            }
        ASSERT_LT(first, last) << "nothing was heard";
        float heardFor = float(last - first) / kRate;
        EXPECT_NEAR(heardFor, c.seconds, 0.03);
        EXPECT_GT(rms(s, -1, first, last), 0.2f) << "loud while it plays";
        // The 0.05 s gap after the last loud frame leaves out the quiet end of the tone, which
        // falls below the 0.05 threshold but is not yet silence.
        EXPECT_LT(rms(s, -1, last + kRate / 20, s.size() / 2), 1e-4f) << "silent after";

        // Counts sign changes on the left channel, two to a cycle. At half pitch about 440 changes
        // over 1 s give 440 / 2 / 1 = 220 Hz. The loop starts one past first because it looks back
        // a frame.
        int crossings = 0;
        for (size_t f = first + 1; f < last; ++f)
            if ((s[2 * f] >= 0) != (s[2 * f - 2] >= 0)) ++crossings;
        EXPECT_NEAR(crossings / 2.0f / heardFor, c.hertz, c.hertz * 0.03f);
    }
}

TEST_F(AudioTest, LoudnessFollowsListenerVolumeDistanceAndSide) {
    // A blend between 0 and 1 mixes the flat and the distance loudness: 0.5 at distance 10 gives
    // 0.5 * 1 + 0.5 * 0.1 = 0.55.
    struct Case {
        float listenerVolume, blend;
        const char* position;
        float loudness;  // relative to a plain source at full volume
    } cases[] = {
        {1, 0, "[0, 0, 10]", 1},        // a flat sound ignores distance
        {1, 1, "[0, 0, 10]", 0.1f},     // minDistance 1 / distance 10
        {1, 1, "[0, 0, 0.5]", 1},       // within minDistance
        {1, 1, "[0, 0, 900]", 0.002f},  // no quieter beyond maxDistance 500
        {1, 0.5f, "[0, 0, 10]", 0.55f}, {0.5f, 0, "[0, 0, 0]", 0.5f}, {0, 0, "[0, 0, 0]", 0},
    };
    // Builds a fresh scene per call and loops the tone so that it cannot run out while measured.
    // The first 5 frames are discarded, and the next 10, 0.2 s, are what counts.
    auto measure = [&](float volume, float blend, const std::string& position, int channel) {
        eng::Engine::get().clearScene(true);
        eng::AudioListener::setVolume(volume);
        load(scene(
            R"("clip": "sounds/tone.json", "loop": true, "spatialBlend": )" + std::to_string(blend),
            position));
        comp<eng::AudioSource>("Speaker").play();
        frames(5);
        mixer().clearCapture();
        frames(10);
        return rms(mixer().captured(), channel, 0, mixer().captured().size() / 2);
    };
    // Dividing by this plain source cancels the tone's own level. The check on it keeps a silent
    // mix from turning the ratios below into nonsense.
    float reference = measure(1, 0, "[0, 0, 0]", -1);
    ASSERT_GT(reference, 0.2f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("at ") + c.position + " blend " + std::to_string(c.blend));
        // The fixed 0.02 keeps an expected loudness of 0 from demanding exact silence; the
        // relative part widens it for louder cases, to 0.04 at loudness 1.
        EXPECT_NEAR(measure(c.listenerVolume, c.blend, c.position, -1) / reference, c.loudness,
                    0.02f + c.loudness * 0.02f);
    }
    EXPECT_GT(measure(1, 1, "[5, 0, 0]", 1), 2 * measure(1, 1, "[5, 0, 0]", 0))
        << "a sound on the listener's right is louder on the right";

    // The music and effects volumes each scale their own sources only.
    auto mixed = [&](bool music, float musicVolume, float effectsVolume) {
        eng::Engine::get().clearScene(true);
        eng::AudioListener::setVolume(1);
        eng::AudioListener::setMusicVolume(musicVolume);
        eng::AudioListener::setEffectsVolume(effectsVolume);
        load(scene(std::string(R"("clip": "sounds/tone.json", "loop": true, "music": )") +
                   (music ? "true" : "false")));
        comp<eng::AudioSource>("Speaker").play();
        frames(5);
        mixer().clearCapture();
        frames(10);
        float heard = rms(mixer().captured(), -1, 0, mixer().captured().size() / 2);
        // These volumes belong to the listener class, not to a scene object, so they go back to 1
        // before anything else plays.
        eng::AudioListener::setMusicVolume(1);
        eng::AudioListener::setEffectsVolume(1);
        return heard / reference;
    };
    // The first two calls show music following its own volume and ignoring effects at 0, the third
    // shows the reverse for an effect. In the last, 3 is held to 1, so the ratio is 1 and not 3.
    EXPECT_NEAR(mixed(true, 0.25f, 1), 0.25f, 0.02f);
    EXPECT_NEAR(mixed(true, 1, 0), 1, 0.03f);
    EXPECT_NEAR(mixed(false, 0, 0.5f), 0.5f, 0.02f);
    EXPECT_NEAR(mixed(false, 2, 3), 1, 0.03f) << "held to 0..1";
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndStopSilencesBoth) {
    load(scene(R"("clip": "sounds/tone.json", "loop": true)"));
    auto& speaker = comp<eng::AudioSource>("Speaker");
    speaker.play();
    eng::AssetRef<eng::AudioClip> click;
    click.setPath("sounds/click.wav");
    speaker.playOneShot(click, 0.5f);
    frames(20);  // the click (0.1 s) is over, the loop goes on
    // 20 frames are 0.4 s, well past the click, so only the looping clip can keep this true.
    EXPECT_TRUE(speaker.isPlaying());
    speaker.stop();
    EXPECT_FALSE(speaker.isPlaying());
    // One frame is run and thrown away so that sound mixed around the stop does not count against
    // the silence.
    frames(1);
    mixer().clearCapture();
    frames(5);
    EXPECT_LT(rms(mixer().captured(), -1, 0, mixer().captured().size() / 2), 1e-4f);

    speaker.setEnabled(false);
    speaker.play();  // a disabled source stays silent
    EXPECT_FALSE(speaker.isPlaying());
}

TEST_F(AudioTest, HeadlessOutputOpensWithoutASoundCardAndLeavesTheMixWorking) {
    {
        // The null back end where OpenAL Soft has one, else a mix thrown away: never a failure.
        eng::AudioSystem headless(eng::AudioSystem::Output::Null);
        // Either fallback is accepted, since which one is chosen depends on the machine; only a
        // real device would be wrong here.
        EXPECT_TRUE(headless.isOpen());
        EXPECT_NE(headless.output(), eng::AudioSystem::Output::Device);
        EXPECT_EQ(eng::AudioSystem::current(), &headless);
    }
    // Leaving the block destroyed the headless system, which must hand the current place back to
    // the fixture's mixer. The tone played next shows that the mixer still produces sound.
    EXPECT_EQ(eng::AudioSystem::current(), &mixer());
    load(scene(R"("clip": "sounds/tone.json")"));
    comp<eng::AudioSource>("Speaker").play();
    frames(5);
    EXPECT_GT(rms(mixer().captured(), -1, 0, mixer().captured().size() / 2), 0.2f);
}

TEST_F(AudioTest, ARecipesSoundPlaysOnEverySoundDeviceAfterTheFirstHasItsCopy) {
    auto clip = eng::AssetCache::load<eng::AudioClip>("sounds/tone.json");
    // A copy taken before the first play, so the samples asked for after playing can be compared
    // by value.
    const std::vector<std::int16_t> made = clip->samples();
    load(scene(R"("clip": "sounds/tone.json")"));
    auto& speaker = comp<eng::AudioSource>("Speaker");
    speaker.play();
    frames(5);
    EXPECT_GT(rms(mixer().captured(), -1, 0, mixer().captured().size() / 2), 0.2f);
    speaker.stop();
    EXPECT_EQ(clip->samples(), made) << "made again, the same, when asked for";
    {
        // Opened after the clip has already sounded on the fixture's mixer, so it cannot rely on
        // the copy made there. Its output comes straight from render(), 0.1 s of it, instead of
        // through frames() and the capture.
        eng::AudioSystem other(eng::AudioSystem::Output::Loopback, kRate);
        ASSERT_TRUE(other.isOpen());
        speaker.play();
        const std::vector<float> heard = other.render(kRate / 10);
        EXPECT_GT(rms(heard, -1, 0, heard.size() / 2), 0.2f) << "the new device got its copy";
        // Stops the source while the device it plays on still exists; the block's end destroys
        // that device.
        speaker.stop();
    }
}
