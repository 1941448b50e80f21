/*
 * Turns a sound file into a clip and keeps its 16-bit samples. WAV data is converted while
 * loading; a recipe is parsed and its frame count taken, but its samples are synthesized when
 * samples() is first asked for them. Once AudioSystem has filled a device buffer it calls
 * uploaded(), which drops the samples of recipe clips alone. The destructor hands the buffer back
 * through the current system.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/internal/wav_file.hpp"
#include "engine/audio/sound_recipe.hpp"

namespace eng {

namespace {

const bool registered [[maybe_unused]] = [] {
    AssetCache::registerLoader(
        AudioClip::kAssetType,
        [](const std::string& path) -> std::shared_ptr<void> { return AudioClip::loadFile(path); });
    return true;
}();

std::string stem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Only `s` is lowered before comparing, so `end` must be given in lower case: "SHOT.WAV" ends with
// ".wav".
bool endsWith(const std::string& s, const std::string& end) {
    if (s.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), s.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

AudioClip::~AudioClip() {
    if (buffer_ != 0)
        if (AudioSystem* s = AudioSystem::current()) s->releaseBuffer(*this);
}

// Drops a trailing partial frame: 7 floats in 2 channels keep 7 / 2 * 2 = 6 samples, which is 3
// frames. `channels` must be set, and not zero, before this runs.
void AudioClip::setSamples(const std::vector<float>& interleaved) const {
    samples_.resize(interleaved.size() / static_cast<size_t>(channels) *
                    static_cast<size_t>(channels));
    for (size_t i = 0; i < samples_.size(); ++i)
        samples_[i] = static_cast<std::int16_t>(
            std::lround(std::clamp(interleaved[i], -1.0f, 1.0f) * 32767.0f));
    frames_ = static_cast<int>(samples_.size()) / channels;
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (recipe_ && samples_.empty()) setSamples(recipe_->synthesize());
    return samples_;
}

// Swapping with an empty vector frees the memory, which clear() would not. frames_ stays, so
// length() is still right. A WAV clip keeps its samples because it has no recipe to rebuild them.
void AudioClip::uploaded() const {
    // A recipe makes the same sound again if another device needs it.
    if (recipe_) std::vector<std::int16_t>().swap(samples_);
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  const std::vector<float>& interleaved) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = sampleRate;
    c->channels = std::max(channels, 1);
    c->setSamples(interleaved);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& fullPath) {
    if (endsWith(fullPath, ".json")) {
        auto r = std::make_shared<SoundRecipe>(SoundRecipe::loadFile(fullPath));
        auto c = std::make_shared<AudioClip>();
        c->name = r->name.empty() ? stem(fullPath) : r->name;
        c->sampleRate = r->sampleRate;
        // Set ahead of synthesis, so length() works at once and bufferFor() doesn't take the clip
        // for an empty one.
        c->frames_ = r->frames();
        c->recipe_ = std::move(r);
        return c;
    }
    if (endsWith(fullPath, ".wav")) {
        WavFile w = WavFile::load(fullPath);
        if (w.channels > 2) throw LoadError("only mono and stereo sounds can be played");
        return fromSamples(stem(fullPath), w.sampleRate, w.channels, w.samples);
    }
    throw LoadError("a sound is a .wav file or a .json recipe");
}

}  // namespace eng
