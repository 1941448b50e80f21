/*
 * Mixes the game's sounds through OpenAL. The constructor opens a device or a loopback mix and
 * joins a list whose newest member serves the sources. startVoice() uploads a clip on first use,
 * takes an idle voice or makes one, and plays it; afterLateUpdate() then follows the owner's
 * fields and frees voices that have finished. In loopback, endFrame() renders the time that
 * passed. AL calls act on the current context, so use() has to come before them.
 */
#include "engine/audio/audio_system.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/log.hpp"

namespace eng {

namespace {

// Live systems, oldest first; sources play through the newest.
std::vector<AudioSystem*>& live() {
    // The list is never destroyed, so a clip or system that goes during static destruction can
    // still call current().
    static auto* v = new std::vector<AudioSystem*>();
    return *v;
}
unsigned gGenerations = 0;

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }

// The most the loopback mix renders for one frame, so one long stall costs little.
constexpr float kMaxFrameSeconds = 0.5f;

}  // namespace

AudioSystem* AudioSystem::current() { return live().empty() ? nullptr : live().back(); }

AudioSystem::AudioSystem(Output output, int sampleRate) : output_(output), sampleRate_(sampleRate) {
    live().push_back(this);
    // Counting starts at 1, so the 0 in a new clip never matches a system.
    generation_ = ++gGenerations;
    bool ok = false;
    switch (output) {
        case Output::Device:
            ok = openDevice(false);
            break;
        case Output::Null:
            ok = openDevice(true);
            break;
        case Output::Loopback:
            ok = openLoopback();
            break;
    }
    // A failed loopback is not tried again. After this fallback output_ reads Loopback, and
    // endFrame() keeps the mix moving so that sounds still come to an end.
    if (!ok && output != Output::Loopback) {
        logWarning("no sound device opened; sound is mixed silently");
        ok = openLoopback();
    }
    if (!ok) {
        logWarning("sound is off: OpenAL could not start");
        return;
    }
    alDistanceModel(AL_NONE);  // distance fades are ours, blended by spatialBlend
    applyListenerVolume();
}

AudioSystem::~AudioSystem() {
    // OpenAL refuses to delete a buffer that a source still holds, so the sources are stopped and
    // detached before the buffers go. The context has to go before its device is closed.
    if (use()) {
        for (Voice& v : voices_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        voices_.clear();
        for (AudioClip* c : buffered_) {
            alDeleteBuffers(1, &c->buffer_);
            c->buffer_ = 0;
        }
        buffered_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(dev(device_));
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The one made before goes on playing.
    if (AudioSystem* s = current()) s->use();
}

bool AudioSystem::openDevice(bool nullBackEnd) {
    // OpenAL Soft reads this once, when it first starts; it does not fall back by itself.
    if (nullBackEnd) setenv("ALSOFT_DRIVERS", "null", 0);
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) return false;
    device_ = d;
    loopback_ = false;
    if (const ALCchar* n = alcGetString(d, ALC_DEVICE_SPECIFIER)) deviceName_ = n;
    // Failure shows only as context_ staying null.
    makeContext({});
    if (!context_) {
        alcCloseDevice(d);
        device_ = nullptr;
        return false;
    }
    output_ = nullBackEnd ? Output::Null : Output::Device;
    ALCint rate = 0;
    alcGetIntegerv(d, ALC_FREQUENCY, 1, &rate);
    // The device may mix at another rate than was asked for; sampleRate() reports the real one.
    if (rate > 0) sampleRate_ = rate;
    return true;
}

bool AudioSystem::openLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !renderSamples_) return false;
    ALCdevice* d = open(nullptr);
    if (!d) return false;
    if (sampleRate_ < 8000 || sampleRate_ > 192000) sampleRate_ = 44100;
    if (!supported(d, sampleRate_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(d);
        return false;
    }
    device_ = d;
    loopback_ = true;
    deviceName_ = "loopback";
    // Plain stereo panning and no limiter: the same sounds always give the same mix.
    makeContext({ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                 ALC_FREQUENCY, sampleRate_, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT,
                 ALC_FALSE});
    if (!context_) {
        alcCloseDevice(d);
        device_ = nullptr;
        return false;
    }
    output_ = Output::Loopback;
    return true;
}

