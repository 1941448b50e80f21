/*
 * Checks sound recipes and renders them to mono samples. loadFile() reads and validates a recipe
 * without rendering it; synthesize() later sizes the output by the layer that ends last, adds each
 * layer in through oscillator, filters and envelope, and then scales the whole mix. synthesize()
 * does no checks of its own, so a recipe built in code should pass validate() first.
 */
#include "engine/audio/sound_recipe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/field_text.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

void SoundLayer::describe(TypeBuilder<SoundLayer>& t) {
    t.field("wave", &SoundLayer::wave)
        .field("frequency", &SoundLayer::frequency)
        .field("frequencyEnd", &SoundLayer::frequencyEnd)
        .field("gain", &SoundLayer::gain)
        .field("start", &SoundLayer::start)
        .field("duration", &SoundLayer::duration)
        .field("attack", &SoundLayer::attack)
        .field("decay", &SoundLayer::decay)
        .field("sustain", &SoundLayer::sustain)
        .field("release", &SoundLayer::release)
        .field("lowpass", &SoundLayer::lowpass)
        .field("highpass", &SoundLayer::highpass);
}

void SoundRecipe::describe(TypeBuilder<SoundRecipe>& t) {
    t.field("name", &SoundRecipe::name)
        .field("sampleRate", &SoundRecipe::sampleRate)
        .field("volume", &SoundRecipe::volume)
        .field("seed", &SoundRecipe::seed)
        .field("layers", &SoundRecipe::layers);
}

namespace {

[[noreturn]] void fail(const std::string& place, const std::string& what) {
    throw LoadError(place + ": " + what);
}

void needAtLeast(float v, float lo, const std::string& place) {
    // NaN fails every comparison, so v < lo alone would accept it. The message prints lo as a
    // whole number, so pass whole limits.
    if (!std::isfinite(v) || v < lo)
        fail(place, "must be " + std::to_string(static_cast<int>(lo)) + " or more");
}

// The envelope's level `t` seconds into a layer.
float envelope(const SoundLayer& l, float t) {
    // With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is halfway down the decay: 1 - 0.5 * 0.1
    // / 0.2 = 0.75.
    float level;
    if (l.attack > 0 && t < l.attack) {
        level = t / l.attack;
    } else if (l.decay > 0 && t < l.attack + l.decay) {
        level = 1 - (1 - l.sustain) * (t - l.attack) / l.decay;
    } else {
        level = l.sustain;
    }
    float untilEnd = l.duration - t;
    // Release multiplies the level instead of replacing it, so a layer too short to finish its
    // attack or decay still fades to silence.
    if (l.release > 0 && untilEnd < l.release) level *= std::max(untilEnd, 0.0f) / l.release;
    return level;
}

// A one-pole filter's smoothing factor for a cut-off.
float onePole(float cutoff, int rate) {
    // The result runs from 0 towards 1 as the cut-off rises: 3000 Hz at rate 22050 gives about
    // 0.57, the share of the gap to the input closed per sample.
    return 1 - std::exp(-2 * mathf::kPi * cutoff / static_cast<float>(rate));
}

}  // namespace

void SoundRecipe::validate() const {
    if (sampleRate < 8000 || sampleRate > 96000)
        fail("sampleRate", "must be between 8000 and 96000");
    needAtLeast(volume, 0, "volume");
    if (layers.empty()) fail("layers", "a recipe needs at least one layer");
    for (size_t i = 0; i < layers.size(); ++i) {
        const SoundLayer& l = layers[i];
        std::string at = "layers[" + std::to_string(i) + "].";
        needAtLeast(l.frequency, 0, at + "frequency");
        needAtLeast(l.frequencyEnd, 0, at + "frequencyEnd");
        needAtLeast(l.start, 0, at + "start");
        needAtLeast(l.duration, 0, at + "duration");
        needAtLeast(l.attack, 0, at + "attack");
        needAtLeast(l.decay, 0, at + "decay");
        needAtLeast(l.release, 0, at + "release");
        needAtLeast(l.sustain, 0, at + "sustain");
        needAtLeast(l.lowpass, 0, at + "lowpass");
        needAtLeast(l.highpass, 0, at + "highpass");
        if (!std::isfinite(l.gain)) fail(at + "gain", "not a number");
    }
    // Comes last, when every start and duration is known to be finite. It bounds the output to
    // 960000 samples, 10 seconds at the highest rate.
    if (seconds() > kMaxSeconds) fail("layers", "the sound would last more than 10 seconds");
}

