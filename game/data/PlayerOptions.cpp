/*
 * Reads and writes the player's choices straight through eng::Settings, keeping no copy. Both get
 * and set clamp to the Range, and the derived values build on get. The battery saver is applied on
 * reading, so the stored choices return once it is off.
 */
#include "game/data/PlayerOptions.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/platform/settings.hpp"

namespace PlayerOptions {

int get(const Range& r) {
    if (!eng::Settings::hasKey(r.key)) return r.fallback;
    return std::clamp(eng::Settings::getInt(r.key), r.low, r.high);
}

bool on(const Range& r) { return get(r) != 0; }

int set(const Range& r, int value) {
    int v = std::clamp(value, r.low, r.high);
    eng::Settings::setInt(r.key, v);
    return v;
}

bool stored(const Range& r) { return eng::Settings::hasKey(r.key); }

int frameRateChoice(int fps) {
    if (fps <= 0 || fps > 60) return 0;
    // A tie goes to 60: 45 is 15 away from both, while 44 gives 30.
    return std::abs(fps - 30) < std::abs(fps - 60) ? 30 : 60;
}

int effectiveFrameRate() {
    int cap = frameRateChoice(get(frameRateCap));
    if (!on(batterySaver)) return cap;
    // 0 means unlimited, so a plain min would let it win over the battery saver's 30.
    return cap == 0 ? kBatterySaverFrameRate : std::min(cap, kBatterySaverFrameRate);
}

int effectiveQuality() {
    int q = get(graphicsQuality);
    return on(batterySaver) ? std::min(q, kBatterySaverQuality) : q;
}

KillCam killCamChoice() { return static_cast<KillCam>(get(killCam)); }

float lookScaleX(bool zoomed) {
    return static_cast<float>(get(zoomed ? zoomSensitivity : lookSensitivity)) / 100;
}

float lookScaleY(bool zoomed) { return on(invertLook) ? -lookScaleX(zoomed) : lookScaleX(zoomed); }

}  // namespace PlayerOptions
