/*
 * Loads sound assets from the fixture folder and checks rate, channels, length and sample values
 * for good files, and a LoadError for bad ones. That error must name both the file and the reason.
 * Both tests walk a table of cases, so another file needs just another row.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/platform/paths.hpp"

TEST(AudioClipFiles, WavFilesAndRecipesLoad) {
    eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/tests/fixtures/audio");
    struct Case {
        const char* file;
        int rate, channels;
        float seconds;
    } cases[] = {
        {"sounds/click.wav", 8000, 1, 0.1f},
        {"sounds/stereo24.wav", 11025, 2, 100 / 11025.0f},
        {"sounds/tone.json", 22050, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto clip = eng::AssetCache::load<eng::AudioClip>(c.file);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_EQ(clip->channels, c.channels);
        // samples() counts single values while frames() counts moments in time: 100 stereo frames
        // make 200 samples.
        EXPECT_NEAR(clip->length(), c.seconds, 1e-4);
        // A recipe knows its length before it is synthesized on first use.
        EXPECT_EQ(clip->samples().size(), size_t(clip->frames() * clip->channels));
    }
    auto stereo = eng::AssetCache::load<eng::AudioClip>("sounds/stereo24.wav");
    // Samples are interleaved, so 0 and 1 are the two channels of the first frame; on the 16-bit
    // scale -16384 is half of full range below zero.
    EXPECT_NEAR(stereo->samples()[0], -16384, 2) << "24-bit samples keep their sign";
    EXPECT_NEAR(stereo->samples()[1], 8192, 2);
}

TEST(AudioClipFiles, DamagedFilesAreRefusedWithTheReason) {
    eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/tests/fixtures/audio");
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"sounds/truncated.wav", "chunk \"data\" runs past the end of the file"},
        {"sounds/notwav.wav", "not a WAV file"},
        {"sounds/missing.wav", "cannot read the file"},
        {"sounds/bad_wave.json",
         "layers[0].wave: expected one of Sine, Square, Saw, Triangle, Noise"},
        {"sounds/negative.json", "layers[0].duration: must be 0 or more"},
        {"sounds/too_long.json", "more than 10 seconds"},
    };
    for (const Case& c : cases) {
        try {
            eng::AssetCache::load<eng::AudioClip>(c.file);
            // Reached when load did not throw; other exception types are not caught here and fail
            // the test as well.
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const eng::LoadError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}
