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

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  const std::vector<float>& interleaved) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = sampleRate;
    c->channels = std::max(channels, 1);
    c->samples.resize(interleaved.size() / static_cast<size_t>(c->channels) *
                      static_cast<size_t>(c->channels));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = static_cast<std::int16_t>(
            std::lround(std::clamp(interleaved[i], -1.0f, 1.0f) * 32767.0f));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& fullPath) {
    if (endsWith(fullPath, ".json")) {
        SoundRecipe r = SoundRecipe::loadFile(fullPath);
        return fromSamples(r.name.empty() ? stem(fullPath) : r.name, r.sampleRate, 1,
                           r.synthesize());
    }
    if (endsWith(fullPath, ".wav")) {
        WavFile w = WavFile::load(fullPath);
        if (w.channels > 2) throw LoadError("only mono and stereo sounds can be played");
        return fromSamples(stem(fullPath), w.sampleRate, w.channels, w.samples);
    }
    throw LoadError("a sound is a .wav file or a .json recipe");
}

}  // namespace eng
