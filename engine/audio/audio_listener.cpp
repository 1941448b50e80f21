/*
 * Keeps the process-wide volumes and the list of enabled listeners, whose last entry is the active
 * one. The listener volume is pushed to the current AudioSystem at once, while the two mix volumes
 * are read when a voice's gain is next worked out.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_system.hpp"

namespace eng {

ENG_REGISTER(AudioListener)

void AudioListener::describe(TypeBuilder<AudioListener>&) {}

namespace {
float gVolume = 1;
float gMusic = 1, gEffects = 1;
float mixVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
std::vector<AudioListener*>& enabledListeners() {
    // Never destroyed: objects may still go after static destruction begins.
    static auto* v = new std::vector<AudioListener*>();
    return *v;
}
}  // namespace

void AudioListener::setVolume(float v) {
    // There is no upper limit, so 2.5 amplifies; NaN and infinity become 1.
    gVolume = std::isfinite(v) ? std::max(v, 0.0f) : 1.0f;
    if (AudioSystem* s = AudioSystem::current()) s->applyListenerVolume();
}

float AudioListener::volume() { return gVolume; }

void AudioListener::setMusicVolume(float v) { gMusic = mixVolume(v); }
float AudioListener::musicVolume() { return gMusic; }
void AudioListener::setEffectsVolume(float v) { gEffects = mixVolume(v); }
float AudioListener::effectsVolume() { return gEffects; }

AudioListener* AudioListener::active() {
    auto& v = enabledListeners();
    return v.empty() ? nullptr : v.back();
}

void AudioListener::onEnable() {
    auto& v = enabledListeners();
    // Removing first keeps the list free of duplicates and moves a listener enabled again to the
    // back, which makes it active.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
}

void AudioListener::onDisable() {
    auto& v = enabledListeners();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace eng