float SoundRecipe::seconds() const {
    float s = 0;
    // Layers overlap, so the latest end counts, not the sum: 0 + 0.25 and 0.1 + 0.35 give 0.45
    // seconds.
    for (const SoundLayer& l : layers) s = std::max(s, l.start + l.duration);
    return s;
}

int SoundRecipe::frames() const {
    return static_cast<int>(std::ceil(seconds() * static_cast<float>(sampleRate)));
}

std::vector<float> SoundRecipe::synthesize() const {
    const int rate = sampleRate;
    std::vector<float> out(static_cast<size_t>(frames()), 0.0f);
    // One noise state runs through all layers, so two noise layers differ, and reordering them
    // changes the sound. The cast to unsigned makes negative seeds and overflow wrap in a defined
    // way.
    std::uint32_t noise = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
    for (const SoundLayer& l : layers) {
        size_t first = static_cast<size_t>(l.start * static_cast<float>(rate));
        size_t count = static_cast<size_t>(l.duration * static_cast<float>(rate));
        float endFrequency = l.frequencyEnd > 0 ? l.frequencyEnd : l.frequency;
        float low = l.lowpass > 0 ? onePole(l.lowpass, rate) : 1.0f;
        float high = l.highpass > 0 ? onePole(l.highpass, rate) : 0.0f;
        double phase = 0;
        float lowState = 0, highState = 0;
        // Start, duration and total length are rounded separately, so the second test keeps a
        // layer from writing past the end.
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            float t = static_cast<float>(i) / static_cast<float>(rate);
            float u = l.duration > 0 ? t / l.duration : 0.0f;
            // Glides are exponential so they sound even (an octave takes the same time anywhere).
            float f = l.frequency > 0 && endFrequency > 0
                          ? l.frequency * std::pow(endFrequency / l.frequency, u)
                          : l.frequency;
            // Phase is summed step by step, so a gliding pitch bends without jumps. It counts
            // cycles and is wrapped below 1 to stay precise: 441 Hz at rate 22050 adds 0.02 per
            // sample, 50 samples a cycle.
            phase += static_cast<double>(f) / rate;
            phase -= std::floor(phase);
            float p = static_cast<float>(phase);
            float v = 0;
            switch (l.wave) {
                case Waveform::Sine:
                    v = std::sin(2 * mathf::kPi * p);
                    break;
                case Waveform::Square:
                    v = p < 0.5f ? 1.0f : -1.0f;
                    break;
                case Waveform::Saw:
                    v = 2 * p - 1;
                    break;
                case Waveform::Triangle:
                    // Phase 0 gives -1, 0.25 gives 0 and 0.5 gives the peak of 1.
                    v = 1 - 4 * std::fabs(p - 0.5f);
                    break;
                case Waveform::Noise:
                    noise = noise * 1664525u + 1013904223u;
                    // The shift leaves 24 bits, which a float holds exactly: 0 maps to -1, 8388608
                    // to 0, and the top value stays just under 1.
                    v = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                    break;
            }
            // With the low-pass off, low is 1 and the state simply becomes v.
            lowState += low * (v - lowState);
            v = lowState;
            if (l.highpass > 0) {
                // The high-pass follows the slow part of the signal and subtracts it, leaving the
                // fast part.
                highState += high * (v - highState);
                v -= highState;
            }
            out[first + i] += v * l.gain * envelope(l, t);
        }
    }
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // Only a mix above full scale is scaled: peak 1.6 with volume 0.9 gives 0.5625, while a quiet
    // mix is not raised. The clamp below still matters, since volume may exceed 1.
    float scale = (peak > 1 ? 1 / peak : 1.0f) * volume;
    for (float& s : out) s = std::clamp(s * scale, -1.0f, 1.0f);
    return out;
}

SoundRecipe SoundRecipe::loadFile(const std::string& fullPath) {
    SoundRecipe r;
    readRecordFile(fullPath, r);
    r.validate();
    return r;
}

}  // namespace eng
