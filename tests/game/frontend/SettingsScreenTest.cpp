// The settings screen: each row stores its choice and what reads it changes at
// once; out-of-range stored values read as the nearest allowed.
#include "FrontendFixture.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/ui/text.hpp"
#include "game/data/PlayerOptions.hpp"
#include "game/frontend/SettingsScreen.hpp"

namespace po = PlayerOptions;

class SettingsScreenTest : public FrontendFixture {
  protected:
    // Volumes, quality and frame rate are held by the engine, not by the scene, so they would
    // carry over into later tests if they were not put back here.
    void TearDown() override {
        eng::AudioListener::setMusicVolume(1);
        eng::AudioListener::setEffectsVolume(1);
        eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
        eng::Device::setTargetFrameRate(eng::Device::kDefaultFrameRate);
        FrontendFixture::TearDown();
    }
};

TEST_F(SettingsScreenTest, StoredChoicesReachThePlatform) {
    struct Case {
        const char* what;
        std::vector<std::pair<const po::Range*, int>> stored;
        float music, effects;
        int quality, fps;
    } cases[] = {
        {"nothing chosen: defaults, the command line's quality and pacing",
         {},
         0.6f,
         1,
         3,
         eng::Device::kDefaultFrameRate},
        {"volumes",
         {{&po::musicVolume, 25}, {&po::effectsVolume, 0}},
         0.25f,
         0,
         3,
         eng::Device::kDefaultFrameRate},
        {"quality and a cap of 30",
         {{&po::graphicsQuality, 5}, {&po::frameRateCap, 30}},
         0.6f,
         1,
         5,
         30},
        {"unlimited", {{&po::frameRateCap, 0}}, 0.6f, 1, 3, eng::Device::kDefaultFrameRate},
        {"battery saver over quality 5 and no cap",
         {{&po::graphicsQuality, 5}, {&po::frameRateCap, 0}, {&po::batterySaver, 1}},
         0.6f,
         1,
         po::kBatterySaverQuality,
         po::kBatterySaverFrameRate},
        {"battery saver keeps a lower quality",
         {{&po::graphicsQuality, 0}, {&po::batterySaver, 1}},
         0.6f,
         1,
         0,
         30},
    };
    // Volumes are stored in per cent and applied as fractions, so 25 becomes 0.25. The battery
    // saver only ever lowers quality: a stored 5 comes down to its limit, while a stored 0 stays
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with nothing stored. Otherwise the music volume of 25 from the second
        // case would still be there in the third, which expects the default 0.6.
        for (const std::string& k : eng::Settings::keys()) eng::Settings::deleteKey(k);
        // Stands in for the quality given on the command line. Cases that store no quality expect
        // this 3 to be left alone.
        eng::QualitySettings::setQualityLevel(3);
        eng::Device::setTargetFrameRate(eng::Device::kDefaultFrameRate);
        for (auto [range, v] : c.stored) po::set(*range, v);
        SettingsScreen::ApplyStored();
        EXPECT_FLOAT_EQ(eng::AudioListener::musicVolume(), c.music);
        EXPECT_FLOAT_EQ(eng::AudioListener::effectsVolume(), c.effects);
        EXPECT_EQ(eng::QualitySettings::qualityLevel(), c.quality);
        EXPECT_EQ(eng::Device::targetFrameRate(), c.fps);
    }
}