bool AudioSystem::use() const {
    if (!context_) return false;
    // Another system may have made its own context current since.
    auto* c = static_cast<ALCcontext*>(context_);
    if (alcGetCurrentContext() != c) alcMakeContextCurrent(c);
    return true;
}

// Sets context_ only when the context was both created and made current. Of the two zeros
// appended, the first is the number of sends and the second ends the list, so callers pass theirs
// without a terminator.
void AudioSystem::makeContext(std::vector<int> attributes) {
    // No effect sends: the game's sounds go straight to the mix, and OpenAL Soft readies
    // two for each of its 256 voices by default (0.8 MiB).
    attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 0, 0});
    ALCcontext* c = alcCreateContext(dev(device_), attributes.data());
    if (c && alcMakeContextCurrent(c)) {
        context_ = c;
    } else if (c) {
        alcDestroyContext(c);
    }
}

std::vector<float> AudioSystem::render(int frames) {
    std::vector<float> out;
    // Anything but an open loopback gives an empty result. The mix is stereo, so 512 frames make
    // 1024 floats.
    if (!loopback_ || frames <= 0 || !use()) return out;
    out.resize(static_cast<size_t>(frames) * 2);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(dev(device_), out.data(), frames);
    if (capture_) captured_.insert(captured_.end(), out.begin(), out.end());
    return out;
}

void AudioSystem::endFrame() {
    if (!loopback_ || !context_) return;
    // The fraction of a frame is carried over, or the mix would slowly fall behind real time. At
    // 44100 Hz, steps of 0.0125 s are worth 551.25 frames: three render 551 and the fourth 552.
    pendingFrames_ += std::min(Time::unscaledDeltaTime(), kMaxFrameSeconds) * sampleRate_;
    int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    render(frames);
}

void AudioSystem::applyListenerVolume() {
    if (use()) alListenerf(AL_GAIN, AudioListener::volume());
}

unsigned AudioSystem::bufferFor(AudioClip& clip) {
    // A buffer name means nothing on another device, so the generation must match too.
    if (clip.buffer_ != 0 && clip.generation_ == generation_) return clip.buffer_;
    if (clip.frames() == 0) return 0;
    ALuint b = 0;
    // Clears an older error, so the check below speaks of this call alone.
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // samples() synthesizes a recipe's sound here if needed. OpenAL copies the data, and only
    // after that may uploaded() let it go.
    alBufferData(b, format, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(clip.samples()[0])),
                 clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        logWarning("sound \"" + clip.name + "\" cannot be played");
        return 0;
    }
    clip.buffer_ = b;
    clip.generation_ = generation_;
    clip.uploaded();
    buffered_.push_back(&clip);
    return b;
}

void AudioSystem::releaseBuffer(AudioClip& clip) {
    auto it = std::find(buffered_.begin(), buffered_.end(), &clip);
    if (it == buffered_.end()) return;  // made by a device that is gone
    buffered_.erase(it);
    // A voice that still holds this clip would have kept it alive, so no source uses the buffer.
    if (use()) alDeleteBuffers(1, &clip.buffer_);
    clip.buffer_ = 0;
}

// Idle voices are used again before a new source is made, so voices_ grows to the largest number
// of sounds heard at once and stays there. An empty clip or a failed upload plays nothing.
void AudioSystem::startVoice(AudioSource& owner, std::shared_ptr<AudioClip> clip, float volumeScale,
                             bool oneShot) {
    if (!clip || !use()) return;
    unsigned buffer = bufferFor(*clip);
    if (buffer == 0) return;
    Voice* v = nullptr;
    for (Voice& free : voices_)
        if (!free.busy) {
            v = &free;
            break;
        }
    if (!v) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            logWarning("too many sounds at once; \"" + clip->name + "\" is skipped");
            return;
        }
        // OpenAL caps a source's gain at 1 by default, which would undo volumes above 1.
        alSourcef(s, AL_MAX_GAIN, 16.0f);
        // applyVoice() gives directions already turned into the listener's space, so OpenAL must
        // not apply a listener position again.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        voices_.emplace_back();
        // Taken after emplace_back(), which may move the voices.
        v = &voices_.back();
        v->source = s;
    }
    v->owner = &owner;
    v->clip = std::move(clip);
    v->volumeScale = volumeScale;
    v->oneShot = oneShot;
    v->busy = true;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v->source, AL_LOOPING, !oneShot && owner.loop ? AL_TRUE : AL_FALSE);
    // Gain, pitch and position are set before playing, so the first moments are not heard with the
    // voice's previous settings.
    applyVoice(*v, owner);
    alSourcePlay(v->source);
}

