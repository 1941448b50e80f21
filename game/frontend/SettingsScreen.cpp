/*
 * Shows the player's stored options as text rows and sliders, and changes them on request. Next
 * and SlidersChanged both write to PlayerOptions first, then call ApplyStored, which reads the
 * store back and hands the values to audio, rendering, device and window. The screen keeps no copy
 * of a value: refresh rereads the store in every update while the panel is active. The flag
 * synced_ separates slider movements made by the player from those refresh makes itself, so it
 * must be false whenever a slider may not match the store yet.
 */
#include "game/frontend/SettingsScreen.hpp"

#include <cmath>
#include <string>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/data/PlayerOptions.hpp"
#include "game/frontend/ScreenHelpers.hpp"

ENG_REGISTER(SettingsScreen)

void SettingsScreen::describe(eng::TypeBuilder<SettingsScreen>& t) {
    t.field("panel", &SettingsScreen::panel)
        .field("lookSlider", &SettingsScreen::lookSlider)
        .field("zoomSlider", &SettingsScreen::zoomSlider)
        .field("musicSlider", &SettingsScreen::musicSlider)
        .field("effectsSlider", &SettingsScreen::effectsSlider)
        .field("lookValue", &SettingsScreen::lookValue)
        .field("zoomValue", &SettingsScreen::zoomValue)
        .field("musicValue", &SettingsScreen::musicValue)
        .field("effectsValue", &SettingsScreen::effectsValue)
        .field("choiceTexts", &SettingsScreen::choiceTexts)
        .op(Op::Open, &SettingsScreen::Open)
        .op(Op::Close, &SettingsScreen::Close)
        .op("Next", &SettingsScreen::Next)
        .op("SlidersChanged", &SettingsScreen::SlidersChanged);
}

namespace {

namespace po = PlayerOptions;

// Ties each row to the option behind it. A number outside the rows gives nullptr, which Next takes
// as nothing to do; a new Choice needs a case here and in ChoiceText.
const po::Range* rangeOf(int choice) {
    switch (choice) {
        case SettingsScreen::InvertLook:
            return &po::invertLook;
        case SettingsScreen::Handed:
            return &po::leftHanded;
        case SettingsScreen::BreathMode:
            return &po::breathToggle;
        case SettingsScreen::BreathLimit:
            return &po::breathLimit;
        case SettingsScreen::Quality:
            return &po::graphicsQuality;
        case SettingsScreen::FullScreen:
            return &po::fullScreen;
        case SettingsScreen::FrameRate:
            return &po::frameRateCap;
        case SettingsScreen::BatterySaver:
            return &po::batterySaver;
        case SettingsScreen::KillCam:
            return &po::killCam;
        case SettingsScreen::FrameTime:
            return &po::showFrameTime;
        default:
            return nullptr;
    }
}

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// Rounds to the nearest whole percent so that a slider can be compared with the stored integer:
// 49.6 counts as 50. The slider is dereferenced unchecked, so callers test it first.
int percentOf(const eng::Ref<eng::ui::Slider>& s) {
    return static_cast<int>(std::lround(s->value));
}

}  // namespace

std::string SettingsScreen::ChoiceText(int choice) {
    switch (choice) {
        case InvertLook:
            return onOff(po::on(po::invertLook));
        case Handed:
            return po::on(po::leftHanded) ? "LEFT" : "RIGHT";
        case BreathMode:
            return po::on(po::breathToggle) ? "TOGGLE" : "HOLD";
        case BreathLimit:
            return po::on(po::breathLimit) ? "4 SECONDS" : "OFF";
        case Quality: {
            // What the battery saver holds it to shows beside the choice.
            const auto& levels = eng::QualitySettings::levels();
            // An index past the end of the level list shows as its number: with three levels, 5
            // reads "5".
            auto name = [&](int q) {
                return q < static_cast<int>(levels.size()) ? levels[q].name : std::to_string(q);
            };
            int chosen = po::get(po::graphicsQuality), used = po::effectiveQuality();
            return chosen == used ? name(chosen) : name(chosen) + " > " + name(used);
        }
        case FullScreen:
            return onOff(po::on(po::fullScreen));
        case FrameRate: {
            int fps = po::frameRateChoice(po::get(po::frameRateCap)),
                used = po::effectiveFrameRate();
            std::string shown = fps == 0 ? "UNLIMITED" : std::to_string(fps);
            // A choice of 60 held to 30 reads "60 > 30"; when both agree only the choice is shown.
            return fps == used ? shown : shown + " > " + std::to_string(used);
        }
        case BatterySaver:
            return onOff(po::on(po::batterySaver));
        case KillCam:
            switch (po::killCamChoice()) {
                case po::KillCam::Off:
                    return "OFF";
                case po::KillCam::LastKill:
                    return "LAST KILL";
                case po::KillCam::EveryLongShot:
                    return "LONG SHOTS";
            }
            // Reached only if the choice matches none of the three cases above.
            return "";
        case FrameTime:
            return onOff(po::on(po::showFrameTime));
        default:
            return "";
    }
}

