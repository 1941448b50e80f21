#pragma once
// RIFF WAVE sound files: 8, 16, 24 or 32-bit integer and 32-bit float samples,
// any channel count, read into floats in -1..1; written as 32-bit float.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class WavFile {
  public:
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float seconds() const {
        return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f;
    }

    // Throws LoadError with the reason for a damaged or unsupported file.
    static WavFile decode(std::string_view bytes);
    std::string encode() const;
    bool save(const std::string& path, std::string* error) const;
    static WavFile load(const std::string& path);  // throws LoadError
};

}  // namespace eng
