#pragma once
// A sound in memory: loaded from a small WAV file ("sounds/click.wav") or made
// from a recipe file ("sounds/Shot.json", see sound_recipe.hpp), or built at run time.
//
//   {"type": "AudioSource", "clip": "sounds/Shot.json"}
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SoundRecipe;

class AudioClip {
  public:
    static constexpr const char* kAssetType = "audioclip";
    ~AudioClip();

    std::string name;
    int sampleRate = 22050;
    int channels = 1;

    // Interleaved. A recipe's sound is synthesized here on first use, so a scene
    // that refers to many sounds pays only for those it plays; once the sound device
    // holds its copy, a recipe's samples are let go and made again when asked for.
    const std::vector<std::int16_t>& samples() const;
    int frames() const { return channels > 0 ? frames_ : 0; }
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f;
    }

    // Samples in -1..1, interleaved.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                  const std::vector<float>& interleaved);
    // A .wav file or a .json recipe (checked now, synthesized later); throws LoadError.
    static std::shared_ptr<AudioClip> loadFile(const std::string& fullPath);

  private:
    friend class AudioSystem;
    void setSamples(const std::vector<float>& interleaved) const;
    void uploaded() const;  // the sound device has its own copy now

    mutable std::vector<std::int16_t> samples_;
    std::shared_ptr<const SoundRecipe> recipe_;  // what a synthesized sound is made from
    mutable int frames_ = 0;
    unsigned buffer_ = 0;      // the sound device's copy, made on first play
    unsigned generation_ = 0;  // which opening of the sound device made it
};

}  // namespace eng