void SettingsScreen::ApplyStored() {
    // Volumes are stored in percent and passed on as a fraction, so 35 becomes 0.35. Unlike the
    // settings below, they are pushed even if the player never chose them.
    eng::AudioListener::setMusicVolume(static_cast<float>(po::get(po::musicVolume)) / 100);
    eng::AudioListener::setEffectsVolume(static_cast<float>(po::get(po::effectsVolume)) / 100);
    // The battery saver can lower the quality without the player ever having chosen one, so either
    // condition is enough to push the effective level.
    if (po::stored(po::graphicsQuality) || po::on(po::batterySaver))
        eng::QualitySettings::setQualityLevel(po::effectiveQuality());
    if (po::stored(po::frameRateCap) || po::on(po::batterySaver)) {
        int fps = po::effectiveFrameRate();
        // Zero means unlimited in the options, so it is swapped for the device's default rate
        // before the call.
        eng::Device::setTargetFrameRate(fps == 0 ? eng::Device::kDefaultFrameRate : fps);
    }
    // The window is touched only when its mode differs from the stored one, because this runs on
    // every slider report and row change.
    if (po::stored(po::fullScreen))
        if (eng::Window* w = eng::Window::current(); w && w->fullscreen() != po::on(po::fullScreen))
            w->setFullscreen(po::on(po::fullScreen));
    if (po::stored(po::showFrameTime))
        if (eng::RenderSystem* r = eng::RenderSystem::current())
            r->setShowFrameTime(po::on(po::showFrameTime));
}

void SettingsScreen::start() { ApplyStored(); }

bool SettingsScreen::open() const { return panel && panel->activeSelf(); }

// Clearing synced_ while closed makes SlidersChanged ignore reports until a refresh has matched
// the sliders to the store again.
void SettingsScreen::update() {
    if (open())
        refresh();
    else
        synced_ = false;
}

// The contents are filled in before the panel appears, so it never shows outdated values.
void SettingsScreen::Open() {
    refresh();
    show(panel, true);
}

void SettingsScreen::Close() { show(panel, false); }

bool SettingsScreen::CloseOpen() {
    for (SettingsScreen* s : eng::findObjectsOfType<SettingsScreen>())
        if (s->open()) {
            s->Close();
            return true;
        }
    return false;
}

void SettingsScreen::Next(int choice) {
    const po::Range* r = rangeOf(choice);
    if (!r) return;
    int v = po::get(*r);
    if (choice == FrameRate) {
        // 30, 60, unlimited, 30 ...
        int fps = po::frameRateChoice(v);
        // Zero is unlimited, and any rate other than 30 or 60 leads back to 30.
        v = fps == 30 ? 60 : fps == 60 ? 0 : 30;
    } else {
        // A two-value row with range 0 to 1 goes 0, 1, 0. The >= also brings a value above the
        // range back to its low end.
        v = v >= r->high ? r->low : v + 1;
    }
    // Storing comes first, since both calls below read the store.
    po::set(*r, v);
    ApplyStored();
    refresh();
}

void SettingsScreen::SlidersChanged() {
    // Sliders report their authored value when first laid out: only a slider
    // already set from the stored value is the player's.
    if (!open() || !synced_) return;
    struct Row {
        const eng::Ref<eng::ui::Slider>& slider;
        const po::Range& range;
    } rows[] = {{lookSlider, po::lookSensitivity},
                {zoomSlider, po::zoomSensitivity},
                {musicSlider, po::musicVolume},
                {effectsSlider, po::effectsVolume}};
    // The report does not say which slider moved, so all four are compared and only those that
    // differ are written.
    for (const Row& row : rows)
        if (row.slider && percentOf(row.slider) != po::get(row.range))
            po::set(row.range, percentOf(row.slider));
    ApplyStored();
}

void SettingsScreen::refresh() {
    synced_ = false;  // setting one slider reports it: the others are not the player's yet
    struct Row {
        const eng::Ref<eng::ui::Slider>& slider;
        const eng::Ref<eng::ui::Text>& text;
        const po::Range& range;
    } rows[] = {{lookSlider, lookValue, po::lookSensitivity},
                {zoomSlider, zoomValue, po::zoomSensitivity},
                {musicSlider, musicValue, po::musicVolume},
                {effectsSlider, effectsValue, po::effectsVolume}};
    for (const Row& row : rows) {
        int v = po::get(row.range);
        // Comparing rounded percents leaves a thumb resting at 49.6 alone when 50 is stored,
        // instead of snapping it during a drag.
        if (row.slider && percentOf(row.slider) != v) row.slider->setValue(static_cast<float>(v));
        std::string shown = std::to_string(v) + " %";
        if (row.text && row.text->text != shown) row.text->text = shown;
    }
    synced_ = true;
    // Bounded by both counts, so a scene with fewer texts than rows still works; unset entries are
    // skipped.
    for (int i = 0; i < ChoiceCount && i < static_cast<int>(choiceTexts.size()); ++i) {
        std::string shown = ChoiceText(i);
        if (choiceTexts[i] && choiceTexts[i]->text != shown) choiceTexts[i]->text = shown;
    }
}
