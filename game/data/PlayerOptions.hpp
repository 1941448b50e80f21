#pragma once
// The player's choices on the settings screen, kept in the stored settings
// (integers) so they survive a restart. Every reader asks here at the moment it
// needs a value, so a change is in force from the next frame on. A stored value
// out of its range (an edited file) reads as the nearest value allowed.
#include <string_view>

#include "game/data/SettingsKeys.hpp"

namespace PlayerOptions {

// Kill cam choices.
enum class KillCam { Off = 0, LastKill = 1, EveryLongShot = 2 };

struct Range {
    std::string_view key;
    int low, high, fallback;  // fallback: what an absent key reads
};

// Percent of the rig's own sensitivity, unzoomed and through the scope.
inline constexpr Range lookSensitivity{"lookSensitivity", 20, 300, 100};
inline constexpr Range zoomSensitivity{"zoomSensitivity", 20, 300, 100};
inline constexpr Range invertLook{"invertLook", 0, 1, 0};
// Fire and zoom on the left, the aim-offset pad and breath on the right.
inline constexpr Range leftHanded{"leftHanded", 0, 1, 0};
// 0: breath is held while the button is; 1: a press holds it, the next lets go.
inline constexpr Range breathToggle{"breathToggle", 0, 1, 0};
// 1: a held breath lasts a few seconds, then the sway comes back stronger.
inline constexpr Range breathLimit{"breathLimit", 0, 1, 0};
inline constexpr Range musicVolume{"musicVolume", 0, 100, 60};
inline constexpr Range effectsVolume{"effectsVolume", 0, 100, 100};
inline constexpr Range graphicsQuality{SettingsKeys::graphicsQuality, 0, 5, 3};
inline constexpr Range fullScreen{"fullScreen", 0, 1, 0};
// Frames per second; 0 is unlimited. Only 0, 30 and 60 are offered.
inline constexpr Range frameRateCap{"frameRateCap", 0, 60, 60};
// 30 frames a second and a fast quality level, whatever the other two say.
inline constexpr Range batterySaver{"batterySaver", 0, 1, 0};
inline constexpr Range killCam{"killCam", 0, 2, 2};
inline constexpr Range showFrameTime{"showFrameTime", 0, 1, 0};

// The stored value, held within its range; `fallback` when absent.
int get(const Range& r);
bool on(const Range& r);
// Stores the value held within its range; returns what was stored.
int set(const Range& r, int value);
bool stored(const Range& r);

// The frame-rate cap as offered: the nearest of 30, 60 and unlimited (0).
int frameRateChoice(int fps);

// What is in force once the battery saver has had its say.
int effectiveFrameRate();  // 0: unlimited
int effectiveQuality();    // 0..5
KillCam killCamChoice();
// The multiplier of aim input: the sensitivity of the view (zoomed or not),
// negative on y when the vertical look is inverted.
float lookScaleX(bool zoomed);
float lookScaleY(bool zoomed);

// The quality level the battery saver allows at most.
inline constexpr int kBatterySaverQuality = 1;
inline constexpr int kBatterySaverFrameRate = 30;

}  // namespace PlayerOptions