// Keeps the source for the next sound. The buffer is detached before the clip is let go, because
// dropping the last reference destroys the clip and deletes its buffer.
void AudioSystem::free(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.busy = false;
    v.owner.reset();
    v.clip.reset();
}

void AudioSystem::stopVoices(const AudioSource& owner, bool oneShotsToo) {
    if (!use()) return;
    for (Voice& v : voices_)
        if (v.busy && v.owner.get() == &owner && (oneShotsToo || !v.oneShot)) free(v);
}

// `busy` alone is not enough: a voice that has run out stays busy until afterLateUpdate() frees
// it, so OpenAL is asked.
bool AudioSystem::voicePlaying(const Voice& v) const {
    if (!v.busy) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
}

bool AudioSystem::playing(const AudioSource& owner) const {
    if (!use()) return false;
    for (const Voice& v : voices_)
        if (v.owner.get() == &owner && voicePlaying(v)) return true;
    return false;
}

// Works out gain, pitch and direction from the owner's fields. Distance is handled here as gain,
// and the position sent to OpenAL only tells it where to pan.
void AudioSystem::applyVoice(Voice& v, const AudioSource& s) {
    float blend = mathf::clamp01(s.spatialBlend);
    float gain = s.mute ? 0.0f : std::max(s.volume, 0.0f) * std::max(v.volumeScale, 0.0f);
    gain *= s.music ? AudioListener::musicVolume() : AudioListener::effectsVolume();
    Vec3 pan = Vec3::forward();
    if (blend > 0) {
        Vec3 earPos;
        Quat earRot;
        if (AudioListener* l = AudioListener::active()) {
            earPos = l->transform().position();
            earRot = l->transform().rotation();
        }
        Vec3 local = Quat::inverse(earRot) * (s.transform().position() - earPos);
        float d = local.magnitude();
        // The floor avoids a fade of zero or a division by zero, and `farthest` is kept no smaller
        // because std::clamp needs ordered bounds.
        float nearest = std::max(s.minDistance, 0.01f);
        float farthest = std::max(s.maxDistance, nearest);
        // With minDistance 5 and maxDistance 500, the fade is 1 at distance 3, 0.25 at 20 and 0.01
        // from 500 on. At blend 0.5, a fade of 0.25 gives a gain factor of 0.625.
        float fade = nearest / std::clamp(d, nearest, farthest);
        gain *= mathf::lerp(1.0f, fade, blend);
        Vec3 dir = d > 1e-4f ? local * (1.0f / d) : Vec3::forward();
        pan = Vec3::lerp(Vec3::forward(), dir, blend);
        // At blend 0.5 a sound straight behind averages with forward to zero, which has no
        // direction, so the true one is used.
        pan = pan.magnitude() > 1e-3f ? pan.normalized() : dir;
    }
    alSourcef(v.source, AL_GAIN, gain);
    alSourcef(v.source, AL_PITCH, std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.0f, 16.0f) : 1.0f);
    // OpenAL is right-handed and looks along -Z; the game looks along +Z.
    alSource3f(v.source, AL_POSITION, pan.x, pan.y, -pan.z);
}

void AudioSystem::afterLateUpdate() {
    if (!use()) return;
    // setVolume() tells only the current system, so the volume is set again here.
    applyListenerVolume();
    for (Voice& v : voices_) {
        if (!v.busy) continue;
        AudioSource* s = v.owner.get();
        // Frees voices whose owner is gone as well as those that have ended, which also releases
        // their clips.
        if (!s || !voicePlaying(v)) {
            free(v);
            continue;
        }
        // Turning `loop` off lets the present pass play to its end. One-shots are left out, as
        // they never loop.
        if (!v.oneShot) alSourcei(v.source, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
        applyVoice(v, *s);
    }
}

}  // namespace eng
