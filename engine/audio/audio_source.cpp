/*
 * Starts and stops sounds for a scene object through the current AudioSystem. When no system is
 * open, it notes the real time at which each sound would end, and isPlaying() compares the clock
 * with that. The main clip and one-shots are tracked apart, since play() restarts the first and
 * leaves the others running.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_system.hpp"
#include "engine/core/time.hpp"

namespace eng {

ENG_REGISTER(AudioSource)

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("music", &AudioSource::music)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

namespace {
// When a sound started now would end, in real seconds.
float endOf(const AudioClip& c, float pitch, bool loop) {
    // A loop or a pitch of 0 never ends, and the test also avoids dividing by zero. A 2 s clip at
    // pitch 2 started at 10 s ends at 11 s.
    if (loop || pitch <= 0) return std::numeric_limits<float>::infinity();
    return Time::unscaledTime() + c.length() / pitch;
}
}  // namespace

void AudioSource::play() {
    if (!isActiveAndEnabled() || !clip) return;
    if (AudioSystem* s = AudioSystem::current(); s && s->isOpen()) {
        // False spares the one-shots already sounding from this source.
        s->stopVoices(*this, false);
        s->startVoice(*this, clip.shared(), 1, false);
    } else {
        idleMainEnd_ = endOf(*clip.get(), pitch, loop);
    }
}

void AudioSource::playOneShot(const AssetRef<AudioClip>& c, float volumeScale) {
    playOneShot(c.shared(), volumeScale);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!isActiveAndEnabled() || !c) return;
    if (AudioSystem* s = AudioSystem::current(); s && s->isOpen()) {
        s->startVoice(*this, std::move(c), volumeScale, true);
    } else {
        // One-shots overlap, so the latest end counts; a short one must not cut off a longer one.
        idleShotsEnd_ = std::max(idleShotsEnd_, endOf(*c, pitch, false));
    }
}

void AudioSource::stop() {
    if (AudioSystem* s = AudioSystem::current()) s->stopVoices(*this, true);
    // A moment before the clock's start, so isPlaying() is false at once.
    idleMainEnd_ = idleShotsEnd_ = -1;
}

bool AudioSource::isPlaying() const {
    if (AudioSystem* s = AudioSystem::current(); s && s->isOpen()) return s->playing(*this);
    return Time::unscaledTime() < std::max(idleMainEnd_, idleShotsEnd_);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace eng