TEST_F(SettingsScreenTest, StoredValuesOutOfRangeReadAsTheNearestAllowed) {
    struct Case {
        const po::Range& range;
        int stored, read;
    } cases[] = {
        {po::lookSensitivity, 5000, 300}, {po::lookSensitivity, -4, 20}, {po::killCam, 9, 2},
        {po::graphicsQuality, -1, 0},     {po::frameRateCap, 45, 60},    {po::frameRateCap, 31, 30},
    };
    for (const Case& c : cases) {
        // Written straight to the settings store and not through po::set, so the out-of-range
        // number is certain to be what po::get has to deal with.
        eng::Settings::setInt(c.range.key, c.stored);
        // The frame rate cap needs a second step, as it allows only certain values and not a whole
        // range: 31 goes to 30, and 45, midway between 30 and 60, goes up to 60.
        int read = c.range.key == po::frameRateCap.key ? po::frameRateChoice(po::get(c.range))
                                                       : po::get(c.range);
        EXPECT_EQ(read, c.read) << c.range.key << " stored as " << c.stored;
    }
    // Rests on the loop above: the last look sensitivity it stored was -4, which reads as 20 and
    // gives a scale of 0.2.
    EXPECT_FLOAT_EQ(po::lookScaleY(false), 0.2f) << "not inverted";
    po::set(po::invertLook, 1);
    po::set(po::zoomSensitivity, 50);
    // With `true` the scale comes from the zoom sensitivity alone: 50 gives 0.5, not 0.5 times the
    // 0.2 above. Inverting changes the sign of Y and leaves X as it is.
    EXPECT_FLOAT_EQ(po::lookScaleX(true), 0.5f);
    EXPECT_FLOAT_EQ(po::lookScaleY(true), -0.5f);
}

// The rows cycle through their values on the main menu's screen and show them.
TEST_F(SettingsScreenTest, RowsCycleAndShowTheirValue) {
    eng::Settings::setInt("termsAccepted", 1);
    open("Mainmenu");
    auto* screen = comp<SettingsScreen>("Canvas/Settings");
    ASSERT_TRUE(screen);
    screen->Open();
    run(0.1f);
    // The row constants double as indices into choiceTexts.
    auto shown = [&](int row) { return screen->choiceTexts[row]->text; };
    struct Case {
        int row;
        std::vector<std::string> values;  // from the default on, then back to it
    } cases[] = {
        {SettingsScreen::Handed, {"RIGHT", "LEFT", "RIGHT"}},
        {SettingsScreen::BreathMode, {"HOLD", "TOGGLE", "HOLD"}},
        {SettingsScreen::FrameRate, {"60", "UNLIMITED", "30", "60"}},
        {SettingsScreen::KillCam, {"LONG SHOTS", "OFF", "LAST KILL", "LONG SHOTS"}},
        {SettingsScreen::Quality, {"Good", "Beautiful", "Fantastic", "Fastest"}},
    };
    // Step 0 checks the default before anything is pressed, and each later step presses once and
    // runs a frame so the text can follow. Quality is the one row that does not come back to its
    // default: it is left on Fastest, where the battery saver part below picks it up.
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (i > 0) screen->Next(c.row);
            run(1.0f / 60);
            EXPECT_EQ(shown(c.row), c.values[i]) << "row " << c.row << " step " << i;
        }
    }
    // The battery saver's hold on quality and frame rate shows beside the choice.
    screen->Next(SettingsScreen::BatterySaver);
    screen->Next(SettingsScreen::Quality);  // from Fastest to Simple: above the saver's hold
    screen->Next(SettingsScreen::Quality);
    run(1.0f / 60);
    // The player's choice comes first and the value in force after the ">". The choice itself is
    // kept while the saver holds it down.
    EXPECT_EQ(shown(SettingsScreen::Quality), "Simple > Fast");
    EXPECT_EQ(shown(SettingsScreen::FrameRate), "60 > 30");
    // Level 1 is Fast, the saver's hold, although Simple, level 2, is chosen.
    EXPECT_EQ(eng::QualitySettings::qualityLevel(), 1);
    screen->Next(SettingsScreen::BatterySaver);
    // From Simple the four presses go through Good, Beautiful and Fantastic to Fastest.
    for (int i = 0; i < 4; ++i) screen->Next(SettingsScreen::Quality);  // back to Fastest
    // The kill cam row went full circle in the loop above, so the stored choice is LONG SHOTS
    // again.
    EXPECT_EQ(po::killCamChoice(), po::KillCam::EveryLongShot);
    // No frame has run since the last press, so Next itself must pass the choice on to the engine.
    EXPECT_EQ(eng::QualitySettings::qualityLevel(), 0) << "applied at once";
    EXPECT_TRUE(SettingsScreen::CloseOpen());
    EXPECT_FALSE(active("Canvas/Settings/Panel"));
    // The first call found an open screen and closed it. With nothing left to close, the second
    // one returns false.
    EXPECT_FALSE(SettingsScreen::CloseOpen());
}
